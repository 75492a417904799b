#pragma once

// Runs a program to its end and keeps what it printed.
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

struct ProgramRun {
    bool started = false;
    int exitCode = -1;
    QString out;
    QString err;
};

// Waits up to timeoutMs; a program that runs longer is killed and reported as not started.
ProgramRun runProgram(const QString& program, const QStringList& arguments,
                      const QProcessEnvironment& environment =
                          QProcessEnvironment::systemEnvironment(),
                      int timeoutMs = 60000);
