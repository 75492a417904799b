#pragma once

#include "record_database.h"
#include "record_forwarding.h"
#include "server_address.h"
#include "unit_record.h"

#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

// The units a command sends, kept in the bench's record store beside the record file, and
// forwarded from there to the record server when one is named. A store that fails costs only
// its copy: one warning per command, and the units, the record file and the status go on.
class UnitStore {
public:
    // values: the lines the configuration sends, the same for every unit
    UnitStore(QStringList values, const std::optional<ServerAddress>& server);
    UnitStore(const UnitStore&) = delete;
    UnitStore& operator=(const UnitStore&) = delete;

    void keep(const RecordContext& context, const std::vector<UnitRecord>& units);
    // At the command's end: the forward's last chance; a warning says what still waits.
    void finish();

private:
    bool ready();
    void warn(const QString& error);

    QStringList values;
    QString bench;
    std::optional<RecordDatabase> store;
    bool warned = false;
    std::unique_ptr<RecordForwarding> forwarding;
};
