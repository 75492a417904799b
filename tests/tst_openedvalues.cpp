/*
 * Tests of the config readers: records and file bytes go through OpenedValues, ReadConfigBytes,
 * OpenConfigFile and the file-name functions, and the results are compared with expected texts,
 * flags and findings. Most slots are data-driven, running once per row that their _data partner
 * adds. WholeFile is the baseline file, withEntry changes one entry of it, and unreadOf turns what
 * UnreadKeys reports into "Section/Key" strings. The whole-file test also saves the record it read
 * and reads the saved bytes again.
 */
#include "opened_values.h"

#include "file_bytes.h"
#include "file_check.h"
#include "unread_keys.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// QtTest pairs each slot with the slot of the same name plus "_data" and runs it once per row
// added there.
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
    void unreadKeys_data();
    void unreadKeys();
    void wholeFilesReadEveryKey_data();
    void wholeFilesReadEveryKey();
    void unreadKeyFindings();
};

void TestOpenedValues::cycleShown_data()
{
    QTest::addColumn<int>("cycle");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("shown");
    // By these rows, 0 shows "-", 1 to 6 pick ten times the number, 45 shows as itself, and other
    // values such as 7, 100 or -5 keep the text already in pages.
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
    // Only cycle is set; pages carries what was shown before, which OpenedValues either keeps or
    // replaces.
    ConfigRecord record;
    record.cycle = cycle;
    TransferValues pages;
    pages.cycleText = before.toStdString();

    QCOMPARE(QString::fromStdString(OpenedValues(record, pages).cycleText), shown);
}

void TestOpenedValues::thresholdsAndFlags()
{
    ConfigRecord record;
    // Each threshold is expected with two decimals, so -0.004 becomes "-0.00" and keeps its sign.
    record.threshold = {80.5, -0.004, 100, -100};
    record.errorEnabled = true;
    record.errorMemory = false;
    // pages says true while the record says false; the expected false shows that the flag comes
    // from the record.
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

    // The expected values show that keys the file lacks keep the values of before, while the cycle
    // reads as 15.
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
    // Only a known section with a known key and a non-empty value counts. A value of 0 counts, an
    // empty value does not, and key names must match in case.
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
    // Every row is expected to open without refusal; holdsConfiguration alone tells them apart.
    const OpenedFile opened = ReadConfigBytes("input", file.toStdString(), ConfigRecord{});
    QVERIFY(!opened.refusal);
    QCOMPARE(opened.holdsConfiguration(), holds);
}

void TestOpenedValues::fileNames_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("asTheWindowHasIt");
    QTest::addColumn<QString>("asGiven");
    // The test writes a file "noext" and makes a folder "sub". So "noext" exists, "gone" does not,
    // and "sub" exists only as a folder, yet ExistingConfigFileName keeps "sub" as given.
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
    // QTemporaryDir removes the folder and everything in it when it goes out of scope.
    QTemporaryDir folder;
    QVERIFY(writeBytes(folder.filePath("noext"), "[Error]\nCycle=5\n"));
    QVERIFY(QDir(folder.path()).mkdir("sub"));
    // encodeName gives the name in the local 8-bit file-name encoding, which is what the
    // std::string functions take; decodeName turns their results back for comparison.
    const std::string name = QFile::encodeName(folder.filePath(chosen)).toStdString();

    QCOMPARE(QFile::decodeName(ConfigFileName(name).c_str()), folder.filePath(asTheWindowHasIt));
    QCOMPARE(QFile::decodeName(ExistingConfigFileName(name).c_str()), folder.filePath(asGiven));
}

namespace {

// Nine keys, each once, with CRLF line endings. The unreadKeys rows change one entry, so each
// expects only that key to be reported.
const QByteArray WholeFile = "[Threshold 1 Upper]\r\nPercent=80.50\r\n"
                             "[Threshold 1 Lower]\r\nPercent=10.00\r\n"
                             "[Threshold 2 Upper]\r\nPercent=60.00\r\n"
                             "[Threshold 2 Lower]\r\nPercent=-20.25\r\n"
                             "[Error]\r\nEnabled=1\r\nMemory=0\r\nCycle=30\r\n"
                             "[Calibration]\r\nReceiver=-12\r\nTransmitter=7\r\n";

// The whole file with one entry's text replaced.
QByteArray withEntry(const QByteArray& entry, const QByteArray& replacement)
{
    QByteArray file = WholeFile;
    const qsizetype at = file.indexOf(entry);
    // An entry that is not in WholeFile gives an empty array, which unreadKeys rejects, so a
    // misspelt row fails instead of silently testing the unchanged file.
    return at < 0 ? QByteArray() : file.replace(at, entry.size(), replacement);
}

// "Section/Key" for a missing key, "Section/Key=found" for one that is no number of its kind.
QStringList unreadOf(const QByteArray& file)
{
    // The name "input" and a default record are passed; only the entries matter here.
    const OpenedFile opened = ReadConfigBytes("input", file.toStdString(), ConfigRecord{});
    QStringList shown;
    // key.index points into KeyPlaces; key.found is set only when a value was there but could not
    // be read, and is absent when the key is missing.
    for (const UnreadKey& key : UnreadKeys(opened.entries)) {
        const LoadSavePrint::KeyPlace& place = LoadSavePrint::KeyPlaces()[key.index];
        QString text = QLatin1String(place.section) + u'/' + QLatin1String(place.key);
        if (key.found)
            text += u'=' + QString::fromStdString(*key.found);
        shown << text;
    }
    return shown;
}

}  // namespace

void TestOpenedValues::unreadKeys_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("unread");
    const QStringList afterCut{"Threshold 1 Lower/Percent", "Threshold 2 Upper/Percent",
                               "Threshold 2 Lower/Percent", "Error/Enabled",
                               "Error/Memory",              "Error/Cycle",
                               "Calibration/Receiver",      "Calibration/Transmitter"};
    // Sixty bytes are 21 for the first header, 15 for its Percent line and 21 for the second
    // header, leaving "Per". The key of Threshold 1 Lower is cut, so it and every later key count
    // as missing.
    QTest::newRow("cut after 60 bytes") << WholeFile.left(60) << afterCut;
    // Adding 6 to the offset of "Cycle=30" ends the file just after the equals sign, so Cycle has
    // an empty value and is reported as missing, not with a found text.
    QTest::newRow("cut after an equals sign") << WholeFile.left(WholeFile.indexOf("Cycle=30") + 6)
                                    << QStringList{"Error/Cycle", "Calibration/Receiver",
                                                   "Calibration/Transmitter"};
    QTest::newRow("a section missing")
        << withEntry("[Error]\r\nEnabled=1\r\nMemory=0\r\nCycle=30\r\n", "")
        << QStringList{"Error/Enabled", "Error/Memory", "Error/Cycle"};
    QTest::newRow("letters") << withEntry("Percent=80.50", "Percent=abc")
                             << QStringList{"Threshold 1 Upper/Percent=abc"};
    QTest::newRow("not a number") << withEntry("Percent=10.00", "Percent=nan")
                                  << QStringList{"Threshold 1 Lower/Percent=nan"};
    QTest::newRow("infinity") << withEntry("Percent=10.00", "Percent=inf")
                              << QStringList{"Threshold 1 Lower/Percent=inf"};
    QTest::newRow("hexadecimal") << withEntry("Percent=60.00", "Percent=0x10")
                                 << QStringList{"Threshold 2 Upper/Percent=0x10"};
    QTest::newRow("junk after a number") << withEntry("Cycle=30", "Cycle=30s")
                                         << QStringList{"Error/Cycle=30s"};
    // Control bytes are reported exactly as found.
    QTest::newRow("bytes of noise") << withEntry("Receiver=-12", "Receiver=\x1b[2J\x01")
                                    << QStringList{"Calibration/Receiver=\x1b[2J\x01"};
    // A lone blank trims to nothing and counts as missing, while "\t-" is reported with its tab.
    QTest::newRow("a blank for a value, trimmed away")
        << withEntry("Transmitter=7", "Transmitter= ") << QStringList{"Calibration/Transmitter"};
    QTest::newRow("a tab for a value") << withEntry("Transmitter=7", "Transmitter=\t-")
                                       << QStringList{"Calibration/Transmitter=\t-"};
    QTest::newRow("an empty value") << withEntry("Transmitter=7", "Transmitter=")
                                    << QStringList{"Calibration/Transmitter"};
    QTest::newRow("a flag of 2") << withEntry("Enabled=1", "Enabled=2")
                                 << QStringList{"Error/Enabled=2"};
    QTest::newRow("a flag of -1") << withEntry("Memory=0", "Memory=-1")
                                  << QStringList{"Error/Memory=-1"};
    QTest::newRow("a flag in words") << withEntry("Enabled=1", "Enabled=yes")
                                     << QStringList{"Error/Enabled=yes"};
    QTest::newRow("a fraction for a whole number") << withEntry("Receiver=-12", "Receiver=7.9")
                                                   << QStringList{"Calibration/Receiver=7.9"};
    // Key names are matched with their case, so "memory" leaves Memory missing.
    QTest::newRow("the key in the wrong case") << withEntry("Memory=0", "memory=0")
                                               << QStringList{"Error/Memory"};
    // Forms that read as what they say: no finding here; a range or a comma has its own.
    QTest::newRow("blanks around, quotes, digits after the key")
        << withEntry("Percent=80.50", "Percent1= \"80.5\" ") << QStringList();
    QTest::newRow("a part after the value") << withEntry("Cycle=30", "Cycle=30=s")
                                            << QStringList();
    QTest::newRow("an exponent") << withEntry("Percent=10.00", "Percent=1e1") << QStringList();
    QTest::newRow("out of range") << withEntry("Receiver=-12", "Receiver=1e20") << QStringList();
    QTest::newRow("a decimal comma") << withEntry("Percent=60.00", "Percent=60,5")
                                     << QStringList();
    QTest::newRow("whole numbers written with a point")
        << withEntry("Enabled=1", "Enabled=1.0") << QStringList();
    // With "Cycle=x" followed by "Cycle=30", only the last entry is read, so the bad earlier value
    // leaves no finding.
    QTest::newRow("a later entry wins") << withEntry("Cycle=30", "Cycle=x\r\nCycle=30")
                                        << QStringList();
}

void TestOpenedValues::unreadKeys()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, unread);
    // Guards against the empty array that withEntry gives for an entry it cannot find.
    QVERIFY(!file.isEmpty());
    QCOMPARE(unreadOf(file), unread);
}

void TestOpenedValues::wholeFilesReadEveryKey_data()
{
    QTest::addColumn<QString>("name");
    for (const char* name : {"start.qxc", "full_crlf.qxc", "full_lf.qxc", "full_bom.qxc",
                             "full_mixed_case.qxc", "full_utf16le.qxc", "full_utf16be.qxc",
                             "foreign_sections_saved.qxc"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// What the window writes, in every spelling the readers take, reads every key.
void TestOpenedValues::wholeFilesReadEveryKey()
{
    QFETCH(QString, name);
    const QByteArray file = readBytes(QStringLiteral(QUORIX_TEST_DATA "/") + name);
    QVERIFY(!file.isEmpty());
    QCOMPARE(unreadOf(file), QStringList());

    QTemporaryDir folder;
    const std::string saved = QFile::encodeName(folder.filePath("saved.qxc")).toStdString();
    // The record read from the file is saved and the saved bytes are read again. Both passes must
    // leave no key unread, so Save writes every key in a form the reader takes.
    const OpenedFile opened = ReadConfigBytes("input", file.toStdString(), ConfigRecord{});
    QVERIFY(LoadSavePrint::Save(saved, opened.record));
    QCOMPARE(unreadOf(readBytes(folder.filePath("saved.qxc"))), QStringList());
}

void TestOpenedValues::unreadKeyFindings()
{
    ConfigRecord before;
    before.cycle = 7;
    // The Error section becomes Enabled=2 and Memory set to an escape sequence, with no Cycle
    // line, and the receiver offset becomes 500.
    const QByteArray file = withEntry("[Error]\r\nEnabled=1\r\nMemory=0\r\nCycle=30\r\n",
                                      "[Error]\r\nEnabled=2\r\nMemory=\x1b[31m\r\n")
                                .replace("Receiver=-12", "Receiver=500");
    // before.cycle of 7 is what the missing Cycle falls back to, as the third finding says.
    const OpenedFile opened = ReadConfigBytes("input", file.toStdString(), before);

    // The expected texts show that a bad flag of 2 reads as 1, an unreadable one reads as 0, and
    // the escape byte is written as \x1B.
    const std::vector<std::string> findings = UnreadKeyFindings(opened);

    QCOMPARE(findings, (std::vector<std::string>{
        "The file gives \"Enabled\" in section \"Error\" as \"2\", which is no flag (0 or 1): "
        "it reads as 1.",
        "The file gives \"Memory\" in section \"Error\" as \"\\x1B[31m\", which is no flag "
        "(0 or 1): it reads as 0.",
        "The file gives no \"Cycle\" in section \"Error\": it reads as 7."}));
    // FileFindings is expected to give the unread-key findings first, in the same order, then one
    // more; std::equal checks that prefix.
    const std::vector<std::string> all = FileFindings(opened, OpenedValues(opened.record));
    QCOMPARE(all.size(), findings.size() + 1);  // the receiver offset is out of range
    QVERIFY(std::equal(findings.begin(), findings.end(), all.begin()));
}

QTEST_GUILESS_MAIN(TestOpenedValues)
#include "tst_openedvalues.moc"
