#pragma once

#include "record_database.h"
#include "record_forwarder.h"
#include "transfer.h"
#include "unit_record.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

// Keeps the units the window sends with a label: each goes into the bench's store and on to the
// line's server when one is named. A store that fails never holds a send back: the reason is
// returned for the window to show, and the next unit tries the store again.
class UnitRecorder {
public:
    explicit UnitRecorder(QString localPath);
    ~UnitRecorder();
    UnitRecorder(const UnitRecorder&) = delete;
    UnitRecorder& operator=(const UnitRecorder&) = delete;

    // Forwards what waits, from now on, to the server of this URL (once; empty: none). report: as
    // the forwarder's, called in its thread after each attempt.
    void forwardTo(const QString& serverUrl, RecordForwarder::Report report);

    // The file the pages were filled from (or saved to), its bytes (none: unreadable) and the
    // values it gave. A unit names the file only while it is sent exactly these values.
    void setConfigFile(const QString& path, const std::optional<QByteArray>& bytes,
                       const TransferValues& values);

    // Stores the unit with the lines these values give; the reason in words when the store did
    // not take it, else empty.
    QString record(const UnitRecord& unit, const TransferValues& sent);

    // Why the named server is not used (its URL is refused); empty when it is, or none is named.
    QString serverProblem() const { return serverError; }
    bool forwards() const { return forwarder != nullptr; }

private:
    RecordDatabase* openedStore(QString& error);

    QString localPath;
    std::optional<RecordDatabase> store;  // kept open from the first unit on
    std::unique_ptr<RecordForwarder> forwarder;
    QString serverError;
    bool forwardingAsked = false;
    QString filePath;
    std::optional<QByteArray> fileBytes;
    std::optional<TransferValues> fileValues;
};
