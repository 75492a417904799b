#pragma once

#include "cli_request.h"

#include <QString>

// Which of the record store's options were on the command line, and the day --since gave.
struct StoreOptionsGiven {
    bool server = false;
    bool since = false;
    bool bench = false;
    bool outcome = false;
    bool withOffsets = false;
    QString sinceText;
};

// Checks the options of history and records, and --records-server on every command; sets
// request.since. The usage error, or empty when nothing is wrong.
QString ReadStoreOptions(CliRequest& request, const StoreOptionsGiven& given);

// The outcomes a record can have, as --outcome takes them.
bool KnownOutcome(const QString& word);
