#include "config_record.h"
#include "instance_channel.h"
#include "quorix.h"
#include "recent_files.h"
#include "run_program.h"
#include "single_instance.h"
#include "tabform1.h"
#include "tabform2.h"
#include "test_support.h"

#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <memory>

// One window per user and settings folder: later starts hand their file to the running window.
class TestSingleInstance : public QObject {
    Q_OBJECT
private slots:
    void init();
    void startOptionsAsOneLine_data();
    void startOptionsAsOneLine();
    void strangeLinesAskNothing_data();
    void strangeLinesAskNothing();
    void laterStartGoesToTheWindow_data();
    void laterStartGoesToTheWindow();
    void realProgramTwice();
    void staleSocketNeverStopsTheStart();
    void twoStartedAtOnceEndWithOneWindow();
    void otherSettingsFolderNeverMet();
    void anotherUsersSocketGetsNothing();
};

namespace {

constexpr int ProgramMs = 20000;

QString dataFile(const char* name)
{
    return QStringLiteral(QUORIX_TEST_DATA "/") + QLatin1String(name);
}

// The environment of a person's shell, with the sandbox's settings folder.
QProcessEnvironment environmentOf(const SettingsSandbox& sandbox)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), sandbox.configHome());
    environment.insert(QStringLiteral("XDG_STATE_HOME"), sandbox.stateHome());
    return environment;
}

// The real program, running until the test ends it as a stop signal would.
struct RunningQuorix {
    QProcess process;

    RunningQuorix(const SettingsSandbox& sandbox, const QStringList& arguments = {})
    {
        process.setProcessEnvironment(environmentOf(sandbox));
        process.start(QStringLiteral(QUORIX_PATH), arguments);
        process.waitForStarted();
    }
    ~RunningQuorix()
    {
        process.terminate();
        if (!process.waitForFinished(ProgramMs))
            process.kill();
        process.waitForFinished();
    }
    bool running() const { return process.state() == QProcess::Running; }
};

// The socket file of the sandbox's window, once there is one.
QString socketFile()
{
    return InstanceChannel::address(SingleInstance::channelName());
}

// The file the recent list holds first, as the window that opened it stored it.
QString newestRecent()
{
    return recent::Load().value(0);
}

// What a crashed program leaves behind: the socket file with no one listening on it.
bool leaveStaleSocket(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound && QFileInfo::exists(path);
}

}  // namespace

void TestSingleInstance::init()
{
    TheConfigRecord() = ConfigRecord{};
}

void TestSingleInstance::startOptionsAsOneLine_data()
{
    QTest::addColumn<int>("comIndex");
    QTest::addColumn<QString>("file");
    QTest::newRow("nothing: only come to the front") << -1 << "";
    QTest::newRow("a port") << 4 << "";
    QTest::newRow("a file with blanks, percent and umlauts")
        << -1 << "/tmp/Prüf stand/100% a.qxc";
    QTest::newRow("both") << 7 << "/a.qxc";
}

void TestSingleInstance::startOptionsAsOneLine()
{
    QFETCH(int, comIndex);
    QFETCH(QString, file);
    const QByteArray line = SingleInstance::encode({comIndex, file});
    QVERIFY(!line.contains('\n'));
    const StartOptions back = SingleInstance::decode(line);
    QCOMPARE(back.comIndex, comIndex);
    QCOMPARE(back.file, file);
}

void TestSingleInstance::strangeLinesAskNothing_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("another program's") << QByteArray("hello 1 %2Fa.qxc");
    QTest::newRow("too many parts") << QByteArray("quorix-start 1 /a b");
    QTest::newRow("port out of range") << QByteArray("quorix-start 8 ");
    QTest::newRow("port no number") << QByteArray("quorix-start x ");
}

void TestSingleInstance::strangeLinesAskNothing()
{
    QFETCH(QByteArray, line);
    const StartOptions options = SingleInstance::decode(line);
    QCOMPARE(options.comIndex, -1);
    QVERIFY(options.file.isEmpty() || line.startsWith("quorix-start"));
}

void TestSingleInstance::laterStartGoesToTheWindow_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("threshold");
    QTest::addColumn<int>("comIndex");
    const QString file = dataFile("full_crlf.qxc");
    QTest::newRow("a file") << QStringList{file} << "80.50" << 1;
    QTest::newRow("a port and a file")
        << QStringList{QStringLiteral("--port"), QStringLiteral("COM5"), file} << "80.50" << 4;
    QTest::newRow("nothing: comes to the front") << QStringList() << "100.0" << 1;
}

// The window is this test's own; the later start is the real program.
void TestSingleInstance::laterStartGoesToTheWindow()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, threshold);
    QFETCH(int, comIndex);
    SettingsSandbox sandbox;
    SingleInstance first(StartOptions{});
    QVERIFY(!first.handedOver());
    RecordingMessages messages;
    Quorix window(messages);
    first.serve(window);
    window.show();
    window.showMinimized();

    QProcess later;
    later.setProcessEnvironment(environmentOf(sandbox));
    later.start(QStringLiteral(QUORIX_PATH), arguments);
    // The window answers on this event loop, so the wait must keep it running.
    QTRY_VERIFY_WITH_TIMEOUT(later.state() == QProcess::NotRunning, ProgramMs);
    QCOMPARE(later.exitStatus(), QProcess::NormalExit);
    QCOMPARE(later.exitCode(), 0);

    QTRY_COMPARE(window.comparatorsPage().GetThresholdText(Comparator1Upper), threshold);
    QCOMPARE(window.serialPage().GetComIndex(), comIndex);
    QVERIFY(!(window.windowState() & Qt::WindowMinimized));
    QCOMPARE(messages.count(), 0);
}

void TestSingleInstance::realProgramTwice()
{
    SettingsSandbox sandbox;
    RunningQuorix first(sandbox);
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(socketFile()), ProgramMs);

    const ProgramRun later = runProgram(QStringLiteral(QUORIX_PATH),
                                        {dataFile("full_crlf.qxc")}, environmentOf(sandbox),
                                        ProgramMs);
    QVERIFY2(later.started, qPrintable(later.err));
    QCOMPARE(later.exitCode, 0);
    // The first window opened it: only a file opened without a refusal goes on the list.
    QTRY_COMPARE(newestRecent(), dataFile("full_crlf.qxc"));
    QVERIFY(first.running());

    first.process.terminate();
    QVERIFY(first.process.waitForFinished(ProgramMs));
    QCOMPARE(first.process.exitCode(), 143);
    QVERIFY(!QFileInfo::exists(socketFile()));  // given back
}

void TestSingleInstance::staleSocketNeverStopsTheStart()
{
    SettingsSandbox sandbox;
    QVERIFY(leaveStaleSocket(socketFile()));

    RunningQuorix first(sandbox, {dataFile("full_crlf.qxc")});
    QTRY_COMPARE_WITH_TIMEOUT(newestRecent(), dataFile("full_crlf.qxc"), ProgramMs);
    QVERIFY(first.running());
    // It took the name over: a later start reaches it.
    const ProgramRun later = runProgram(QStringLiteral(QUORIX_PATH), {dataFile("start.qxc")},
                                        environmentOf(sandbox), ProgramMs);
    QCOMPARE(later.exitCode, 0);
    QTRY_COMPARE(newestRecent(), dataFile("start.qxc"));
}

void TestSingleInstance::twoStartedAtOnceEndWithOneWindow()
{
    SettingsSandbox sandbox;
    RunningQuorix one(sandbox);
    RunningQuorix two(sandbox);
    QTRY_VERIFY_WITH_TIMEOUT(!one.running() || !two.running(), ProgramMs);
    QProcess& ended = one.running() ? two.process : one.process;
    QCOMPARE(ended.exitStatus(), QProcess::NormalExit);
    QCOMPARE(ended.exitCode(), 0);
    // The one left holds the name: a third start reaches it instead of staying.
    const ProgramRun third = runProgram(QStringLiteral(QUORIX_PATH), {dataFile("start.qxc")},
                                        environmentOf(sandbox), ProgramMs);
    QCOMPARE(third.exitCode, 0);
    QTRY_COMPARE(newestRecent(), dataFile("start.qxc"));
    QVERIFY(one.running() != two.running());
}

void TestSingleInstance::otherSettingsFolderNeverMet()
{
    SettingsSandbox technician;
    RunningQuorix window(technician);
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(socketFile()), ProgramMs);
    const QString technicianSocket = socketFile();

    SettingsSandbox test;
    QVERIFY(socketFile() != technicianSocket);
    RunningQuorix own(test, {dataFile("full_crlf.qxc")});
    QTRY_COMPARE_WITH_TIMEOUT(newestRecent(), dataFile("full_crlf.qxc"), ProgramMs);
    QVERIFY(own.running());
    QVERIFY(window.running());
}

// Where the socket sits in a shared temporary folder, a socket another user put at its name is
// handed nothing: not the file's name, and no reason for this program to end.
void TestSingleInstance::anotherUsersSocketGetsNothing()
{
    if (::geteuid() != 0)
        QSKIP("giving the socket to another user needs root");
    SettingsSandbox sandbox;
    QLocalServer stranger;
    QVERIFY(stranger.listen(socketFile()));
    QVERIFY(::chown(QFile::encodeName(socketFile()).constData(), 4242, 4242) == 0);

    QVERIFY(!InstanceChannel::send(SingleInstance::channelName(), "quorix-start\n"));
    QVERIFY(!stranger.waitForNewConnection(200));
}

QTEST_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
