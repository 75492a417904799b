#pragma once

#include "record_database.h"
#include "server_address.h"

#include <QString>

#include <functional>
#include <optional>

// Reads from the open store given; false with the reason.
using StoreReading = std::function<bool(RecordDatabase& store, QString& error)>;

// Runs read on the record server when one is named, after forwarding what waits on this bench
// (at most a few seconds), else on this bench's store. When the server fails, a warning says so
// and this bench's store answers instead. False, the cause printed, when no store answered.
bool LookUpRecords(const std::optional<ServerAddress>& server, const StoreReading& read);
