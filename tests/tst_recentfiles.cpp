#include "recent_files.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QTest>

class TestRecentFiles : public QObject {
    Q_OBJECT
private slots:
    void withFirst_data();
    void withFirst();
    void storedBesideWhatAPersonWrote();
    void damagedListReadsAsWhatCanBeUsed_data();
    void damagedListReadsAsWhatCanBeUsed();
    void nameTheFileCannotHoldIsLeftOut();
    void unwritableStoreKeepsTheProgramGoing();
};

namespace {

QStringList names(std::initializer_list<const char*> list)
{
    QStringList result;
    for (const char* name : list)
        result << QString::fromUtf8(name);
    return result;
}

QStringList numbered(int first, int last)
{
    QStringList result;
    for (int n = first; n <= last; ++n)
        result << QStringLiteral("/f/%1.qxc").arg(n);
    return result;
}

}  // namespace

void TestRecentFiles::withFirst_data()
{
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("into an empty list") << QStringList() << "/a/x.qxc" << names({"/a/x.qxc"});
    QTest::newRow("new name goes first")
        << names({"/a/x.qxc", "/a/y.qxc"}) << "/a/z.qxc"
        << names({"/a/z.qxc", "/a/x.qxc", "/a/y.qxc"});
    QTest::newRow("known name moves to the front, not twice")
        << names({"/a/x.qxc", "/a/y.qxc", "/a/z.qxc"}) << "/a/z.qxc"
        << names({"/a/z.qxc", "/a/x.qxc", "/a/y.qxc"});
    QTest::newRow("same file spelled otherwise")
        << names({"/a/x.qxc", "/a/y.qxc"}) << "/a/b/../y.qxc"
        << names({"/a/y.qxc", "/a/x.qxc"});
    // This system's file names differ by case (the tests run on Linux only).
    QTest::newRow("name differing only in case is another file")
        << names({"/a/x.qxc"}) << "/a/X.qxc" << names({"/a/X.qxc", "/a/x.qxc"});
    QTest::newRow("ninth pushes the oldest out") << numbered(1, 8) << "/f/9.qxc"
                                                 << QStringList{"/f/9.qxc"} + numbered(1, 7);
    QTest::newRow("relative name made absolute")
        << QStringList() << "rel.qxc" << QStringList{QDir::current().filePath("rel.qxc")};
}

void TestRecentFiles::withFirst()
{
    QFETCH(QStringList, list);
    QFETCH(QString, name);
    QFETCH(QStringList, expected);
    QCOMPARE(recent::WithFirst(list, name), expected);
}

void TestRecentFiles::storedBesideWhatAPersonWrote()
{
    SettingsSandbox sandbox;
    const QByteArray written = "; my adapters\r\n[General]\r\nCOM=3\r\n\r\n[Ports]\r\n"
                               "COM3=/dev/ttyUSB1 ; the grey one\r\n\r\n"
                               "[RecentFiles]\r\n; kept by hand\r\nFile1=/old/one.qxc\r\n"
                               "File5=/old/five.qxc\r\n\r\n[Workshop]\r\nbench=2\r\n";
    QVERIFY(sandbox.writeSettingsFile(written));

    recent::Add(QStringLiteral("/new/ä b.qxc"));
    QCOMPARE(recent::Load(), names({"/new/ä b.qxc", "/old/one.qxc", "/old/five.qxc"}));
    recent::Remove(QStringLiteral("/old/one.qxc"));

    QCOMPARE(sandbox.readSettingsFile(),
             QByteArray("; my adapters\r\n[General]\r\nCOM=3\r\n\r\n[Ports]\r\n"
                        "COM3=/dev/ttyUSB1 ; the grey one\r\n\r\n"
                        "[RecentFiles]\r\n; kept by hand\r\nFile1=/new/\xc3\xa4 b.qxc\r\n"
                        "File2=/old/five.qxc\r\n\r\n[Workshop]\r\nbench=2\r\n"));
}

void TestRecentFiles::damagedListReadsAsWhatCanBeUsed_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("no file") << QByteArray() << QStringList();
    QTest::newRow("no group") << QByteArray("[General]\nCOM=2\n") << QStringList();
    QTest::newRow("gaps, blanks, repeats, other keys, any case")
        << QByteArray("[recentfiles]\nfile2=/b.qxc\nFile3=\nFILE4=/b.qxc\nbogus=/c.qxc\n"
                      "File6 = /d.qxc \nFile7\n")
        << names({"/b.qxc", "/d.qxc"});
    QTest::newRow("beyond eight not read")
        << QByteArray("[RecentFiles]\nFile8=/h.qxc\nFile9=/i.qxc\n") << names({"/h.qxc"});
    QTest::newRow("bytes of no name") << QByteArray("[RecentFiles]\nFile1=/\xff\x01.qxc\n")
                                      << QStringList{QString::fromUtf8("/\xef\xbf\xbd\x01.qxc")};
    QTest::newRow("duplicate group read as one")
        << QByteArray("[RecentFiles]\nFile1=/a.qxc\n[RecentFiles]\nFile2=/b.qxc\n")
        << names({"/a.qxc", "/b.qxc"});
}

void TestRecentFiles::damagedListReadsAsWhatCanBeUsed()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, expected);
    SettingsSandbox sandbox;
    if (!file.isEmpty())
        QVERIFY(sandbox.writeSettingsFile(file));
    QCOMPARE(recent::Load(), expected);
    // A change writes a clean list over it.
    recent::Add(QStringLiteral("/z.qxc"));
    QCOMPARE(recent::Load(), recent::WithFirst(expected, QStringLiteral("/z.qxc")));
}

void TestRecentFiles::nameTheFileCannotHoldIsLeftOut()
{
    SettingsSandbox sandbox;
    recent::Add(QStringLiteral("/a.qxc"));
    QVERIFY(recent::Store(names({"/line\nbreak.qxc", "/a.qxc", "/ends in blank.qxc "})));
    QCOMPARE(recent::Load(), names({"/a.qxc"}));
}

void TestRecentFiles::unwritableStoreKeepsTheProgramGoing()
{
    SettingsSandbox sandbox;
    // The settings folder is a file: nothing can be written, nothing is read.
    QFile blocker(sandbox.configHome() + QStringLiteral("/Hallestad"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QVERIFY(!recent::Store(names({"/a.qxc"})));
    recent::Add(QStringLiteral("/b.qxc"));
    QCOMPARE(recent::Load(), QStringList());
}

QTEST_GUILESS_MAIN(TestRecentFiles)
#include "tst_recentfiles.moc"
