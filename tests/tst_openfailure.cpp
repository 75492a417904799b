/*
 * Checks the open-failure message both end to end and piece by piece. openFailureMessage opens a
 * QuorixComm on a COM number that ScopedComMapping has pointed at a scratch path or a simulated
 * device, and returns the one message ShowOpenError recorded. Other tests build OpenFailureFacts
 * by hand and compare ExplainOpenFailure's paragraph exactly, or call GatherOpenFailure and
 * OpenFailureMessage directly. Every expected COM text is specifiedText, a blank CRLF line, then
 * the cause paragraph. init gives each test a new scratch machine, settings sandbox and simulated
 * device, and cleanup destroys them after it.
 */
#include "cat_holder.h"
#include "com_port.h"
#include "open_failure.h"
#include "open_failure_words.h"
#include "quorix_comm.h"
#include "scratch_machine.h"
#include "test_support.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <optional>

// Why a port would not open, as the open-failure message tells it: the specified text word for
// word, then a paragraph with the device path and the cause. Real files, real pseudo-terminals
// and real processes holding them.
class TestOpenFailure : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls init before and cleanup after every test function, and once per data row for
    // data-driven tests, so each row starts from new fixtures.
    void init();
    void cleanup();
    void causeParagraph_data();
    void causeParagraph();
    void messageNamesThePortAsChosen_data();
    void messageNamesThePortAsChosen();
    void heldWithoutLockIsRefused();
    void permissionDenied();
    void explainsEveryCause_data();
    void explainsEveryCause();
    void adviceFollowsTheUsersGroups_data();
    void adviceFollowsTheUsersGroups();
    void systemWordsBesideTheCause_data();
    void systemWordsBesideTheCause();
    void lockedPortNamesTheHolderTheOpenFound();
    void adapterTakenNamesItsTaker();
    void modemManagerProbeAdvised();

private:
    // Opens COMn as the device controls do and returns the message they would show.
    std::string openFailureMessage(int comNumber);

    // Rebuilt by init for every test and row. machine->dev() is the directory where scratch nodes
    // and links are made, and device supplies a device path that opens.
    std::unique_ptr<ScratchMachine> machine;
    std::unique_ptr<SettingsSandbox> settings;
    std::unique_ptr<SimDevice> device;
};

namespace {

// The fixed first part of every failure message for a COM port, with CRLF line ends. For example,
// 2 gives "Couldn't open COM2." and the two lines about the possible causes. Callers append "\r\n"
// and the cause paragraph to it.
std::string specifiedText(int comNumber)
{
    return "Couldn't open COM" + std::to_string(comNumber)
        + ".\r\n\r\nEither the serial interface is not available or\r\n"
          "it is used by another Windows application.\r\n";
}

}  // namespace

void TestOpenFailure::init()
{
    machine = std::make_unique<ScratchMachine>();
    settings = std::make_unique<SettingsSandbox>();
    device = std::make_unique<SimDevice>();
    // The && stops at the first failure, so device->start() runs only once the machine and sandbox
    // are valid. A failure here skips the test body.
    QVERIFY(machine->isValid() && settings->isValid() && device->start());
}

void TestOpenFailure::cleanup()
{
    // Released in the reverse of the order in which init made them.
    device.reset();
    settings.reset();
    machine.reset();
}

// The COM number is 1-based but QuorixComm takes a 0-based index, so COM2 becomes 1. A port that
// opens is closed again and reported as "opened". Otherwise the recorded message is returned. "no
// message" stands for zero messages and also for more than one, so a duplicate message fails the
// comparison just as a missing one does.
std::string TestOpenFailure::openFailureMessage(int comNumber)
{
    RecordingMessages messages;
    QuorixComm comm(comNumber - 1, messages);
    comm.SetPort(comNumber - 1);
    if (comm.Open()) {
        comm.Close();
        return "opened";
    }
    comm.ShowOpenError(comNumber - 1, OpenFailureMessage);
    return messages.count() == 1 ? messages.last().text : "no message";
}

// Each row maps COM2 to a different kind of path, or leaves it unmapped. $DEV and $PATH are filled
// in by causeParagraph, because the scratch directory is known only once the machine exists.
void TestOpenFailure::causeParagraph_data()
{
    QTest::addColumn<QString>("mappedTo");  // $DEV: the scratch devices; empty: not mapped
    QTest::addColumn<QString>("paragraph");  // $PATH: the device mapped
    QTest::newRow("not mapped")
        << "" << "COM2 stands for no device: no serial device is present for it.\r\n"
                 "Plug the adapter in, or assign a device to COM2 on the Properties page.\r\n";
    QTest::newRow("missing path")
        << "$DEV/ttyUSB3" << "COM2 is $PATH, which is not present.\r\n"
                             "Plug the adapter in, or assign another device to COM2 on the "
                             "Properties page.\r\n";
    // A dangling symbolic link gets the same words as a missing path: its target resolves to
    // $DEV/ttyUSB3, which no row creates.
    QTest::newRow("link to an unplugged adapter")
        << "$DEV/serial/by-id/usb-gone" << "COM2 is $PATH, which is not present.\r\n"
                                           "Plug the adapter in, or assign another device to "
                                           "COM2 on the Properties page.\r\n";
    QTest::newRow("regular file")
        << "$DEV/notes.txt" << "COM2 is $PATH, which is not a serial device.\r\n"
                               "Assign a serial device to COM2 on the Properties page.\r\n";
    // This is the directory that holds the by-id link made in causeParagraph. A directory gets the
    // same words as a regular file.
    QTest::newRow("folder")
        << "$DEV/serial" << "COM2 is $PATH, which is not a serial device.\r\n"
                            "Assign a serial device to COM2 on the Properties page.\r\n";
}

void TestOpenFailure::causeParagraph()
{
    QFETCH(QString, mappedTo);
    QFETCH(QString, paragraph);
    // Both nodes are made for every row, so notes.txt and the link exist whatever the row maps,
    // while ttyUSB3 never does.
    QVERIFY(machine->addNode("notes.txt"));
    QVERIFY(machine->addLink("serial/by-id/usb-gone", "../../ttyUSB3"));
    const QString path = QString(mappedTo).replace("$DEV", machine->dev());
    // Stays empty for the unmapped row, so COM2 gets no mapping at all. The optional holds the
    // mapping only for this row.
    std::optional<ScopedComMapping> mapping;
    if (!path.isEmpty())
        mapping.emplace(2, path.toStdString());
    // $PATH becomes the full scratch path, so the message must name the mapped path as given. The
    // link row therefore expects the link's own path, not its target.
    QCOMPARE(openFailureMessage(2),
             specifiedText(2) + "\r\n" + paragraph.replace("$PATH", path).toStdString());
}

// The one message for the window and the command line: a COM name gets the specified words and
// the paragraph only when that port is the one that failed; a device path names itself.
void TestOpenFailure::messageNamesThePortAsChosen_data()
{
    // The test maps COM2 to a missing path and COM4 to the simulated device. The rows cover the
    // COM that failed, a different COM, a raw device path and a COM that opened.
    QTest::addColumn<QString>("tried");  // the port opened: COM2, or $DEV/... by its path
    QTest::addColumn<QString>("shown");  // the port the message is for
    QTest::addColumn<QString>("text");   // $DEV: the scratch devices
    // Shared by the COM row and the path row, which differ only in the words before and after it.
    const QString notPresent = "is $DEV/ttyUSB3, which is not present.\r\n"
                               "Plug the adapter in, or ";
    QTest::newRow("COM name that failed")
        << "COM2" << "COM2"
        << QString::fromStdString(specifiedText(2)) + "\r\nCOM2 " + notPresent
               + "assign another device to COM2 on the Properties page.\r\n";
    // The message is asked for COM3 while COM2 is the port that failed, so only the fixed text
    // comes back, with no cause paragraph.
    QTest::newRow("COM name of another port")
        << "COM2" << "COM3" << QString::fromStdString(specifiedText(3));
    // A path port gets its own heading and "The port is", with neither the Windows sentence nor
    // the Properties page.
    QTest::newRow("device path, as the command line names it")
        << "$DEV/ttyUSB3" << "$DEV/ttyUSB3"
        << "Couldn't open $DEV/ttyUSB3.\r\n\r\nThe port " + notPresent
               + "name another device.\r\n";
    // COM4 opens, so there is nothing to explain and only the fixed text remains.
    QTest::newRow("COM name that opened") << "COM4" << "COM4"
                                          << QString::fromStdString(specifiedText(4));
}

void TestOpenFailure::messageNamesThePortAsChosen()
{
    QFETCH(QString, tried);
    QFETCH(QString, shown);
    QFETCH(QString, text);
    // Replaces $DEV in a row's text with the scratch directory. The name is taken by value, so
    // replace changes a copy.
    const auto scratch = [this](QString name) {
        return name.replace("$DEV", machine->dev()).toStdString();
    };
    ScopedComMapping missing(2, scratch("$DEV/ttyUSB3"));
    ScopedComMapping present(4, device->devicePath());
    RecordingMessages messages;
    // Constructed with index 0. The port actually tried is set below, either by path or by number.
    QuorixComm comm(0, messages);
    // fromText decides from the text whether the port is a device path or a COM name. A COM number
    // is turned into the 0-based index that SetPort takes.
    const ComPort triedPort = ComPort::fromText(scratch(tried));
    if (triedPort.isDevicePath())
        comm.SetDevicePath(triedPort.text());
    else
        comm.SetPort(triedPort.number() - 1);
    // Open runs for every row. The port that opened is closed again, leaving only the comm's last
    // open result for OpenFailureMessage to read.
    if (comm.Open())
        comm.Close();
    // Built from the port shown and the comm, without ShowOpenError. The checks below also fix the
    // title, the error icon and the single Ok button.
    const UserMessage message = OpenFailureMessage(ComPort::fromText(scratch(shown)), comm);
    QCOMPARE(message.text, scratch(text));
    QCOMPARE(message.title, std::string("Quorix Error"));
    QVERIFY(message.icon == MessageIcon::Error);
    QVERIFY(message.buttons == MessageButtons::Ok);
}

// cat keeps the device open without taking a lock, and the open must still refuse it, naming cat
// and its pid. holding() is checked first so that the open cannot run before cat has the device.
void TestOpenFailure::heldWithoutLockIsRefused()
{
    ScopedComMapping mapping(2, device->devicePath());
    CatHolder cat(device->devicePath());
    QVERIFY(cat.holding());
    QCOMPARE(openFailureMessage(2),
             specifiedText(2) + "\r\nCOM2 is " + device->devicePath() + ", which is in use by cat "
                 + "(process " + std::to_string(cat.pid())
                 + ").\r\nClose that program and try again.\r\n");
    QCOMPARE(device->receivedBytes(), std::string());  // nothing went to the line

    // Once cat has stopped, the same mapping opens, so the refusal came from cat alone.
    cat.stop();
    QCOMPARE(openFailureMessage(2), std::string("opened"));  // free again
}

// Runs in one of three ways. As root with QUORIX_TEST_UNREADABLE unset, it gives the device to
// root:dialout with mode 0660 and reruns just this test as the user nobody, passing the path in
// that variable. That child meets the denial and checks the full text, including the dialout
// advice for nobody. As an ordinary user, the test takes every permission away from its own device
// and checks only the start of the message.
void TestOpenFailure::permissionDenied()
{
    const QByteArray child = qgetenv("QUORIX_TEST_UNREADABLE");
    if (geteuid() == 0 && child.isEmpty()) {
        // Root opens everything: the device is taken away from an ordinary user instead.
        const std::string path = device->devicePath();
        const group* dialout = getgrnam("dialout");
        const passwd* nobody = getpwnam("nobody");
        if (!dialout || !nobody)
            QSKIP("needs the group dialout and the user nobody");
        // Owner root and mode 0660 leave read and write to members of dialout only. nobody is not
        // such a member once its groups are cleared.
        QVERIFY(chown(path.c_str(), 0, dialout->gr_gid) == 0 && chmod(path.c_str(), 0660) == 0);
        QProcess run;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QUORIX_TEST_UNREADABLE", QString::fromStdString(path));
        run.setProcessEnvironment(environment);
        run.setProcessChannelMode(QProcess::MergedChannels);
        // setpriv switches the real and effective user and group, then runs this test binary with
        // the one test name as argument, so the child runs only permissionDenied.
        run.start("setpriv", {"--reuid=nobody", "--regid=" + QString::number(nobody->pw_gid),
                              "--clear-groups", QCoreApplication::applicationFilePath(),
                              "permissionDenied"});
        QVERIFY(run.waitForFinished(30000));
        // The child's merged output becomes the failure text, so a failure in the child can be
        // read in the parent's log.
        QVERIFY2(run.exitCode() == 0, run.readAll().constData());
        return;
    }
    std::string path = child.toStdString();
    if (path.empty()) {
        path = device->devicePath();  // an ordinary user takes the right away from themself
        // Mode 0 removes the owner's read and write as well, so the test's own open is denied.
        QVERIFY(chmod(path.c_str(), 0) == 0);
    }
    ScopedComMapping mapping(2, path);
    const std::string message = openFailureMessage(2);
    const std::string denied = "\r\nCOM2 is " + path + ", which you may not open (permission "
                                                       "denied).\r\n";
    // rfind at position 0 is a starts-with test. The advice after the cause depends on the
    // device's group, which this branch does not control.
    QVERIFY2(message.rfind(specifiedText(2) + denied, 0) == 0, message.c_str());
    // Only the child knows that the device is in group dialout and that the user is nobody, so
    // only the child compares the advice word for word.
    if (!child.isEmpty()) {
        const std::string fix = "To allow it, add yourself to the group dialout:\r\n"
                                "    sudo adduser nobody dialout\r\n"
                                "then log out and log in again.\r\n";
        QCOMPARE(message, specifiedText(2) + denied + fix);
    }
}

// Rows give ExplainOpenFailure a cause and the extras that shape its paragraph: holder pids (named
// p<pid> by the test), the device's group and the system text. The user is always alice and the
// device is always /dev/ttyUSB0.
void TestOpenFailure::explainsEveryCause_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<int>("cause");
    QTest::addColumn<QString>("systemText");
    QTest::addColumn<QList<int>>("pids");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("paragraph");
    const QString path = "/dev/ttyUSB0";
    // With no failure the paragraph is empty.
    QTest::newRow("nothing failed") << "COM4" << int(PortError::None) << "" << QList<int>() << ""
                                    << "";
    // COM0 stands for no port selected.
    QTest::newRow("no port selected")
        << "COM0" << int(PortError::Unmapped) << "" << QList<int>() << ""
        << "No COM port is selected: choose one on the Properties page.\r\n";
    // A Busy cause with no holders found falls back to "another program", with no name.
    QTest::newRow("in use, nobody known")
        << "COM4" << int(PortError::Busy) << "" << QList<int>() << ""
        << "COM4 is /dev/ttyUSB0, which another program is using.\r\n"
           "Close that program and try again.\r\n";
    // Holders are listed in the given order, separated by commas. For example, pids 12 and 34 give
    // "p12 (process 12), p34 (process 34)".
    QTest::newRow("in use by two")
        << "COM4" << int(PortError::Busy) << "" << QList<int>{12, 34} << ""
        << "COM4 is /dev/ttyUSB0, which is in use by p12 (process 12), p34 (process 34).\r\n"
           "Close that program and try again.\r\n";
    QTest::newRow("open here already")
        << "COM4" << int(PortError::AlreadyOpen) << "" << QList<int>() << ""
        << "COM4 is /dev/ttyUSB0, which this program has open already.\r\n";
    // This cause quotes the system text inside its own sentence and adds no advice.
    QTest::newRow("other system error")
        << "COM4" << int(PortError::SystemResource) << "Cannot allocate memory" << QList<int>()
        << "" << "COM4 is /dev/ttyUSB0, which could not be opened: Cannot allocate memory.\r\n";
    QTest::newRow("no permission, group dialout")
        << "COM4" << int(PortError::PermissionDenied) << "" << QList<int>() << "dialout"
        << "COM4 is /dev/ttyUSB0, which you may not open (permission denied).\r\n"
           "To allow it, add yourself to the group dialout:\r\n"
           "    sudo adduser alice dialout\r\nthen log out and log in again.\r\n";
    // A port named by its device path: the same causes, the same fixes.
    QTest::newRow("path not present")
        << path << int(PortError::NotPresent) << "" << QList<int>() << ""
        << "The port is /dev/ttyUSB0, which is not present.\r\n"
           "Plug the adapter in, or name another device.\r\n";
    QTest::newRow("path in use")
        << path << int(PortError::Busy) << "" << QList<int>{12} << ""
        << "The port is /dev/ttyUSB0, which is in use by p12 (process 12).\r\n"
           "Close that program and try again.\r\n";
    QTest::newRow("path, no permission, group dialout")
        << path << int(PortError::PermissionDenied) << "" << QList<int>() << "dialout"
        << "The port is /dev/ttyUSB0, which you may not open (permission denied).\r\n"
           "To allow it, add yourself to the group dialout:\r\n"
           "    sudo adduser alice dialout\r\nthen log out and log in again.\r\n";
    // With uucp and no groups known, the advice is to ask the administrator and name the group,
    // instead of the adduser command given for dialout.
    QTest::newRow("path, no permission, group uucp")
        << path << int(PortError::PermissionDenied) << "" << QList<int>() << "uucp"
        << "The port is /dev/ttyUSB0, which you may not open (permission denied).\r\n"
           "Ask the administrator for read and write access to it (group uucp).\r\n";
    // With no group known, the administrator advice names no group.
    QTest::newRow("path, no permission, no group")
        << path << int(PortError::PermissionDenied) << "" << QList<int>() << ""
        << "The port is /dev/ttyUSB0, which you may not open (permission denied).\r\n"
           "Ask the administrator for read and write access to it.\r\n";
    QTest::newRow("path not a serial device")
        << path << int(PortError::NotSerialDevice) << "" << QList<int>() << ""
        << "The port is /dev/ttyUSB0, which is not a serial device.\r\n"
           "Name a serial device instead.\r\n";
}

void TestOpenFailure::explainsEveryCause()
{
    QFETCH(QString, port);
    QFETCH(int, cause);
    QFETCH(QString, systemText);
    QFETCH(QList<int>, pids);
    QFETCH(QString, group);
    QFETCH(QString, paragraph);
    OpenFailureFacts facts;
    facts.portName = port.toStdString();
    facts.devicePath = "/dev/ttyUSB0";
    // Aggregate order is cause, system code, system text, holders. facts.systemWords stays empty
    // in this test.
    facts.failure = {PortError(cause), 0, systemText.toStdString(), {}};
    for (int pid : pids)
        facts.failure.holders.push_back({pid, "p" + std::to_string(pid)});
    facts.group = group.toStdString();
    facts.userName = "alice";
    QCOMPARE(QString::fromStdString(ExplainOpenFailure(facts)), paragraph);
}

// accountGroups and sessionGroups are compared with the device's group to choose the advice after
// the denial.
void TestOpenFailure::adviceFollowsTheUsersGroups_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QStringList>("accountGroups");
    QTest::addColumn<QStringList>("sessionGroups");
    QTest::addColumn<QString>("advice");
    const QString addYourself = "To allow it, add yourself to the group dialout:\r\n"
                                "    sudo adduser alice dialout\r\n"
                                "then log out and log in again.\r\n";
    QTest::newRow("not in the group") << "dialout" << QStringList{"alice"}
                                      << QStringList{"alice"} << addYourself;
    // The user is in the group by account but not in the session, so the advice is only to log in
    // again.
    QTest::newRow("added since the login")
        << "dialout" << QStringList{"alice", "dialout"} << QStringList{"alice"}
        << "You were added to the group dialout after you logged in:\r\n"
           "log out and log in again.\r\n";
    QTest::newRow("added since the login, group uucp")
        << "uucp" << QStringList{"uucp"} << QStringList{}
        << "You were added to the group uucp after you logged in:\r\n"
           "log out and log in again.\r\n";
    // The user is in the group in both lists yet still denied, so the group itself lacks access
    // and only the administrator can help.
    QTest::newRow("in the group, the group may not open it")
        << "dialout" << QStringList{"dialout"} << QStringList{"dialout"}
        << "Ask the administrator for read and write access to it (group dialout).\r\n";
    // With neither list known, the advice is the same as for a non-member.
    QTest::newRow("groups unknown") << "dialout" << QStringList{} << QStringList{}
                                    << addYourself;
}

void TestOpenFailure::adviceFollowsTheUsersGroups()
{
    QFETCH(QString, group);
    QFETCH(QStringList, accountGroups);
    QFETCH(QStringList, sessionGroups);
    QFETCH(QString, advice);
    OpenFailureFacts facts;
    facts.portName = "COM4";
    facts.devicePath = "/dev/ttyUSB0";
    facts.failure = {PortError::PermissionDenied, 13, "Permission denied", {}};
    facts.group = group.toStdString();
    facts.userName = "alice";
    for (const QString& name : accountGroups)
        facts.accountGroups.push_back(name.toStdString());
    for (const QString& name : sessionGroups)
        facts.sessionGroups.push_back(name.toStdString());
    // The cause sentence is the same in every row; only the advice after it changes.
    QCOMPARE(QString::fromStdString(ExplainOpenFailure(facts)),
             "COM4 is /dev/ttyUSB0, which you may not open (permission denied).\r\n" + advice);
}

// The device path is a Windows one: \\.\COM4 once the C++ escapes are read. Given words follow the
// cause and its advice as "The system says: <words> (error <code>)." A cause of Other already
// quotes them in its sentence, so they are not repeated. Empty words add nothing.
void TestOpenFailure::systemWordsBesideTheCause_data()
{
    QTest::addColumn<int>("cause");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("words");
    QTest::addColumn<QString>("paragraph");
    QTest::newRow("access denied read as in use")
        << int(PortError::Busy) << 5 << "Access is denied"
        << "COM4 is \\\\.\\COM4, which another program is using.\r\n"
           "Close that program and try again.\r\n"
           "The system says: Access is denied (error 5).\r\n";
    QTest::newRow("file not found")
        << int(PortError::NotPresent) << 2 << "The system cannot find the file specified"
        << "COM4 is \\\\.\\COM4, which is not present.\r\n"
           "Plug the adapter in, or assign another device to COM4 on the Properties page.\r\n"
           "The system says: The system cannot find the file specified (error 2).\r\n";
    QTest::newRow("a cause without words of its own: told once")
        << int(PortError::Other) << 1167 << "The device is not connected"
        << "COM4 is \\\\.\\COM4, which could not be opened: The device is not connected.\r\n";
    QTest::newRow("no words") << int(PortError::NotSerialDevice) << 1 << ""
                              << "COM4 is \\\\.\\COM4, which is not a serial device.\r\n"
                                 "Assign a serial device to COM4 on the Properties page.\r\n";
}

void TestOpenFailure::systemWordsBesideTheCause()
{
    QFETCH(int, cause);
    QFETCH(int, code);
    QFETCH(QString, words);
    QFETCH(QString, paragraph);
    OpenFailureFacts facts;
    facts.portName = "COM4";
    facts.devicePath = "\\\\.\\COM4";
    facts.failure = {PortError(cause), code, words.toStdString(), {}};
    // Here facts.systemWords is set as well; explainsEveryCause leaves it empty.
    facts.systemWords = words.toStdString();
    QCOMPARE(QString::fromStdString(ExplainOpenFailure(facts)), paragraph);
}

// A port another program has locked: the open looks for its holders once, and the message
// names what that look found, even when the holder has gone meanwhile (no second look).
void TestOpenFailure::lockedPortNamesTheHolderTheOpenFound()
{
    // flock takes an exclusive lock on the device, then runs sh. With --close the command does not
    // keep the locked descriptor, so the one holder is flock itself, whose pid is the QProcess's.
    // "locked" is printed only once the lock is held, and exec cat keeps it held until its input
    // closes.
    QProcess locker;
    locker.start("flock", {"--exclusive", "--close", QString::fromStdString(device->devicePath()),
                           "sh", "-c", "echo locked; exec cat"});
    // Waiting for the line keeps Open from running before the lock exists.
    QVERIFY(locker.waitForStarted() && locker.waitForReadyRead(10000));
    QCOMPARE(locker.readLine().trimmed(), QByteArray("locked"));
    ScopedComMapping mapping(2, device->devicePath());
    RecordingMessages messages;
    QuorixComm comm(1, messages);
    QVERIFY(!comm.Open());
    QCOMPARE(comm.lastFailure().cause, PortError::Busy);
    const int pid = int(locker.processId());
    // Closing the input ends cat and then flock, so the lock and its holder are gone before the
    // facts are gathered.
    locker.closeWriteChannel();
    QVERIFY(locker.waitForFinished(10000));

    // The process has exited by now, yet the holder must still be flock with the old pid.
    const OpenFailureFacts facts = GatherOpenFailure(comm);
    QCOMPARE(facts.failure.holders.size(), std::size_t(1));
    QCOMPARE(facts.failure.holders.front().pid, pid);
    QCOMPARE(facts.failure.holders.front().program, std::string("flock"));
    // Index 1 is COM2.
    comm.ShowOpenError(1, OpenFailureMessage);
    QCOMPARE(messages.last().text, specifiedText(2) + "\r\nCOM2 is " + device->devicePath()
                                       + ", which is in use by flock (process "
                                       + std::to_string(pid)
                                       + ").\r\nClose that program and try again.\r\n");
}

// Defines main, which runs every private slot. The two tests defined below are members declared in
// the class, so they run too.
QTEST_GUILESS_MAIN(TestOpenFailure)
// A CH340 plugged in whose serial device brltty took: the cause as before, then its taker.
void TestOpenFailure::adapterTakenNamesItsTaker()
{
    // The machine gets the USB adapter 1a86:7523 and a running process brltty, but no ttyUSB0
    // node, so the first paragraph is the usual "not present".
    QVERIFY(machine->addUsbSerial("1-4", "1a86:7523", "usbfs", {}));
    QVERIFY(machine->addProcess(4242, "brltty"));
    const std::string path = machine->dev("ttyUSB0").toStdString();
    ScopedComMapping mapping(2, path);
    // The pid 4242 does not appear: the second paragraph names the service, not the process.
    QCOMPARE(openFailureMessage(2),
             specifiedText(2) + "\r\nCOM2 is " + path + ", which is not present.\r\n"
                 "Plug the adapter in, or assign another device to COM2 on the Properties "
                 "page.\r\n\r\nThe USB serial adapter 1a86:7523 is plugged in but has no "
                 "serial device: the braille display service brltty has most likely taken "
                 "it.\r\nTo free it, run\r\n"
                 "    sudo systemctl mask brltty-udev.service brltty.service\r\n"
                 "then unplug the adapter and plug it in again (or remove the package "
                 "brltty).\r\n");
}

// ModemManager holding a new port is only probing it: the cause as before, then the wait.
void TestOpenFailure::modemManagerProbeAdvised()
{
    // Only the holder's program name differs between the two checks, so the probe paragraph
    // depends on the name ModemManager, not on the pid 512.
    OpenFailureFacts facts;
    facts.portName = "COM4";
    facts.devicePath = "/dev/ttyUSB0";
    facts.failure.cause = PortError::Busy;
    facts.failure.holders = {{512, "ModemManager"}};
    QCOMPARE(ExplainOpenFailure(facts),
             std::string("COM4 is /dev/ttyUSB0, which is in use by ModemManager (process 512).\r\n"
                         "Close that program and try again.\r\n\r\n"
                         "ModemManager probes every new serial port for about 10 s after it is "
                         "plugged in.\r\nWait a moment and try again. The quorix package's udev "
                         "rule keeps it away from the common adapters "
                         "(ID_MM_DEVICE_IGNORE).\r\n"));
    facts.failure.holders = {{512, "minicom"}};
    QCOMPARE(ExplainOpenFailure(facts),
             std::string("COM4 is /dev/ttyUSB0, which is in use by minicom (process 512).\r\n"
                         "Close that program and try again.\r\n"));
}

#include "tst_openfailure.moc"
