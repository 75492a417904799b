/*
 * Records each sent unit in a local RecordDatabase. The database is opened on first use and
 * dropped after any failure, so the next unit opens it afresh. The forwarder, if one is set up, is
 * kicked after each unit is stored. The unit names the configuration file only when its values
 * equal what setConfigFile remembered.
 */
#include "unit_recorder.h"

#include "operator_name.h"
#include "server_address.h"
#include "station_context.h"

#include <QSysInfo>

#include <utility>

namespace {

// The lines as the device gets them, without their line ends.
QStringList valueLines(const TransferValues& values)
{
    QStringList lines;
    for (const std::string& line : TransferLines(values)) {
        QString text = QString::fromStdString(line);
        // Strips any run of CR and LF, so "A\r\n" becomes "A".
        while (text.endsWith(u'\n') || text.endsWith(u'\r'))
            text.chop(1);
        lines << text;
    }
    return lines;
}

}  // namespace

UnitRecorder::UnitRecorder(QString local) : localPath(std::move(local)) {}

UnitRecorder::~UnitRecorder() = default;

void UnitRecorder::forwardTo(const QString& serverUrl, RecordForwarder::Report report)
{
    // std::exchange makes only the first call count, even when its URL is empty or refused.
    if (std::exchange(forwardingAsked, true) || serverUrl.isEmpty())
        return;
    const std::optional<ServerAddress> server = ParseServerUrl(serverUrl, serverError);
    // A refused URL leaves forwarder null and the reason in serverError.
    if (server)
        forwarder = std::make_unique<RecordForwarder>(localPath, *server, std::move(report));
}

void UnitRecorder::setConfigFile(const QString& path, const std::optional<QByteArray>& bytes,
                                 const TransferValues& values)
{
    filePath = path;
    fileBytes = bytes;
    fileValues = values;
}

RecordDatabase* UnitRecorder::openedStore(QString& error)
{
    if (store)
        return &*store;
    store.emplace(RecordDatabase::Local(localPath));
    if (store->open(error))
        return &*store;
    store.reset();
    return nullptr;
}

QString UnitRecorder::record(const UnitRecord& unit, const TransferValues& sent)
{
    // A single changed value means the unit was sent hand-edited values, so no file is named.
    const bool fromFile = fileValues && *fileValues == sent;
    RecordContext context = fromFile && fileBytes
        ? StationContext(filePath, *fileBytes)
        : RecordContext{OperatorName(), QSysInfo::machineHostName(), {}, {}};
    if (fromFile && !fileBytes)
        context.configPath = filePath;  // its digest is unknown: the file could not be read again
    // valueLines gives the sent values without line ends.
    const RecordEntry entry = MakeRecordEntry(context, unit, BenchName(), valueLines(sent));
    QString error;
    RecordDatabase* database = openedStore(error);
    if (database && database->add({entry}, error)) {
        if (forwarder)
            forwarder->kick();
        return {};
    }
    // A store that failed once is opened afresh for the next unit: the disk may have room again.
    store.reset();
    return error;
}
