/*
 * Exercises LoadSavePrint::Save and Load on files in a fresh temporary folder, comparing against
 * files in the test data folder. Records are compared through describe, which turns a ConfigRecord
 * into text so that a mismatch shows every field at once. Load tests start from a known record and
 * check which fields a file replaces, so fields the file does not name must keep their earlier
 * values. Save tests compare bytes exactly: CR LF line ends, foreign sections kept, UTF-16 written
 * back as UTF-16, and an old file left as it was when a save fails.
 */
#include "file_bytes.h"
#include "load_save_print.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

// Registered so that ConfigRecord and the encoding can be data-table columns read back with
// QFETCH.
Q_DECLARE_METATYPE(ConfigRecord)
Q_DECLARE_METATYPE(QStringConverter::Encoding)

namespace {

QString dataFile(const QString& name)
{
    // QUORIX_TEST_DATA must be a string literal, since it is joined to "/" at compile time inside
    // QStringLiteral.
    return QStringLiteral(QUORIX_TEST_DATA "/") + name;
}

// The arguments follow the aggregate's member order as describe reads it: four thresholds, error
// enabled, error memory, cycle, receiver offset, transmitter offset.
ConfigRecord record(std::array<double, 4> threshold, bool enabled, bool memory, int cycle,
                    int receiver, int transmitter)
{
    return {threshold, enabled, memory, cycle, receiver, transmitter};
}

// Readable in a failure message and exact for the values the tests use.
QByteArray describe(const ConfigRecord& r)
{
    QByteArray text;
    for (double value : r.threshold)
        text += QByteArray::number(value, 'g', 17) + ' ';
    text += QByteArray::number(r.errorEnabled) + ' ' + QByteArray::number(r.errorMemory) + ' ';
    text += QByteArray::number(r.cycle) + ' ' + QByteArray::number(r.receiverOffset) + ' ';
    return text + QByteArray::number(r.transmitterOffset);
}

// Thresholds 100, 0, 100, 0 with both error flags on and zero cycle and offsets; saving it must
// give exactly the bytes of start.qxc.
const ConfigRecord startPages = record({100, 0, 100, 0}, true, true, 0, 0, 0);

}  // namespace

class TestLoadSavePrint : public QObject {
    Q_OBJECT

private slots:
    void init();
    void programRecordStartsZero();
    void saveStartConfiguration();
    void saveOverForeignSections();
    void load_data();
    void load();
    void entryForms_data();
    void entryForms();
    void roundTrip_data();
    void roundTrip();
    void emptyFileName();
    void failedSaveKeepsOldFile();
    void saveKeepsUtf16_data();
    void saveKeepsUtf16();
    void damagedUtf16ReadNotRewritten();

private:
    // Held by pointer so that init can replace it before every test function; the old temporary
    // folder goes with the replaced object.
    std::unique_ptr<QTemporaryDir> dir;
    QString path;
};

void TestLoadSavePrint::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    path = dir->filePath("config.qxc");
}

void TestLoadSavePrint::programRecordStartsZero()
{
    // The program's own record begins value-initialised: nine zeros, four thresholds, two flags,
    // the cycle and two offsets.
    QCOMPARE(describe(TheConfigRecord()), describe(ConfigRecord{}));
    QCOMPARE(describe(TheConfigRecord()), QByteArray("0 0 0 0 0 0 0 0 0"));
    // Save with only a path writes the program's record, so its zero error values appear in the
    // file.
    QVERIFY(LoadSavePrint::Save(path.toStdString()));
    QVERIFY(readBytes(path).contains("[Error]\r\nEnabled=0\r\nMemory=0\r\nCycle=0\r\n"));
}

void TestLoadSavePrint::saveStartConfiguration()
{
    QVERIFY(LoadSavePrint::Save(path.toStdString(), startPages));
    QCOMPARE(readBytes(path), readBytes(dataFile("start.qxc")));
    QCOMPARE(readBytes(path).count("\r\n"), 15);
}

void TestLoadSavePrint::saveOverForeignSections()
{
    // The copy is rewritten in place; the expected file shows which foreign sections survive and
    // where.
    QVERIFY(QFile::copy(dataFile("foreign_sections.qxc"), path));
    QVERIFY(LoadSavePrint::Save(path.toStdString(), startPages));
    QCOMPARE(readBytes(path), readBytes(dataFile("foreign_sections_saved.qxc")));
}

void TestLoadSavePrint::load_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<ConfigRecord>("before");
    QTest::addColumn<ConfigRecord>("after");
    // "other" differs from "zero" in every field, so rows loading into it show which fields a file
    // leaves untouched.
    const ConfigRecord zero{};
    const ConfigRecord full = record({80.5, 10, 60, -20.25}, true, false, 30, -12, 7);
    const ConfigRecord other = record({1, 2, 3, 4}, true, false, 55, 9, 8);
    QTest::newRow("start configuration") << "start.qxc" << zero << startPages;
    QTest::newRow("CR LF") << "full_crlf.qxc" << zero << full;
    QTest::newRow("LF only") << "full_lf.qxc" << zero << full;
    QTest::newRow("byte order mark") << "full_bom.qxc" << zero << full;
    QTest::newRow("UTF-16 little endian") << "full_utf16le.qxc" << zero << full;
    QTest::newRow("UTF-16 big endian") << "full_utf16be.qxc" << zero << full;
    QTest::newRow("names in other case and blanks") << "full_mixed_case.qxc" << zero << full;
    // Only the Error section changes: enabled true to false, memory false to true, cycle 55 to 15,
    // while thresholds and offsets stay.
    QTest::newRow("error section") << "error_15.qxc" << other
                                   << record({1, 2, 3, 4}, false, true, 15, 9, 8);
    QTest::newRow("only receiver after start") << "calibration_only.qxc" << zero
                                               << record({0, 0, 0, 0}, false, false, 0, 5, 0);
    QTest::newRow("only receiver keeps others") << "calibration_only.qxc" << other
                                                << record({1, 2, 3, 4}, true, false, 55, 5, 8);
    QTest::newRow("cycle zero") << "cycle_zero.qxc" << other
                                << record({1, 2, 3, 4}, true, false, 0, 9, 8);
    // Load takes 250 as written, without clamping it.
    QTest::newRow("threshold 250 unchecked") << "threshold_250.qxc" << zero
                                             << record({250, 0, 0, 0}, false, false, 0, 0, 0);
    QTest::newRow("values out of range unchecked")
        << "out_of_range.qxc" << zero
        << record({0, 0, 0, -250.5}, false, false, 7, 500, 2147483647);
    // With two copies of a section or a key, the later value is the one loaded.
    QTest::newRow("repeated section, later wins") << "duplicate_section.qxc" << zero
                                                  << record({0, 0, 0, 0}, false, false, 5, 3, 0);
    QTest::newRow("repeated key, later wins") << "duplicate_key.qxc" << zero
                                              << record({0, 0, 0, 0}, false, false, 0, 7, 2);
    QTest::newRow("entry forms") << "entry_forms.qxc" << other
                                 << record({12.5, -3.5, 45, 2.5}, false, true, 15, 7, 8);
    QTest::newRow("comments and plain lines") << "comments.qxc" << other
                                              << record({1, 2, 3, 4}, true, false, 20, 9, 8);
    // A file with nothing to load, or no file at all, leaves the record exactly as it came in.
    QTest::newRow("no configuration inside") << "not_a_config.qxc" << other << other;
    QTest::newRow("file missing") << "no_such_file.qxc" << other << other;
}

void TestLoadSavePrint::load()
{
    QFETCH(QString, file);
    QFETCH(ConfigRecord, before);
    QFETCH(ConfigRecord, after);
    ConfigRecord loaded = before;
    // Load's result is not checked here; the record itself is the check.
    LoadSavePrint::Load(dataFile(file).toStdString(), loaded);
    QCOMPARE(describe(loaded), describe(after));
}

void TestLoadSavePrint::entryForms_data()
{
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<double>("threshold");
    // The rows fix the entry rules: key "Percent" with at most a trailing digit, "=" right after
    // it, an optional blank and quotes around the value, a third part ignored, parsing stopped at
    // a comma (12,5 gives 12) and a non-number giving 0. An entry that fails these rules leaves
    // the 99 untouched.
    QTest::newRow("plain") << QByteArray("Percent=12.5") << 12.5;
    QTest::newRow("double quoted") << QByteArray("Percent=\"12.5\"") << 12.5;
    QTest::newRow("single quoted") << QByteArray("Percent='12.5'") << 12.5;
    QTest::newRow("key with trailing digit") << QByteArray("Percent1=12.5") << 12.5;
    QTest::newRow("third part ignored") << QByteArray("Percent=12.5=xyz") << 12.5;
    QTest::newRow("blank after =") << QByteArray("Percent= 12.5") << 12.5;
    QTest::newRow("comma separates") << QByteArray("Percent=12,5") << 12.0;
    QTest::newRow("not a number") << QByteArray("Percent=abc") << 0.0;
    QTest::newRow("key in lower case") << QByteArray("percent=12.5") << 99.0;
    QTest::newRow("digit inside key") << QByteArray("Per1cent=12.5") << 99.0;
    QTest::newRow("blank before =") << QByteArray("Percent =12.5") << 99.0;
    QTest::newRow("value missing") << QByteArray("Percent=") << 99.0;
    QTest::newRow("key missing") << QByteArray("=12.5") << 99.0;
}

void TestLoadSavePrint::entryForms()
{
    QFETCH(QByteArray, entry);
    QFETCH(double, threshold);
    // One section with one entry, so only the first upper threshold can change.
    QVERIFY(writeBytes(path, "[Threshold 1 Upper]\r\n" + entry + "\r\n"));
    // 99 marks an untouched value; the lower threshold's 1.0 shows the entry touched nothing else.
    ConfigRecord loaded = record({99, 1, 2, 3}, false, false, 0, 0, 0);
    LoadSavePrint::Load(path.toStdString(), loaded);
    QCOMPARE(loaded.threshold[Comparator1Upper], threshold);
    QCOMPARE(loaded.threshold[Comparator1Lower], 1.0);
}

void TestLoadSavePrint::roundTrip_data()
{
    QTest::addColumn<ConfigRecord>("saved");
    QTest::addColumn<ConfigRecord>("loaded");
    QTest::newRow("start") << startPages << startPages;
    // Values are written with two decimals: 12.3456 comes back as 12.35, 0.004 as 0 and -99.999 as
    // -100.
    QTest::newRow("rounded to two decimals")
        << record({12.3456, -12.5, 0.004, -99.999}, false, true, 90, -127, 127)
        << record({12.35, -12.5, 0, -100}, false, true, 90, -127, 127);
    // Written as -2147483647 - 1 because the literal 2147483648 does not fit in an int; this is
    // the smallest int, kept unchanged.
    QTest::newRow("out of range values")
        << record({250, -1000, 1e6, 0}, true, false, 7, 500, -2147483647 - 1)
        << record({250, -1000, 1e6, 0}, true, false, 7, 500, -2147483647 - 1);
}

void TestLoadSavePrint::roundTrip()
{
    QFETCH(ConfigRecord, saved);
    QFETCH(ConfigRecord, loaded);
    QVERIFY(LoadSavePrint::Save(path.toStdString(), saved));
    // Every starting field differs from the saved one, flags negated, so a field Load skips shows
    // in the comparison.
    ConfigRecord result = record({5, 5, 5, 5}, !saved.errorEnabled, !saved.errorMemory, 5, 5, 5);
    LoadSavePrint::Load(path.toStdString(), result);
    QCOMPARE(describe(result), describe(loaded));
    // A second save over the file changes nothing.
    const QByteArray first = QFile::exists(path) ? readBytes(path) : QByteArray();
    QVERIFY(LoadSavePrint::Save(path.toStdString(), saved));
    QCOMPARE(readBytes(path), first);
}

void TestLoadSavePrint::emptyFileName()
{
    // An empty name counts as success for Save, leaves Load's record as it was, and creates
    // nothing in the folder.
    QVERIFY(LoadSavePrint::Save("", startPages));
    ConfigRecord loaded = startPages;
    LoadSavePrint::Load("", loaded);
    QCOMPARE(describe(loaded), describe(startPages));
    QVERIFY(QDir(dir->path()).isEmpty());
}

void TestLoadSavePrint::failedSaveKeepsOldFile()
{
    // Three failing saves: a folder standing at the path, a path beneath a regular file, and a
    // file that is only readable; the last must leave the copied file's bytes as they were.
    QVERIFY(QDir(dir->path()).mkdir("folder.qxc"));
    QVERIFY(!LoadSavePrint::Save(dir->filePath("folder.qxc").toStdString(), startPages));
    QVERIFY(QFile::copy(dataFile("error_15.qxc"), path));
    QVERIFY(!LoadSavePrint::Save((path + "/inner.qxc").toStdString(), startPages));
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
    QVERIFY(!LoadSavePrint::Save(path.toStdString(), startPages));
    QCOMPARE(readBytes(path), readBytes(dataFile("error_15.qxc")));
}

void TestLoadSavePrint::saveKeepsUtf16_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringConverter::Encoding>("encoding");
    QTest::newRow("little endian") << "full_utf16le.qxc" << QStringConverter::Utf16LE;
    QTest::newRow("big endian") << "full_utf16be.qxc" << QStringConverter::Utf16BE;
}

// A file saved as UTF-16 by an editor is written back as UTF-16: every reader can still read it,
// and the other lines, non-ASCII letters included, stay as they were.
void TestLoadSavePrint::saveKeepsUtf16()
{
    QFETCH(QString, file);
    QFETCH(QStringConverter::Encoding, encoding);
    QVERIFY(QFile::copy(dataFile(file), path));
    // Made writable so the save can replace the copy, whatever permissions it came with.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    const ConfigRecord saved = record({1.5, 2, 3, 4}, false, true, 60, 3, -4);
    QVERIFY(LoadSavePrint::Save(path.toStdString(), saved));

    const QByteArray original = readBytes(dataFile(file));
    const QByteArray written = readBytes(path);
    // The first two bytes, the byte order mark, are kept, and the even size leaves no stray half
    // character.
    QCOMPARE(written.left(2), original.left(2));
    QCOMPARE(written.size() % 2, 0);
    QStringDecoder decode(encoding);
    // Decoded after the byte order mark; hasError shows the whole body is valid in that encoding.
    QString text = decode(written.mid(2));
    QVERIFY(!decode.hasError());
    QString expected = QStringDecoder(encoding)(original.mid(2));
    // The expected text is the original with only the saved record's values swapped in, thresholds
    // with two decimals; any other change to the text fails the comparison.
    expected.replace("80.50", "1.50").replace("10.00", "2.00").replace("60.00", "3.00");
    expected.replace("-20.25", "4.00").replace("Enabled=1", "Enabled=0");
    expected.replace("Memory=0", "Memory=1").replace("Cycle=30", "Cycle=60");
    expected.replace("Receiver=-12", "Receiver=3").replace("Transmitter=7", "Transmitter=-4");
    QCOMPARE(text, expected);
    ConfigRecord loaded{};
    QVERIFY(LoadSavePrint::Load(path.toStdString(), loaded));
    QCOMPARE(describe(loaded), describe(saved));
}

// A lone surrogate would not come back as it was: the file is read but not rewritten.
void TestLoadSavePrint::damagedUtf16ReadNotRewritten()
{
    // Built with explicit lengths because the bytes contain NULs.
    const QByteArray damaged = QByteArray("\xFF\xFE", 2)
                               + QByteArray("[\0E\0r\0r\0o\0r\0]\0\n\0", 16)
                               + QByteArray("C\0y\0c\0l\0e\0=\0\x39\0\n\0\x00\xD8", 18);
    QVERIFY(writeBytes(path, damaged));
    ConfigRecord loaded{};
    // The load still succeeds and takes the cycle from the lines before the damage.
    QVERIFY(LoadSavePrint::Load(path.toStdString(), loaded));
    QCOMPARE(loaded.cycle, 9);
    // FileResult tests false on failure and carries a reason, which must name UTF-16; the file's
    // bytes stay as written.
    const ini::FileResult result = LoadSavePrint::Save(path.toStdString(), startPages);
    QVERIFY(!result);
    QVERIFY2(result.reason.find("UTF-16") != std::string::npos, result.reason.c_str());
    QCOMPARE(readBytes(path), damaged);
}

QTEST_GUILESS_MAIN(TestLoadSavePrint)
#include "tst_loadsaveprint.moc"
