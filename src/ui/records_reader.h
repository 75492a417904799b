#pragma once

#include "record_entry.h"

#include <QObject>
#include <QString>

#include <memory>
#include <thread>
#include <vector>

// What one reading of the latest records found, and where.
struct LatestRecords {
    QString serverShown;   // the server as shown (never a password); empty when none was read
    QString serverError;   // why the server was not read; empty when it was
    bool fromServer = false;
    QString localError;    // why this bench's store could not be read either
    std::vector<RecordEntry> records;
    QString readError;     // the store opened but its records could not be read
};

// Reads the records view's records in a thread of its own, with connections of its own (Qt SQL's
// connections belong to the thread that made them), so a server that does not answer never holds
// the window. Asks that pile up while a read is under way collapse into the latest of each kind.
class RecordsReader : public QObject {
    Q_OBJECT
public:
    static constexpr int Latest = 1000;  // records read at once

    RecordsReader(QString localPath, QString serverUrl, QObject* parent = nullptr);
    ~RecordsReader() override;  // a read under way is left to end on its own

    // The server when one is named and answers, else this bench's store, opened afresh.
    void readLatest();
    // The records of exactly this label (older ones too), from the store the latest came from.
    void readUnit(const QString& label);

signals:
    void latestRead(const LatestRecords& found);
    void unitRead(const QString& label, const std::vector<RecordEntry>& found);

private:
    struct Shared;  // with the thread, which may outlive this object while a server hangs
    std::shared_ptr<Shared> shared;
    std::thread thread;
};
