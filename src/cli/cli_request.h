#pragma once

#include <QStringList>

#include <optional>

// One call of quorix-cli, as its command line asks.
struct CliRequest {
    enum class Command { Send, Offset, RemoveErrors, Check, Ports, Run };
    Command command = Command::Ports;
    QString file;          // send, check, run
    QStringList ports;     // send, offset, remove-errors: COM names or device paths, in order
    bool withOffsets = false;
    bool json = false;
    int offsetChannel = 1;  // 1 receiver, 2 transmitter
    QString offsetText;
    QString record;        // send, run: the record file (.csv or .jsonl); empty for none
    QString unit;          // send: the unit's label in the record
    QString logFile;  // --log: a communication log of its own; empty for the window's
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
