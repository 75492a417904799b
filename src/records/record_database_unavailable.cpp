/*
 * Gives RecordDatabase a body for a build without Qt SQL. Every store keeps only its name and its
 * kind and never opens. Each call reports, through ready(), a message that names the store and the
 * missing module. Calls that return a bool give false, the list calls give nothing, waitingState
 * gives an empty state and noteForwardResult does nothing, so callers such as the forwarder take
 * their usual failure path.
 */
#include "record_database.h"

#include "record_text.h"
#include <QDir>

// The store of a Qt without its SQL module: it opens nowhere and says why, so that its users
// need no build of their own for it.
namespace {

QString unavailable(const QString& name)
{
    // The %1 takes name(), so a local store is named by its path in the platform's separators and
    // a server by its shown URL.
    return RecordText(core::translate("RecordStore", "%1: this build of the program has no Qt "
                                                     "SQL module, so it keeps no records in a "
                                                     "store"))
        .arg(name);
}

}  // namespace

RecordDatabase RecordDatabase::Local(const QString& path)
{
    return RecordDatabase(QString(), path, false);
}

RecordDatabase RecordDatabase::Server(const ServerAddress& address)
{
    return RecordDatabase(QString(), address.shown(), true);
}

RecordDatabase::RecordDatabase(QString connectionName, QString shown, bool isServer)
    : connection(std::move(connectionName)), shownName(std::move(shown)), server(isServer)
{
}

// Copies the name and the kind only; this build makes no connection that could be handed over.
RecordDatabase::RecordDatabase(RecordDatabase&& other) noexcept
    : connection(other.connection), shownName(other.shownName), server(other.server)
{
}

RecordDatabase::~RecordDatabase() = default;

QString RecordDatabase::name() const
{
    return server ? shownName : QDir::toNativeSeparators(shownName);
}

bool RecordDatabase::open(QString& error)
{
    return ready(error);
}

bool RecordDatabase::openLocal(QString& error)
{
    return ready(error);
}

bool RecordDatabase::openServer(QString& error)
{
    return ready(error);
}

// Fills error on every call and always answers false; each public method here relies on that to
// fail.
bool RecordDatabase::ready(QString& error) const
{
    error = unavailable(name());
    return false;
}

bool RecordDatabase::add(const std::vector<RecordEntry>&, QString& error)
{
    return ready(error);
}

std::optional<std::vector<RecordEntry>> RecordDatabase::find(const RecordFilter&,
                                                             QString& error)
{
    ready(error);
    return std::nullopt;
}

std::optional<std::vector<DayYield>> RecordDatabase::yield(const RecordFilter&, QString& error)
{
    ready(error);
    return std::nullopt;
}

std::optional<std::vector<RecordEntry>> RecordDatabase::waiting(int, QString& error)
{
    ready(error);
    return std::nullopt;
}

bool RecordDatabase::markForwarded(const QStringList&, QString& error)
{
    return ready(error);
}

WaitingRecords RecordDatabase::waitingState(QString& error)
{
    ready(error);
    return {};
}

void RecordDatabase::noteForwardResult(const QString&) {}

bool RecordDatabase::initServer(QString& error)
{
    return ready(error);
}

bool RecordDatabase::limitSize(qint64, QString& error)
{
    return ready(error);
}
