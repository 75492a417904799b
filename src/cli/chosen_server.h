#pragma once

#include "server_address.h"

#include <QString>

#include <optional>

// The record server a command works with: --records-server, else QUORIX_RECORDS_SERVER, else
// the settings file's [Records] Server.
struct ServerChoice {
    std::optional<ServerAddress> address;  // nothing: none is named, or the URL was refused
    QString error;  // where a refused URL was named and why; empty when none was refused
};

ServerChoice ChooseServer(const QString& commandLineUrl);

// The choice, or false after naming a refused URL on standard error (a usage error: a URL the
// bench was set up with is as wrong as one typed).
bool ServerUsable(const ServerChoice& choice);
