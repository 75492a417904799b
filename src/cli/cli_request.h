#pragma once

#include <QDate>
#include <QStringList>

#include <optional>

// One call of quorix-cli, as its command line asks.
struct CliRequest {
    enum class Command {
        Send, Offset, RemoveErrors, Check, Ports, Run,
        History, Records, RecordsStatus, RecordsSync, RecordsYield, RecordsInitServer
    };
    Command command = Command::Ports;
    QString file;          // send, check, run
    QStringList ports;     // send, offset, remove-errors: COM names or device paths, in order
    bool withOffsets = false;
    bool json = false;
    int offsetChannel = 1;  // 1 receiver, 2 transmitter
    QString offsetText;
    QString record;        // send, run: the record file (.csv or .jsonl); empty for none
    QString unit;          // send: the unit's label in the record; history: the unit asked for
    QString logFile;  // --log: a communication log of its own; empty for the window's
    QString recordsServer;  // --records-server; records init-server: its operand
    std::optional<QDate> since;  // records, records yield: from this day (UTC) on
    QString bench;               // records, records yield: this bench's only
    QString outcome;             // records: this outcome's only
    bool csv = false;            // records: CSV instead of a table
};

// The request, or nothing with the reason in `error` (a usage error). `help` and `version` are
// set when the caller only asks for those.
struct ParsedCommandLine {
    std::optional<CliRequest> request;
    QString error;
    bool help = false;
    bool version = false;
};

ParsedCommandLine ParseCliArguments(const QStringList& arguments);
QString CliHelpText();
