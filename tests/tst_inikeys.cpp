/*
 * Tests ini::FindValue and ini::SetKeys on the text of a hand-edited settings file. The FindValue
 * rows check how a value is read: group and key names match in any case, blanks around key and
 * value are dropped, and quotes, commas and later equals signs stay part of the value. The SetKeys
 * rows compare the rewritten text byte for byte, then read each changed key back through
 * FindValue, so the two functions must agree. A third table lists keys, values and groups that
 * SetKeys must refuse because they would not read back as given.
 */
#include "ini_keys.h"

#include <QTest>

#include <optional>

using Changes = std::vector<ini::KeyChange>;
// Lets the vector of changes travel through QTest::addColumn and QFETCH as a data column.
Q_DECLARE_METATYPE(Changes)

namespace {

// A change whose value is this empty optional removes the key, as the removal rows below use it.
std::optional<std::string> none()
{
    return std::nullopt;
}

// Shared input with a comment before the first group, a comment between entries, mixed-case names,
// blanks around one entry, a blank line and a trailing group, so rows can check that unrelated
// lines survive untouched.
const QByteArray handWritten = "; mappings by the service team\n"
                               "[Ports]\n"
                               "; desk adapter\n"
                               "COM4=/dev/serial/by-id/adapter,1\n"
                               "  com1 = /dev/ttyUSB0  \n"
                               "\n"
                               "[general]\n"
                               "Com=3\n"
                               "; keep me\n"
                               "MVRActive=TRUE\n"
                               "[Window]\n"
                               "x=1\n";

}  // namespace

// Single keys of a hand-edited file: values as written, every other line kept.
class TestIniKeys : public QObject {
    Q_OBJECT

private slots:
    void findValue_data();
    void findValue();
    void setKeys_data();
    void setKeys();
    void setKeysRefusesWhatWouldNotReadBack_data();
    void setKeysRefusesWhatWouldNotReadBack();
};

void TestIniKeys::findValue_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("value");  // null: no value
    QTest::newRow("comma is part of the value")
        << handWritten << QByteArray("Ports") << QByteArray("COM4")
        << QByteArray("/dev/serial/by-id/adapter,1");
    QTest::newRow("key in other case, blanks around")
        << handWritten << QByteArray("Ports") << QByteArray("COM1") << QByteArray("/dev/ttyUSB0");
    QTest::newRow("group in other case") << handWritten << QByteArray("General")
                                         << QByteArray("COM") << QByteArray("3");
    QTest::newRow("same key in another group not taken")
        << QByteArray("[Ports]\nCOM=9\n[General]\nx=1\n") << QByteArray("General")
        << QByteArray("COM") << QByteArray();
    QTest::newRow("quotes kept") << QByteArray("[General]\nMVRActive=\"TRUE\"\n")
                                 << QByteArray("General") << QByteArray("MVRActive")
                                 << QByteArray("\"TRUE\"");
    // The group appears twice in different case; the lookup returns 1 from the first [General] and
    // never reaches COM=2.
    QTest::newRow("first of a repeated key")
        << QByteArray("[General]\nCOM=1\n[x]\n[GENERAL]\nCOM=2\n") << QByteArray("General")
        << QByteArray("COM") << QByteArray("1");
    // An empty but non-null QByteArray, so this row expects a present, empty value rather than no
    // value.
    QTest::newRow("empty value") << QByteArray("[Ports]\nCOM1=\n") << QByteArray("Ports")
                                 << QByteArray("COM1") << QByteArray("");
    QTest::newRow("comment is no entry") << QByteArray("[Ports]\n;COM1=/dev/x\n")
                                         << QByteArray("Ports") << QByteArray("COM1")
                                         << QByteArray();
    QTest::newRow("second equals sign is value")
        << QByteArray("[Ports]\nCOM1=/dev/a=b\n") << QByteArray("Ports") << QByteArray("COM1")
        << QByteArray("/dev/a=b");
    // Keys are matched by their whole name, so COM10 does not answer a search for COM1.
    QTest::newRow("key is not a prefix") << QByteArray("[Ports]\nCOM10=/dev/x\n")
                                         << QByteArray("Ports") << QByteArray("COM1")
                                         << QByteArray();
}

void TestIniKeys::findValue()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, value);
    const auto found = ini::FindValue(content.toStdString(), section.toStdString(),
                                      key.toStdString());
    // Comparing with isNull rather than isEmpty keeps "present but empty" apart from "absent".
    QCOMPARE(found.has_value(), !value.isNull());
    if (found)
        QCOMPARE(QByteArray::fromStdString(*found), value);
}

void TestIniKeys::setKeys_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<Changes>("changes");
    QTest::addColumn<QByteArray>("after");

    QByteArray settingsSaved = handWritten;
    // The file spells the key "Com" while the change says "COM"; the expected text keeps the
    // file's spelling and only swaps the value.
    settingsSaved.replace("Com=3\n", "Com=6\n").replace("MVRActive=TRUE", "MVRActive=FALSE");
    QTest::newRow("values replaced in place, everything else kept")
        << handWritten << QByteArray("General")
        << Changes{{"COM", "6"}, {"MVRActive", "FALSE"}} << settingsSaved;
    QTest::newRow("same values: same bytes")
        << handWritten << QByteArray("General") << Changes{{"COM", "3"}, {"MVRActive", "TRUE"}}
        << handWritten;
    QByteArray mapped = handWritten;
    // The new entry goes directly after the group's last entry, before the blank line that
    // precedes [general].
    mapped.replace("  com1 = /dev/ttyUSB0  \n", "  com1 = /dev/ttyUSB0  \nCOM2=/dev/ttyS0\n");
    QTest::newRow("new key after the group's last entry")
        << handWritten << QByteArray("PORTS") << Changes{{"COM2", "/dev/ttyS0"}} << mapped;
    QByteArray unmapped = handWritten;
    unmapped.replace("  com1 = /dev/ttyUSB0  \n", "");
    QTest::newRow("key removed, comment above kept")
        << handWritten << QByteArray("Ports") << Changes{{"COM1", none()}} << unmapped;
    QTest::newRow("removing a missing key changes nothing")
        << handWritten << QByteArray("Ports") << Changes{{"COM7", none()}} << handWritten;
    // A removal of a key from a group that does not exist leaves even the CRLF bytes unchanged.
    QTest::newRow("removing in a missing group adds no group")
        << QByteArray("[General]\r\nCOM=2\r\n") << QByteArray("Ports")
        << Changes{{"COM7", none()}} << QByteArray("[General]\r\nCOM=2\r\n");
    // An empty file gets CRLF line ends, while the next row shows an LF file keeping LF and
    // gaining the line end its last line lacked.
    QTest::newRow("new file") << QByteArray() << QByteArray("General")
                              << Changes{{"COM", "2"}, {"MVRActive", "FALSE"}}
                              << QByteArray("[General]\r\nCOM=2\r\nMVRActive=FALSE\r\n");
    QTest::newRow("group appended, LF file stays LF")
        << QByteArray("[General]\nCOM=2") << QByteArray("Ports")
        << Changes{{"COM1", "/dev/ttyUSB0"}}
        << QByteArray("[General]\nCOM=2\n[Ports]\nCOM1=/dev/ttyUSB0\n");
    // With no entries the key lands right after the header, ahead of the comment that sits in the
    // group.
    QTest::newRow("group without entries gets the key after its header")
        << QByteArray("[Ports]\r\n; none yet\r\n[General]\r\n") << QByteArray("Ports")
        << Changes{{"COM1", "/dev/ttyUSB0"}}
        << QByteArray("[Ports]\r\nCOM1=/dev/ttyUSB0\r\n; none yet\r\n[General]\r\n");
    QTest::newRow("last entry without line end")
        << QByteArray("[Ports]\nCOM1=/dev/a") << QByteArray("Ports")
        << Changes{{"COM2", "/dev/b"}} << QByteArray("[Ports]\nCOM1=/dev/a\nCOM2=/dev/b\n");
    QTest::newRow("replaced last line keeps having no line end")
        << QByteArray("[Ports]\nCOM1=/dev/a") << QByteArray("Ports")
        << Changes{{"COM1", "/dev/b"}} << QByteArray("[Ports]\nCOM1=/dev/b");
    // Traced: COM=1 becomes COM=5, COM=2 stays, and both MVRActive=TRUE and mvractive=x go, since
    // removal ignores case and takes every match.
    QTest::newRow("repeated key: first set, later one left, all removed")
        << QByteArray("[General]\nCOM=1\nCOM=2\nMVRActive=TRUE\nmvractive=x\n")
        << QByteArray("General") << Changes{{"COM", "5"}, {"MVRActive", none()}}
        << QByteArray("[General]\nCOM=5\nCOM=2\n");
    QTest::newRow("byte order mark kept")
        << QByteArray("\xEF\xBB\xBF[General]\r\nCOM=1\r\n") << QByteArray("General")
        << Changes{{"COM", "2"}} << QByteArray("\xEF\xBB\xBF[General]\r\nCOM=2\r\n");
    QTest::newRow("value with comma written as given")
        << QByteArray() << QByteArray("Ports") << Changes{{"COM4", "/dev/a,1"}}
        << QByteArray("[Ports]\r\nCOM4=/dev/a,1\r\n");
}

void TestIniKeys::setKeys()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, section);
    QFETCH(Changes, changes);
    QFETCH(QByteArray, after);
    // An empty result means SetKeys refused the changes; every row here expects acceptance.
    const auto result = ini::SetKeys(before.toStdString(), section.toStdString(), changes);
    QVERIFY(result);
    QCOMPARE(QByteArray::fromStdString(*result), after);
    // Removals expect an empty optional back; in the repeated-key row this passes only because
    // FindValue returns the first COM, the one set to 5.
    for (const ini::KeyChange& change : changes)
        QCOMPARE(ini::FindValue(*result, section.toStdString(), change.key), change.value);
}

void TestIniKeys::setKeysRefusesWhatWouldNotReadBack_data()
{
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<Changes>("changes");
    QTest::newRow("empty key") << QByteArray("Ports") << Changes{{"", "x"}};
    QTest::newRow("equals in key") << QByteArray("Ports") << Changes{{"A=B", "x"}};
    QTest::newRow("blank-edged key") << QByteArray("Ports") << Changes{{" COM1", "x"}};
    QTest::newRow("comment key") << QByteArray("Ports") << Changes{{";COM1", "x"}};
    QTest::newRow("line break in value") << QByteArray("Ports") << Changes{{"COM1", "a\nb"}};
    QTest::newRow("blank-edged value") << QByteArray("Ports") << Changes{{"COM1", "/dev/a "}};
    QTest::newRow("bracket in group") << QByteArray("Po]rts") << Changes{{"COM1", "x"}};
    QTest::newRow("empty group") << QByteArray("") << Changes{{"COM1", "x"}};
}

void TestIniKeys::setKeysRefusesWhatWouldNotReadBack()
{
    QFETCH(QByteArray, section);
    QFETCH(Changes, changes);
    // The input file is valid and the same for every row, so a refusal can come only from the
    // group name or the changes.
    QVERIFY(!ini::SetKeys("[Ports]\nCOM1=/dev/a\n", section.toStdString(), changes));
}

QTEST_GUILESS_MAIN(TestIniKeys)
#include "tst_inikeys.moc"
