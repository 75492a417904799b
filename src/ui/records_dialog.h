#pragma once

#include "record_database.h"

#include <QDialog>

#include <memory>
#include <optional>
#include <vector>

struct LatestRecords;
class RecordsReader;

namespace Ui { class RecordsDialog; }
class QLineEdit;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;
class YieldChart;

// The latest unit records, read from the line's server when one is named and answers, else from
// this bench's store, and which it is said above them. Filtered by unit label as one types (a
// label typed whole also finds its older records), with the selected record's lines below and
// the units per day of the records shown above. Not modal. The records are read in a thread of
// their own: the dialog says it reads meanwhile, and a slow server never holds the window.
class RecordsDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int Latest = 1000;  // records read at once

    RecordsDialog(QString localPath, QString serverUrl, QWidget* parent = nullptr);
    ~RecordsDialog() override;

    // Reads the latest records again; they are shown when they come.
    void reload();
    // Whether a read asked for has not come yet.
    bool isReading() const;

    QString source() const;  // where the records come from, as the dialog says it
    QLineEdit& filterField();
    QTableView& recordsTable();
    QTableView& linesTable();
    YieldChart& chart();

signals:
    // Everything asked for has been read and is shown.
    void readFinished();

private:
    void showLatest(const LatestRecords& found);
    void showUnit(const QString& label, const std::vector<RecordEntry>& found);
    void noteReadDone();
    void applyFilter();
    void addRecords(const std::vector<RecordEntry>& found);
    void filterBy(const QString& text);
    void showLines();
    void showCounts();
    const RecordEntry* selectedEntry() const;

    std::unique_ptr<Ui::RecordsDialog> ui;
    QString localPath;
    QString serverUrl;
    RecordsReader* reader = nullptr;
    bool latestPending = false;
    std::optional<QString> unitPending;  // the label whose records are asked for last
    std::vector<RecordEntry> entries;        // as read, newest first
    QStandardItemModel* records = nullptr;
    QSortFilterProxyModel* filtered = nullptr;
    QStandardItemModel* lines = nullptr;
};
