#pragma once

#include "record_database.h"

#include <QDialog>

#include <memory>
#include <optional>
#include <vector>

namespace Ui { class RecordsDialog; }
class QLineEdit;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;
class YieldChart;

// The latest unit records, read from the line's server when one is named and answers, else from
// this bench's store, and which it is said above them. Filtered by unit label as one types (a
// label typed whole also finds its older records), with the selected record's lines below and
// the units per day of the records shown above. Not modal.
class RecordsDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int Latest = 1000;

    RecordsDialog(QString localPath, QString serverUrl, QWidget* parent = nullptr);
    ~RecordsDialog() override;

    // Reads the latest records again.
    void reload();

    QString source() const;  // where the records come from, as the dialog says it
    QLineEdit& filterField();
    QTableView& recordsTable();
    QTableView& linesTable();
    YieldChart& chart();

private:
    bool openDatabase();
    void addRecords(std::vector<RecordEntry> found);
    void filterBy(const QString& text);
    void showLines();
    void showCounts();
    const RecordEntry* selectedEntry() const;

    std::unique_ptr<Ui::RecordsDialog> ui;
    QString localPath;
    QString serverUrl;
    std::optional<RecordDatabase> database;  // open while the dialog reads
    std::vector<RecordEntry> entries;        // as read, newest first
    QStandardItemModel* records = nullptr;
    QSortFilterProxyModel* filtered = nullptr;
    QStandardItemModel* lines = nullptr;
};
