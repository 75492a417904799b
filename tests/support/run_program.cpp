/*
 * Starts child programs through QProcess for the tests and gathers how each ended, and what it
 * printed, into a ProgramRun. ProgramLauncher keeps a program path, an environment, a working
 * folder, an output file, a wrapper command and a child set-up, and start or startOther applies
 * them to a QProcess the caller owns. run starts the program, writes the input, closes the input
 * and hands the process to finishProgram, which waits, kills a hung program and fills in the
 * result. runProgram is a one-off launcher run with no input, and FencedEnvironment builds a small
 * environment from scratch.
 */
#include "run_program.h"

ProgramRun runProgram(const QString& program, const QStringList& arguments,
                      const QProcessEnvironment& environment, int timeoutMs)
{
    // The input is empty, so run closes the child's standard input right after starting it.
    return ProgramLauncher(program, environment).run(arguments, {}, timeoutMs);
}

ProgramRun finishProgram(QProcess& process, int timeoutMs)
{
    ProgramRun run;
    // A process that has already ended is not waited for, because waitForFinished on a process
    // that is not running returns false and would look like a hang.
    const bool hung =
        process.state() != QProcess::NotRunning && !process.waitForFinished(timeoutMs);
    // A program that failed to start is not running, so only the error check catches it; started
    // and exitCode keep their defaults (false, -1), and err becomes, say, "/nonexistent/program: "
    // followed by Qt's error text.
    if (hung || process.error() == QProcess::FailedToStart) {
        process.kill();
        process.waitForFinished();
        run.err = process.program() + ": " + process.errorString();
        return run;
    }
    // A crash exit (ended by a signal) gives started false and exitCode -2, but what it printed
    // before is still kept, for example "x" from "printf x; kill -TERM $$".
    run.started = process.exitStatus() == QProcess::NormalExit;
    run.exitCode = run.started ? process.exitCode() : -2;
    // When sendOutputTo was used, standard output went to that file, so out is empty here.
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

std::optional<QString> readOutputLine(QProcess& process, int timeoutMs)
{
    // Data can come in parts without a line end, so this waits again until a whole line is
    // buffered; each wait may take up to timeoutMs, and once the program ends with an unfinished
    // line the wait fails and nothing is returned.
    while (!process.canReadLine()) {
        if (!process.waitForReadyRead(timeoutMs))
            return std::nullopt;
    }
    return QString::fromUtf8(process.readLine());
}

ProgramLauncher::ProgramLauncher(QString program, QProcessEnvironment environment)
    : programPath(std::move(program)), variables(std::move(environment))
{
}

void ProgramLauncher::start(QProcess& process, const QStringList& arguments) const
{
    // With a wrapper, its first element runs with the rest of the wrapper, then the program, then
    // the arguments: {"/usr/bin/env", "THROUGH=yes"} with /bin/sh and {"-c", script} runs
    // /usr/bin/env THROUGH=yes /bin/sh -c script.
    if (wrapper.isEmpty())
        startOther(process, programPath, arguments);
    else
        startOther(process, wrapper.first(), wrapper.mid(1) << programPath << arguments);
}

void ProgramLauncher::startOther(QProcess& process, const QString& other,
                                 const QStringList& arguments) const
{
    // The child gets exactly the launcher's environment, not the test's own.
    process.setProcessEnvironment(variables);
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    if (!outputFile.isEmpty())
        process.setStandardOutputFile(outputFile);
    // On Unix, Qt runs the modifier in the child after fork and before exec, so it can change the
    // child's descriptors without touching the test's.
    if (childSetUp)
        process.setChildProcessModifier(childSetUp);
    process.start(other, arguments);
}

ProgramRun ProgramLauncher::run(const QStringList& arguments, const QByteArray& input,
                                int timeoutMs) const
{
    QProcess process;
    start(process, arguments);
    // QProcess buffers the write; closeWriteChannel closes the input only after the pending data
    // has gone out, so a program reading to the end, like cat, sees all of it and then end of
    // file.
    if (!input.isEmpty())
        process.write(input);
    process.closeWriteChannel();
    return finishProgram(process, timeoutMs);
}

// Starts from an empty environment rather than the system one, so only the variables inserted
// below reach the child.
QProcessEnvironment FencedEnvironment(const QString& home)
{
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home);
    environment.insert(QStringLiteral("QUORIX_DEV_DIR"), home);
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    // TSAN_OPTIONS is copied only when it is set and not empty in the test's environment.
    const QString sanitizer = qEnvironmentVariable("TSAN_OPTIONS");
    if (!sanitizer.isEmpty())
        environment.insert(QStringLiteral("TSAN_OPTIONS"), sanitizer);
    return environment;
}
