// The command line's words for the causes a real device is hard to bring about: several
// holders, a holder with a strange name, other groups, a port open already, a system error.
#include "exchange_failure_words.h"
#include "open_failure_words.h"

#include <QTest>

// Each data row gives a cause with the facts gathered around it; the test slots build
// OpenFailureFacts or an ExchangeRecord from the row and compare the exact words returned.
class TestFailureWords : public QObject {
    Q_OBJECT
private slots:
    void openFailure_data();
    void openFailure();
    void openFailureFollowsTheFacts_data();
    void openFailureFollowsTheFacts();
    void exchangeFailure_data();
    void exchangeFailure();
};

void TestFailureWords::openFailure_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<int>("cause");
    QTest::addColumn<QStringList>("holders");  // program names; processes 12, 13, ...
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("words");
    // Where the port name differs from the device path, the expected words start with the path and
    // a colon; where the port is named by its path, no prefix appears.
    const QString path = "/dev/ttyUSB0";
    // With no failure, the words are empty.
    QTest::newRow("nothing failed") << "COM4" << int(PortError::None) << QStringList() << ""
                                    << "";
    // Holders are listed as name and process number, joined with "and", and the advice switches to
    // "them".
    QTest::newRow("two holders")
        << "COM4" << int(PortError::Busy) << QStringList{"cat", "minicom"} << ""
        << "/dev/ttyUSB0: in use by cat, process 12 and minicom, process 13 (close them and try "
           "again)";
    // Control bytes in a holder's name come out in \x form with uppercase hex, as in VisibleBytes.
    QTest::newRow("holder named with an escape sequence")
        << path << int(PortError::Busy) << QStringList{"\x1b]0;x\x07"} << ""
        << "in use by \\x1B]0;x\\x07, process 12 (close it and try again)";
    // An empty program name is given as "a program".
    QTest::newRow("holder without a name")
        << path << int(PortError::Busy) << QStringList{""} << ""
        << "in use by a program, process 12 (close it and try again)";
    // For the group uucp, the advice is to ask the administrator and to name the group, with no
    // command to add oneself.
    QTest::newRow("no permission, group uucp")
        << path << int(PortError::PermissionDenied) << QStringList() << "uucp"
        << "permission denied (ask the administrator for read and write access; it belongs to "
           "the group uucp)";
    QTest::newRow("no permission, no group")
        << "COM4" << int(PortError::PermissionDenied) << QStringList() << ""
        << "/dev/ttyUSB0: permission denied (ask the administrator for read and write access to "
           "it)";
    QTest::newRow("open here already") << path << int(PortError::AlreadyOpen) << QStringList()
                                       << "" << "open already in this program";
    // The system message from failure is quoted after "cannot be opened:".
    QTest::newRow("other system error")
        << "COM4" << int(PortError::SystemResource) << QStringList() << ""
        << "/dev/ttyUSB0: cannot be opened: Cannot allocate memory";
}

void TestFailureWords::openFailure()
{
    QFETCH(QString, port);
    QFETCH(int, cause);
    QFETCH(QStringList, holders);
    QFETCH(QString, group);
    QFETCH(QString, words);
    OpenFailureFacts facts;
    facts.portName = port.toStdString();
    facts.devicePath = "/dev/ttyUSB0";
    // Cause, a number, the system message and an empty holder list; the holders are filled in
    // below.
    facts.failure = {PortError(cause), 12, "Cannot allocate memory", {}};
    std::vector<PortHolder>& found = facts.failure.holders;
    for (const QString& program : holders)
        found.push_back({12 + int(found.size()), program.toStdString()});
    facts.group = group.toStdString();
    facts.userName = "alice";
    QCOMPARE(QString::fromStdString(OpenFailureWords(facts)), words);
}

// The user's groups and the system's own words, as a system gathers them.
void TestFailureWords::openFailureFollowsTheFacts_data()
{
    QTest::addColumn<int>("cause");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QStringList>("accountGroups");
    QTest::addColumn<QStringList>("sessionGroups");
    QTest::addColumn<QString>("systemWords");
    QTest::addColumn<QString>("words");
    // Shared by the three dialout rows, which differ only in group membership.
    const int denied = int(PortError::PermissionDenied);
    // The user is in dialout in neither list, so the words give the command to join the group.
    QTest::newRow("not in dialout") << denied << "dialout" << QStringList{"alice"}
                                    << QStringList{"alice"} << ""
                                    << "permission denied (add yourself to the group dialout: "
                                       "sudo adduser alice dialout, then log out and in again)";
    // Membership in the account's groups but not the session's means the user needs to log in
    // again.
    QTest::newRow("added to dialout since the login")
        << denied << "dialout" << QStringList{"alice", "dialout"} << QStringList{"alice"} << ""
        << "permission denied (you were added to the group dialout after you logged in: log out "
           "and in again)";
    // Already in dialout in both lists, yet denied, the advice falls back to the administrator.
    QTest::newRow("in dialout, still denied")
        << denied << "dialout" << QStringList{"dialout"} << QStringList{"dialout"} << ""
        << "permission denied (ask the administrator for read and write access; it belongs to "
           "the group dialout)";
    // Busy with no holders found reads "another program", and the system's words come with the
    // number from failure as "error 5".
    QTest::newRow("in use, with the system's words")
        << int(PortError::Busy) << "" << QStringList() << QStringList() << "Access is denied"
        << "in use by another program (close it and try again; the system says: Access is "
           "denied, error 5)";
    QTest::newRow("open here already, with the system's words")
        << int(PortError::AlreadyOpen) << "" << QStringList() << QStringList()
        << "Access is denied"
        << "open already in this program (the system says: Access is denied, error 5)";
    // The same message is given both in failure and in facts.systemWords, yet the expected words
    // hold it only once.
    QTest::newRow("other, the system's words told once")
        << int(PortError::Other) << "" << QStringList() << QStringList()
        << "The device is not connected" << "cannot be opened: The device is not connected";
}

void TestFailureWords::openFailureFollowsTheFacts()
{
    QFETCH(int, cause);
    QFETCH(QString, group);
    QFETCH(QStringList, accountGroups);
    QFETCH(QStringList, sessionGroups);
    QFETCH(QString, systemWords);
    QFETCH(QString, words);
    OpenFailureFacts facts;
    facts.portName = "COM4";
    // This path always differs from COM4, so every expected text gets the path prefix added at the
    // compare.
    facts.devicePath = "\\\\.\\COM4";
    facts.failure = {PortError(cause), 5, systemWords.toStdString(), {}};
    facts.group = group.toStdString();
    facts.userName = "alice";
    for (const QString& name : accountGroups)
        facts.accountGroups.push_back(name.toStdString());
    for (const QString& name : sessionGroups)
        facts.sessionGroups.push_back(name.toStdString());
    facts.systemWords = systemWords.toStdString();
    QCOMPARE(QString::fromStdString(OpenFailureWords(facts)), "\\\\.\\COM4: " + words);
}

void TestFailureWords::exchangeFailure_data()
{
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("words");
    using Outcome = ExchangeRecord::Outcome;
    // The ESC byte in the sent command is shown escaped as \x1B inside the quotes.
    QTest::newRow("no answer") << int(Outcome::TimedOut)
                               << "no answer to \"st 1 \\x1B[2J\" within 1000 ms, nothing more "
                                  "sent (check that the device is switched on and connected, "
                                  "then try again)";
    QTest::newRow("device gone") << int(Outcome::DeviceGone)
                                 << "the device went away during \"st 1 \\x1B[2J\", nothing more "
                                    "sent (plug it in again, then try again)";
    // A command that was answered yields no failure words.
    QTest::newRow("answered") << int(Outcome::Answered) << "";
    // An open failure yields nothing here; its words come from OpenFailureWords with the facts.
    QTest::newRow("open failed: worded with its facts") << int(Outcome::OpenFailed) << "";
}

void TestFailureWords::exchangeFailure()
{
    QFETCH(int, outcome);
    QFETCH(QString, words);
    ExchangeRecord record;
    record.outcome = ExchangeRecord::Outcome(outcome);
    // Only outcome and sent are set, so the words depend on nothing else in the record.
    record.sent = "st 1 \x1b[2J";
    QCOMPARE(QString::fromStdString(ExchangeFailureWords(record)), words);
}

QTEST_GUILESS_MAIN(TestFailureWords)
#include "tst_failurewords.moc"
