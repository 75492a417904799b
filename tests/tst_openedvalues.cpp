#include "opened_values.h"

#include "file_bytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestOpenedValues : public QObject {
    Q_OBJECT
private slots:
    void cycleShown_data();
    void cycleShown();
    void thresholdsAndFlags();
    void missingKeysKeepTheRecord();
    void holdsConfiguration_data();
    void holdsConfiguration();
    void fileNames_data();
    void fileNames();
};

void TestOpenedValues::cycleShown_data()
{
    QTest::addColumn<int>("cycle");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("shown");
    QTest::newRow("0 is none") << 0 << "30" << "-";
    QTest::newRow("an entry") << 45 << "-" << "45";
    QTest::newRow("1 picks 10") << 1 << "-" << "10";
    QTest::newRow("6 picks 60") << 6 << "-" << "60";
    QTest::newRow("7 keeps what was shown") << 7 << "30" << "30";
    QTest::newRow("100 keeps what was shown") << 100 << "-" << "-";
    QTest::newRow("negative keeps what was shown") << -5 << "15" << "15";
}

void TestOpenedValues::cycleShown()
{
    QFETCH(int, cycle);
    QFETCH(QString, before);
    QFETCH(QString, shown);
    ConfigRecord record;
    record.cycle = cycle;
    TransferValues pages;
    pages.cycleText = before.toStdString();

    QCOMPARE(QString::fromStdString(OpenedValues(record, pages).cycleText), shown);
}

void TestOpenedValues::thresholdsAndFlags()
{
    ConfigRecord record;
    record.threshold = {80.5, -0.004, 100, -100};
    record.errorEnabled = true;
    record.errorMemory = false;
    TransferValues pages;
    pages.errorMemory = true;

    const TransferValues values = OpenedValues(record, pages);

    QCOMPARE(values.thresholdText[Comparator1Upper], std::string("80.50"));
    QCOMPARE(values.thresholdText[Comparator1Lower], std::string("-0.00"));
    QCOMPARE(values.thresholdText[Comparator2Upper], std::string("100.00"));
    QCOMPARE(values.thresholdText[Comparator2Lower], std::string("-100.00"));
    QVERIFY(values.errorEnabled);
    QVERIFY(!values.errorMemory);
}

void TestOpenedValues::missingKeysKeepTheRecord()
{
    ConfigRecord before;
    before.threshold = {50, 10, 60, 20};
    before.receiverOffset = 9;

    const OpenedFile opened =
        OpenConfigFile(QUORIX_TEST_DATA "/error_15.qxc", before);

    QVERIFY(!opened.refusal);
    QCOMPARE(opened.record.threshold, before.threshold);
    QCOMPARE(opened.record.receiverOffset, 9);
    QCOMPARE(opened.record.cycle, 15);
    QVERIFY(!opened.record.errorEnabled);
}

void TestOpenedValues::holdsConfiguration_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("holds");
    QTest::newRow("one key") << QByteArray("[Calibration]\r\nReceiver=5\r\n") << true;
    QTest::newRow("a value of zero") << QByteArray("[Error]\nCycle=0\n") << true;
    QTest::newRow("a key without value") << QByteArray("[Error]\nCycle=\n") << false;
    QTest::newRow("a note") << QByteArray("This is a note.\nIt has no sections=none.\n") << false;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("a section without keys") << QByteArray("[Threshold 1 Upper]\n") << false;
    QTest::newRow("keys in the wrong case") << QByteArray("[Error]\nenabled=1\n") << false;
    QTest::newRow("keys of another section") << QByteArray("[Other]\nPercent=5\n") << false;
}

void TestOpenedValues::holdsConfiguration()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, holds);
    const OpenedFile opened = ReadConfigBytes("input", file.toStdString(), ConfigRecord{});
    QVERIFY(!opened.refusal);
    QCOMPARE(opened.holdsConfiguration(), holds);
}

void TestOpenedValues::fileNames_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("asTheWindowHasIt");
    QTest::addColumn<QString>("asGiven");
    QTest::newRow("existing, no extension") << "noext" << "noext.qxc" << "noext";
    QTest::newRow("missing, no extension") << "gone" << "gone.qxc" << "gone.qxc";
    QTest::newRow("an extension") << "plant.ini" << "plant.ini" << "plant.ini";
    QTest::newRow("a folder") << "sub" << "sub.qxc" << "sub";
    QTest::newRow("dots cleaned away") << "sub/../noext" << "noext.qxc" << "noext";
}

// The window adds ".qxc" to every name without extension; the command line takes a name as it
// stands when some file has it.
void TestOpenedValues::fileNames()
{
    QFETCH(QString, chosen);
    QFETCH(QString, asTheWindowHasIt);
    QFETCH(QString, asGiven);
    QTemporaryDir folder;
    QVERIFY(writeBytes(folder.filePath("noext"), "[Error]\nCycle=5\n"));
    QVERIFY(QDir(folder.path()).mkdir("sub"));
    const std::string name = QFile::encodeName(folder.filePath(chosen)).toStdString();

    QCOMPARE(QFile::decodeName(ConfigFileName(name).c_str()), folder.filePath(asTheWindowHasIt));
    QCOMPARE(QFile::decodeName(ExistingConfigFileName(name).c_str()), folder.filePath(asGiven));
}

QTEST_GUILESS_MAIN(TestOpenedValues)
#include "tst_openedvalues.moc"
