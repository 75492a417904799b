// The simulated Quorix, driven through its pseudo-terminal by a plain POSIX client.
#include "pty_end.h"
#include "sim_device.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace {

// The whole answer to an accepted line with default options, four bytes, which is why exchanges
// expecting it read exactly 4 bytes.
const std::string ok = "OK\r\n";

}  // namespace

// Most slots start their own SimDevice and act as a client through a PtyEnd opened on its device
// path; the program slots run the built simulator binary instead.
class TestSim : public QObject {
    Q_OBJECT

private slots:
    void judgesLines_data();
    void judgesLines();
    void acceptedLinesChangeState();
    void recordsExactLineEnds_data();
    void recordsExactLineEnds();
    void shapesAnswerBytes_data();
    void shapesAnswerBytes();
    void splitsAnswersIntoChunks_data();
    void splitsAnswersIntoChunks();
    void staysSilent();
    void silentFromLine();
    void keepsAnswerForNextOpen();
    void sendsRawBytes();
    void hangUpClosesMaster();
    void hangsUpAfterLines();
    void pacesAtBaudRate();
    void delaysAnswer();
    void linksPath();
    void destroysWithAnswersPending();
    void programAnswersAndStops();
    void programRefusesBadOption();
    void usageNamesTheWindowBesideIt_data();
    void usageNamesTheWindowBesideIt();
    void programRefusesExistingLinkPath_data();
    void programRefusesExistingLinkPath();
};

void TestSim::judgesLines_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("answer");
    // Rejected lines get one of two texts: a known word with a wrong argument gets the first,
    // anything else the second.
    const QByteArray bad = "ERR bad argument";
    const QByteArray unknown = "ERR unknown command";
    // st takes a channel from 1 to 4 and a decimal value from -100 to 100, with exponents allowed;
    // 100.01 and channel 5 are refused. Blanks may repeat between its fields, but none may trail,
    // and hex is refused.
    QTest::newRow("threshold") << QByteArray("st 1 0.0") << QByteArray("OK");
    QTest::newRow("threshold lowest") << QByteArray("st 4 -100") << QByteArray("OK");
    QTest::newRow("threshold exponent") << QByteArray("st 2 1e1") << QByteArray("OK");
    QTest::newRow("threshold extra blanks") << QByteArray("st 1  12.5") << QByteArray("OK");
    QTest::newRow("threshold above range") << QByteArray("st 2 100.01") << bad;
    QTest::newRow("threshold number 5") << QByteArray("st 5 1") << bad;
    QTest::newRow("threshold text") << QByteArray("st 1 abc") << bad;
    QTest::newRow("threshold trailing blank") << QByteArray("st 1 50 ") << bad;
    QTest::newRow("threshold hex") << QByteArray("st 1 0x10") << bad;
    QTest::newRow("threshold missing") << QByteArray("st 1") << bad;
    // ee and em take 0 or 1 after a single blank, so two blanks are refused here although st
    // allows them.
    QTest::newRow("error handling on") << QByteArray("ee 1") << QByteArray("OK");
    QTest::newRow("error handling 2") << QByteArray("ee 2") << bad;
    QTest::newRow("error handling two blanks") << QByteArray("ee  1") << bad;
    QTest::newRow("error memory off") << QByteArray("em 0") << QByteArray("OK");
    // cf takes 0, 15 and 90 in these rows but not 7, and a leading zero is refused.
    QTest::newRow("cycle none") << QByteArray("cf 0") << QByteArray("OK");
    QTest::newRow("cycle 90") << QByteArray("cf 90") << QByteArray("OK");
    QTest::newRow("cycle 7") << QByteArray("cf 7") << bad;
    QTest::newRow("cycle leading zero") << QByteArray("cf 05") << bad;
    // sc takes channel 1 or 2 and a signed integer that fits an int; 2147483648 is one past the
    // largest int, and a plus sign is refused.
    QTest::newRow("offset negative") << QByteArray("sc 1 -127") << QByteArray("OK");
    QTest::newRow("offset beyond int") << QByteArray("sc 2 2147483648") << bad;
    QTest::newRow("offset plus sign") << QByteArray("sc 2 +1") << bad;
    QTest::newRow("offset channel 3") << QByteArray("sc 3 1") << bad;
    QTest::newRow("remove errors") << QByteArray("rf") << QByteArray("OK");
    QTest::newRow("remove errors argument") << QByteArray("rf 1") << bad;
    // Command words are matched case-sensitively, and an empty line is an unknown command rather
    // than a bad argument.
    QTest::newRow("unknown word") << QByteArray("xx 1") << unknown;
    QTest::newRow("upper case") << QByteArray("EE 1") << unknown;
    QTest::newRow("empty line") << QByteArray("") << unknown;
}

void TestSim::judgesLines()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, answer);
    SimDevice sim;
    QVERIFY(sim.start());
    PtyEnd client = PtyEnd::openDevice(sim.devicePath());
    QVERIFY(client.isOpen());
    const std::string expected = answer.toStdString() + "\r\n";
    // The read count is the expected answer plus its CR LF, so a correct answer fills it exactly.
    QCOMPARE(client.exchange(line.toStdString() + "\r\n", expected.size()), expected);
}

void TestSim::acceptedLinesChangeState()
{
    SimDevice sim;
    QVERIFY(sim.start());
    PtyEnd client = PtyEnd::openDevice(sim.devicePath());
    const char* lines[] = {"st 1 0.0", "st 2 100.0", "st 3  12.5", "st 4 -7", "ee 1", "em 1",
                           "em 0", "cf 15", "sc 1 -5", "sc 2 127", "rf", "rf", "st 1 500"};
    // Each answer is read 4 bytes at a time, the length of OK plus CR LF. The only rejected line,
    // st 1 500, comes last, so the unread rest of its error answer cannot spill into a later read.
    for (const char* line : lines)
        QVERIFY(!client.exchange(std::string(line) + "\r\n", 4).empty());
    // threshold[1] stays 0.0 because 500 is out of range, the two rf lines count twice, and em 0
    // after em 1 leaves 0: accepted lines apply in order, and the rejected one changes nothing.
    const SimState state = sim.state();
    QCOMPARE(state.threshold[1], 0.0);
    QCOMPARE(state.threshold[2], 100.0);
    QCOMPARE(state.threshold[3], 12.5);
    QCOMPARE(state.threshold[4], -7.0);
    QCOMPARE(state.errorEnabled, 1);
    QCOMPARE(state.errorMemory, 0);
    QCOMPARE(state.cycle, 15);
    QCOMPARE(state.receiverOffset, -5);
    QCOMPARE(state.transmitterOffset, 127);
    QCOMPARE(state.removeCount, 2);
}

void TestSim::recordsExactLineEnds_data()
{
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QByteArrayList>("lines");
    // CR LF, a lone LF and a lone CR each end a line, and the exact ending is kept in the recorded
    // line.
    QTest::newRow("CR LF") << QByteArray("ee 1\r\n") << QByteArrayList{"ee 1\r\n"};
    QTest::newRow("lone LF") << QByteArray("ee 1\n") << QByteArrayList{"ee 1\n"};
    QTest::newRow("lone CR") << QByteArray("ee 1\r") << QByteArrayList{"ee 1\r"};
    QTest::newRow("two lines in one write")
        << QByteArray("ee 1\r\nem 0\n") << QByteArrayList{"ee 1\r\n", "em 0\n"};
    // A CR not followed by LF ends its line at once, so the next byte begins a new line.
    QTest::newRow("CR then line") << QByteArray("ee 1\rem 0\r\n")
                                  << QByteArrayList{"ee 1\r", "em 0\r\n"};
    // Bytes above 0x7f pass into the recorded line untouched.
    QTest::newRow("high byte kept") << QByteArray("e\xff" "e 1\r\n")
                                    << QByteArrayList{"e\xff" "e 1\r\n"};
}

void TestSim::recordsExactLineEnds()
{
    QFETCH(QByteArray, written);
    QFETCH(QByteArrayList, lines);
    SimDevice sim;
    QVERIFY(sim.start());
    PtyEnd client = PtyEnd::openDevice(sim.devicePath());
    QVERIFY(client.write(written.toStdString()));
    // The write returns before the sim has read the bytes, so the test waits until the sim records
    // as many lines as the row lists.
    QVERIFY(sim.waitForLines(std::size_t(lines.size()), 2000));
    std::vector<std::string> expected;
    for (const QByteArray& line : lines)
        expected.push_back(line.toStdString());
    QCOMPARE(sim.receivedLines(), expected);
    // The raw byte stream must equal what was written, line ends included, however it was split
    // into lines.
    QCOMPARE(sim.receivedBytes(), written.toStdString());
    // Every line gets its own answer line.
    const std::string answers = client.read(std::size_t(lines.size()) * 4 + 16, 500);
    QCOMPARE(qsizetype(std::count(answers.begin(), answers.end(), '\n')), lines.size());
}

void TestSim::shapesAnswerBytes_data()
{
    QTest::addColumn<QByteArray>("noise");
    QTest::addColumn<bool>("highBytes");
    QTest::addColumn<QByteArray>("fixedAnswer");
    QTest::addColumn<bool>("emptyAnswer");
    QTest::addColumn<QByteArray>("lineEnd");
    QTest::addColumn<QByteArray>("expected");
    const QByteArray crlf = "\r\n";
    // noise is sent before the answer, highBytes puts a 0xff byte after the first answer byte,
    // fixedAnswer replaces the answer text, emptyAnswer leaves only the line end, and lineEnd
    // replaces CR LF. The line end is added once after the whole answer, even when a fixed answer
    // holds CR LF itself.
    QTest::newRow("plain") << QByteArray() << false << QByteArray() << false << crlf
                           << QByteArray("OK\r\n");
    QTest::newRow("high byte") << QByteArray() << true << QByteArray() << false << crlf
                               << QByteArray("O\xffK\r\n");
    QTest::newRow("text noise") << QByteArray("xx") << false << QByteArray() << false << crlf
                                << QByteArray("xxOK\r\n");
    QTest::newRow("high noise") << QByteArray("\x80\xff") << false << QByteArray() << false
                                << crlf << QByteArray("\x80\xffOK\r\n");
    QTest::newRow("fixed answer") << QByteArray() << false << QByteArray("ERR") << false << crlf
                                  << QByteArray("ERR\r\n");
    QTest::newRow("two lines at once") << QByteArray() << false << QByteArray("A\r\nB") << false
                                       << crlf << QByteArray("A\r\nB\r\n");
    QTest::newRow("empty answer") << QByteArray() << false << QByteArray() << true << crlf
                                  << QByteArray("\r\n");
    QTest::newRow("LF CR end") << QByteArray() << false << QByteArray() << false
                               << QByteArray("\n\r") << QByteArray("OK\n\r");
}

void TestSim::shapesAnswerBytes()
{
    QFETCH(QByteArray, noise);
    QFETCH(bool, highBytes);
    QFETCH(QByteArray, fixedAnswer);
    QFETCH(bool, emptyAnswer);
    QFETCH(QByteArray, lineEnd);
    QFETCH(QByteArray, expected);
    SimOptions options;
    options.noise = noise.toStdString();
    options.highBytes = highBytes;
    options.fixedAnswer = fixedAnswer.toStdString();
    options.emptyAnswer = emptyAnswer;
    options.lineEnd = lineEnd.toStdString();
    SimDevice sim(options);
    QVERIFY(sim.start());
    PtyEnd client = PtyEnd::openDevice(sim.devicePath());
    QCOMPARE(client.exchange("ee 1\r\n", std::size_t(expected.size())), expected.toStdString());
    // A fixed answer is sent without applying the line, so errorEnabled becomes 1 only when the
    // real answer was given.
    QCOMPARE(sim.state().errorEnabled, fixedAnswer.isEmpty() ? 1 : 0);
}

void TestSim::splitsAnswersIntoChunks_data()
{
    QTest::addColumn<int>("chunkSize");
    QTest::addColumn<QByteArrayList>("pieces");
    // The 4-byte answer is cut every chunkSize bytes and the last piece holds the rest; for
    // example, size 3 gives OK CR and then LF.
    QTest::newRow("byte by byte") << 1 << QByteArrayList{"O", "K", "\r", "\n"};
    QTest::newRow("pairs") << 2 << QByteArrayList{"OK", "\r\n"};
    QTest::newRow("three and rest") << 3 << QByteArrayList{"OK\r", "\n"};
}

void TestSim::splitsAnswersIntoChunks()
{
    QFETCH(int, chunkSize);
    QFETCH(QByteArrayList, pieces);
    SimOptions options;
    options.chunkSize = chunkSize;
    options.chunkGapMs = 150;  // wide enough that the client reads every piece on its own
    SimDevice sim(options);
    QVERIFY(sim.start());
    PtyEnd client = PtyEnd::openDevice(sim.devicePath());
    QVERIFY(client.write("ee 1\r\n"));
    std::vector<std::string> expected;
    for (const QByteArray& piece : pieces)
        expected.push_back(piece.toStdString());
    // Collects the 4 answer bytes as they arrive, one piece per read, within 3 seconds.
    QCOMPARE(client.readPieces(4, 3000), expected);
}

void TestSim::staysSilent()
{
    SimOptions options;
    options.silent = true;
    SimDevice sim(options);
    QVERIFY(sim.start());
    PtyEnd client = PtyEnd::openDevice(sim.devicePath());
    // A silent device answers nothing within 300 ms yet records the line; errorEnabled staying 0
    // shows that the line was not applied either.
    QCOMPARE(client.exchange("ee 1\r\n", 1, 300), std::string());
    QCOMPARE(sim.receivedLines(), std::vector<std::string>{"ee 1\r\n"});
    QCOMPARE(sim.state().errorEnabled, 0);
}

void TestSim::silentFromLine()
{
    SimOptions options;
    // Lines are numbered from 1, so the first two are answered, and the third and any later ones
    // are not.
    options.silentFromLine = 3;
    SimDevice sim(options);
    QVERIFY(sim.start());
    PtyEnd client = PtyEnd::openDevice(sim.devicePath());
    QCOMPARE(client.exchange("st 1 0.0\r\n", 4), ok);
    QCOMPARE(client.exchange("st 2 100.0\r\n", 4), ok);
    QCOMPARE(client.exchange("st 3 0.0\r\n", 1, 300), std::string());
    // The third line went unanswered but must still be recorded before the count is cleared.
    QVERIFY(sim.waitForLines(3, 1000));
    // Numbering starts again after clearReceived().
    sim.clearReceived();
    QCOMPARE(client.exchange("ee 1\r\n", 4), ok);
    QCOMPARE(sim.receivedLines(), std::vector<std::string>{"ee 1\r\n"});
}

void TestSim::keepsAnswerForNextOpen()
{
    SimDevice sim;
    QVERIFY(sim.start());
    {
        PtyEnd first = PtyEnd::openDevice(sim.devicePath());
        QVERIFY(first.write("ee 1\r\n"));
        // Waiting until the line is recorded makes sure the sim read it before the first client
        // closes.
        QVERIFY(sim.waitForLines(1, 2000));
    }
    // The tool closed its side before reading: the device is still there with its answer.
    PtyEnd second = PtyEnd::openDevice(sim.devicePath());
    QVERIFY(second.isOpen());
    // The second open first receives the left-over OK and then its own answer; closing a client
    // does not count as a hang-up.
    QCOMPARE(second.read(4, 2000), ok);
    QCOMPARE(second.exchange("em 1\r\n", 4), ok);
    QVERIFY(!sim.isHungUp());
}

void TestSim::sendsRawBytes()
{
    SimDevice sim;
    QVERIFY(sim.start());
    PtyEnd client = PtyEnd::openDevice(sim.devicePath());
    // send writes its bytes as given, with no line end added and the 0xff byte intact.
    sim.send("abc\xff\r");
    QCOMPARE(client.read(5, 2000), std::string("abc\xff\r"));
}

void TestSim::hangUpClosesMaster()
{
    SimDevice sim;
    QVERIFY(sim.start());
    PtyEnd client = PtyEnd::openDevice(sim.devicePath());
    QCOMPARE(client.exchange("ee 1\r\n", 4), ok);
    // After hangUp, the client reads nothing and sees the hang-up within 2 seconds.
    sim.hangUp();
    QVERIFY(sim.isHungUp());
    QCOMPARE(client.read(1, 2000), std::string());
    QVERIFY(client.sawHangUp());
    sim.send("late");  // nothing to write to any more; must not block or crash
    // A second hangUp on an already hung-up device is made on purpose as well.
    sim.hangUp();
}

void TestSim::hangsUpAfterLines()
{
    SimOptions options;
    // The second line is recorded but ends the connection instead of being answered or applied, so
    // errorMemory stays 0.
    options.hangUpAfterLines = 2;
    SimDevice sim(options);
    QVERIFY(sim.start());
    PtyEnd client = PtyEnd::openDevice(sim.devicePath());
    QCOMPARE(client.exchange("ee 1\r\n", 4), ok);
    QCOMPARE(client.exchange("em 1\r\n", 1, 2000), std::string());
    QVERIFY(client.sawHangUp());
    QVERIFY(sim.isHungUp());
    QCOMPARE(sim.receivedLines().size(), std::size_t(2));
    QCOMPARE(sim.state().errorMemory, 0);
}

void TestSim::pacesAtBaudRate()
{
    SimOptions options;
    options.baud = 19200;
    // The 198-byte fixed answer plus CR LF is 200 bytes. The line is st 1, 193 blanks, 1 and CR
    // LF, which is 5 + 193 + 3 = 201 bytes; st allows the repeated blanks.
    options.fixedAnswer = std::string(198, 'A');
    SimDevice sim(options);
    QVERIFY(sim.start());
    PtyEnd client = PtyEnd::openDevice(sim.devicePath());
    const std::string line = "st 1 " + std::string(193, ' ') + "1\r\n";
    const std::size_t answerSize = options.fixedAnswer.size() + 2;
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(client.exchange(line, answerSize, 5000).size(), answerSize);
    const qint64 elapsedUs = timer.nsecsElapsed() / 1000;
    // Ten bits per byte, one start, eight data and one stop: (201 + 200) * 10 * 1000000 / 19200
    // gives 208854 us.
    const qint64 wireUs = qint64(line.size() + answerSize) * 10 * 1000000 / options.baud;
    qInfo("%zu bytes each way at 19200 baud: %lld us measured, %lld us wire time",
          line.size(), elapsedUs, wireUs);
    // Only a lower bound is checked, 80 percent of the wire time, here 167083 us, so a slow test
    // machine cannot fail it.
    QVERIFY2(elapsedUs >= wireUs * 8 / 10, "answered faster than the line could carry it");
}

void TestSim::delaysAnswer()
{
    SimOptions options;
    options.answerDelayMs = 100;
    SimDevice sim(options);
    QVERIFY(sim.start());
    PtyEnd client = PtyEnd::openDevice(sim.devicePath());
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(client.exchange("rf\r\n", 4), ok);
    // The delay is only logged, not asserted; the test checks that the delayed answer still
    // arrives and that the line is applied once.
    qInfo("answer with a 100 ms delay came after %lld ms", timer.elapsed());
    QCOMPARE(sim.state().removeCount, 1);
}

void TestSim::linksPath()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::string link = dir.filePath("COM2").toStdString();
    const std::string file = dir.filePath("plain").toStdString();
    QVERIFY(QFile(QString::fromStdString(file)).open(QIODevice::WriteOnly));
    {
        SimDevice unplugged;
        QVERIFY(unplugged.start());
        // linkTo returns an empty string on success and an error text otherwise.
        QCOMPARE(unplugged.linkTo(link), std::string());
        SimDevice replugged;
        QVERIFY(replugged.start());
        // Even with ReplaceLink, a regular file is not replaced; the mode only lets an existing
        // link be pointed elsewhere.
        QVERIFY(!replugged.linkTo(file, SimDevice::LinkMode::ReplaceLink).empty());
        QVERIFY(!replugged.linkTo(link).empty());  // a new path only, unless asked
        QCOMPARE(replugged.linkTo(link, SimDevice::LinkMode::ReplaceLink), std::string());
        // With the first device hung up, a client opening the link must reach the second device,
        // as the received lines of both show.
        unplugged.hangUp();
        {
            PtyEnd client = PtyEnd::openDevice(link);
            QCOMPARE(client.exchange("ee 0\r\n", 4), ok);
        }
        QCOMPARE(replugged.receivedLines().size(), std::size_t(1));
        QVERIFY(unplugged.receivedLines().empty());
    }
    struct stat info {};
    QCOMPARE(::lstat(link.c_str(), &info), -1);  // removed by the device it pointed to
    // The plain file that linkTo refused to replace is left in place.
    QCOMPARE(::lstat(file.c_str(), &info), 0);
}

void TestSim::destroysWithAnswersPending()
{
    SimOptions options;
    // A one-minute delay keeps the answer pending well past every wait in this test.
    options.answerDelayMs = 60000;
    auto sim = std::make_unique<SimDevice>(options);
    QVERIFY(sim->start());
    PtyEnd client = PtyEnd::openDevice(sim->devicePath());
    QVERIFY(client.write("ee 1\r\n"));
    QVERIFY(sim->waitForLines(1, 2000));
    sim.reset();  // must return without waiting for the answer
    QCOMPARE(client.read(1, 1000), std::string());
    // Destroying the device closes the client's connection, which the client sees as a hang-up
    // instead of the delayed answer.
    QVERIFY(client.sawHangUp());
}

void TestSim::programAnswersAndStops()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString link = dir.filePath("quorix");
    QProcess program;
    // QUORIX_SIM_PATH is set by the build to the simulator binary; --high-bytes makes the answer
    // below carry a 0xff byte after the O.
    program.start(QStringLiteral(QUORIX_SIM_PATH), {"--link", link, "--high-bytes"});
    QVERIFY(program.waitForStarted(5000));
    QVERIFY(program.waitForReadyRead(5000));
    // The program's first output line is the pseudo-terminal path, and the --link path must be a
    // symbolic link to it.
    const QByteArray path = program.readLine().trimmed();
    QVERIFY(path.startsWith("/dev/pts/"));
    QCOMPARE(QFile::symLinkTarget(link), QString::fromLatin1(path));
    {
        PtyEnd client = PtyEnd::openDevice(link.toStdString());
        QCOMPARE(client.exchange("sc 1 -3\r\n", 5), std::string("O\xffK\r\n"));
    }
    // terminate sends SIGTERM, which the program must handle by exiting normally with code 0.
    program.terminate();
    QVERIFY(program.waitForFinished(5000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    const QByteArray log = program.readAllStandardError();
    // The log on standard error marks received bytes with <- and sent bytes with ->, writes CR, LF
    // and high bytes as backslash escapes, and shows the changed state as sc1=-3.
    QVERIFY2(log.contains("<- sc 1 -3\\r\\n"), log.constData());
    QVERIFY2(log.contains("-> O\\xffK\\r\\n"), log.constData());
    QVERIFY2(log.contains("sc1=-3"), log.constData());
    // exists follows the link, so the isSymLink check is needed to see that a dangling link was
    // removed too.
    QVERIFY(!QFileInfo::exists(link) && !QFileInfo(link).isSymLink());
}

void TestSim::programRefusesBadOption()
{
    QProcess program;
    program.start(QStringLiteral(QUORIX_SIM_PATH), {"--baud", "fast"});
    QVERIFY(program.waitForFinished(5000));
    // An unparsable option value ends the program with code 2, and the error names the option.
    QCOMPARE(program.exitCode(), 2);
    QVERIFY(program.readAllStandardError().contains("bad value for --baud"));
}

void TestSim::usageNamesTheWindowBesideIt_data()
{
    QTest::addColumn<QString>("call");  // how the shell starts it
    QTest::addColumn<QString>("window");
    const QString folder = QFileInfo(QStringLiteral(QUORIX_SIM_PATH)).path();
    // Called by its path, the usage shows the full path of the window program beside the
    // simulator; found on PATH, it shows just the bare name.
    QTest::newRow("by its path") << "exec \"$SIM\" --help" << folder + "/quorix";
    QTest::newRow("found on the PATH, as installed") << "exec quorix-sim --help" << "quorix";
}

void TestSim::usageNamesTheWindowBesideIt()
{
    QFETCH(QString, call);
    QFETCH(QString, window);
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString path = QStringLiteral(QUORIX_SIM_PATH);
    environment.insert("SIM", path);
    // The simulator's folder goes first on PATH, so the bare name quorix-sim finds this build.
    environment.insert("PATH", QFileInfo(path).path() + ":" + environment.value("PATH"));
    program.setProcessEnvironment(environment);
    // exec replaces the shell, so the exit code and output are the simulator's own.
    program.start("sh", {"-c", call});
    QVERIFY(program.waitForFinished(5000));
    QCOMPARE(program.exitCode(), 0);
    const QString usage = QString::fromUtf8(program.readAllStandardOutput());
    // The example line must stand alone, with a newline on each side.
    QVERIFY2(usage.contains("\n  QUORIX_COM2=/dev/pts/7 " + window + "\n"), qPrintable(usage));
}

void TestSim::programRefusesExistingLinkPath_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("the user's link") << "link" << "it exists already";
    QTest::newRow("a dangling link") << "dangling" << "it exists already";
    QTest::newRow("a file") << "file" << "it exists already";
    QTest::newRow("a folder") << "folder" << "it exists already";
    QTest::newRow("folder missing") << "no folder" << "the folder $DIR/none does not exist";
}

// The path is never replaced and, when it was not made here, never removed.
void TestSim::programRefusesExistingLinkPath()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString path = dir.filePath("COM2");
    const QString target = dir.filePath("adapter");
    // A real file gives the link row a target that exists, so only the dangling row has a broken
    // link.
    QVERIFY(QFile(target).open(QIODevice::WriteOnly));
    if (kind == "link")
        QVERIFY(QFile::link(target, path));
    else if (kind == "dangling")
        QVERIFY(QFile::link(dir.filePath("gone"), path));
    else if (kind == "file")
        QVERIFY(QFile(path).open(QIODevice::WriteOnly));
    else if (kind == "folder")
        QVERIFY(QDir(dir.path()).mkdir("COM2"));
    else
        path = dir.filePath("none/COM2");
    // Captured before the run so that the path's kind and target can be compared afterwards.
    const QFileInfo before(path);

    QProcess program;
    program.start(QStringLiteral(QUORIX_SIM_PATH), {"--link", path});
    QVERIFY(program.waitForFinished(5000));
    // A path that cannot be used ends the program with code 1, unlike the 2 for a bad option
    // value.
    QCOMPARE(program.exitCode(), 1);
    const QString error = QString::fromLocal8Bit(program.readAllStandardError());
    // $DIR in the row's reason is replaced by the temporary folder's path before the message is
    // matched.
    QVERIFY2(error.contains("cannot link " + path + ": " + reason.replace("$DIR", dir.path())),
             qPrintable(error));
    const QFileInfo after(path);
    QCOMPARE(after.isSymLink(), before.isSymLink());
    QCOMPARE(after.symLinkTarget(), before.symLinkTarget());
    QCOMPARE(after.isDir(), before.isDir());
    QCOMPARE(after.isFile(), before.isFile());
}

QTEST_GUILESS_MAIN(TestSim)
#include "tst_sim.moc"
