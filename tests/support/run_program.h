#pragma once

// Runs a program to its end and keeps what it printed.
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

struct ProgramRun {
    bool started = false;  // it ran and ended by itself, not by a signal
    int exitCode = -1;     // -2 when a signal ended it, -1 when it did not start or hung
    QString out;
    QString err;
};

constexpr int ProgramWaitMs = 60000;

// Waits up to timeoutMs; a program that runs longer is killed and reported as not started.
// Its input is closed at once.
ProgramRun runProgram(const QString& program, const QStringList& arguments,
                      const QProcessEnvironment& environment =
                          QProcessEnvironment::systemEnvironment(),
                      int timeoutMs = ProgramWaitMs);

// Waits for the end of a program already started (or already ended while the test ran the event
// loop) and takes what it printed; one that hangs is killed.
ProgramRun finishProgram(QProcess& process, int timeoutMs = ProgramWaitMs);

// The next whole line a started program prints, line end included; nothing when it ends first
// or prints none within timeoutMs.
std::optional<QString> readOutputLine(QProcess& process, int timeoutMs = ProgramWaitMs);

// One program started again and again as a shell would start it: in the environment, folder and
// with the standard output this object is given, perhaps through another program.
class ProgramLauncher {
public:
    explicit ProgramLauncher(QString program,
                             QProcessEnvironment environment =
                                 QProcessEnvironment::systemEnvironment());

    void setEnvironment(const QProcessEnvironment& environment) { variables = environment; }
    void set(const QString& name, const QString& value) { variables.insert(name, value); }
    void unset(const QString& name) { variables.remove(name); }
    // Standard output goes to this file instead of the test.
    void sendOutputTo(const QString& path) { outputFile = path; }
    // The program runs through this one, e.g. {"setpriv", "--reuid=nobody", ...}.
    void runThrough(const QStringList& command) { wrapper = command; }
    void workIn(const QString& folder) { workingFolder = folder; }
    // Runs in the program's process before it starts (e.g. closing a standard descriptor).
    void setUpChild(std::function<void()> setUp) { childSetUp = std::move(setUp); }

    void start(QProcess& process, const QStringList& arguments) const;
    // Another program (a shell that starts this one, say) the same way.
    void startOther(QProcess& process, const QString& other,
                    const QStringList& arguments) const;
    // Started, given the input, its input closed, waited for.
    ProgramRun run(const QStringList& arguments, const QByteArray& input = {},
                   int timeoutMs = ProgramWaitMs) const;

private:
    QString programPath;
    QProcessEnvironment variables;
    QString outputFile;
    QStringList wrapper;
    QString workingFolder;
    std::function<void()> childSetUp;
};

// Nothing of the test's environment but PATH and TSAN_OPTIONS (in the ThreadSanitizer build),
// a UTF-8 locale, and home as the home, the settings folder and the device folder: the
// machine's settings and serial devices are out of reach.
QProcessEnvironment FencedEnvironment(const QString& home);
