/*
 * Tests for reading and writing sections of ini files. ini::ReadSections returns one entry list
 * for each name asked, and ini::WriteSections rewrites or appends the given sections while keeping
 * every other byte of the file. Each test starts in a fresh temporary folder made by init(). Files
 * are seeded with writeBytes and compared byte for byte with readBytes. Data rows cover line ends,
 * case, comments and binary content, and the other tests cover refused input, failed or short
 * writes, owner and mode kept on save, size limits, names that are not regular files, and names
 * that are not text.
 */
#include "file_bytes.h"
#include "file_size_limit.h"
#include "ini_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>

using Entries = QList<QByteArray>;
using SectionList = QList<QPair<QByteArray, Entries>>;

namespace {

// Asks ReadSections for a single name and takes the first list. This relies on one list coming
// back for each name asked, even when the file is missing, as readMissingOrNoFile checks.
std::vector<std::string> sectionEntries(const std::string& path, const std::string& name)
{
    return ini::ReadSections(path, {name}).front();
}

// Turns the entries into QByteArrays so QCOMPARE can print both sides. Each std::string carries
// its own length, so embedded NUL bytes survive the conversion.
Entries toEntries(const std::vector<std::string>& entries)
{
    Entries result;
    for (const std::string& entry : entries)
        result << QByteArray::fromStdString(entry);
    return result;
}

// Keeps the list order, which the row that appends missing sections relies on to fix the order
// they are written in.
std::vector<ini::Section> toSections(const SectionList& list)
{
    std::vector<ini::Section> sections;
    for (const auto& [name, entries] : list) {
        std::vector<std::string> texts;
        for (const QByteArray& entry : entries)
            texts.push_back(entry.toStdString());
        sections.emplace_back(name.toStdString(), std::move(texts));
    }
    return sections;
}

// ru_maxrss is a high-water mark in kilobytes on Linux, so callers can only measure how far the
// peak grew, not current use.
long peakMemoryKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// N counts the literal's closing NUL, so N - 1 keeps every written byte, embedded NULs included.
// For example, bytes("En\0abled=1") has N = 11 and gives 10 bytes, while the plain const char*
// constructor would stop after "En".
template <std::size_t N>
QByteArray bytes(const char (&text)[N])
{
    return QByteArray(text, N - 1);  // NUL bytes included
}

// The section most write tests save, so "[Error]\r\nEnabled=1\r\nMemory=0\r\n" is the expected
// tail of many results.
const SectionList errorSection{{"Error", {"Enabled=1", "Memory=0"}}};

}  // namespace

class TestIniFile : public QObject {
    Q_OBJECT

private slots:
    void init();
    void readSection_data();
    void readSection();
    void readMissingOrNoFile();
    void writeSections_data();
    void writeSections();
    void writeReadsBack();
    void refusedWrite_data();
    void refusedWrite();
    void failedWriteLeavesOldFile_data();
    void failedWriteLeavesOldFile();
    void shortWriteLeavesOldFile();
    void keepsOwnerGroupAndMode_data();
    void keepsOwnerGroupAndMode();
    void ownerNotKeptIsSaid_data();
    void ownerNotKeptIsSaid();
    void largeFile();
    void fileBeyondLimit();
    void noRegularFileSaysWhat_data();
    void noRegularFileSaysWhat();
    void nameThatIsNoText();

private:
    // Replaced in init() before every test function and data row. Destroying the old QTemporaryDir
    // removes its folder, so each row starts with an empty one.
    std::unique_ptr<QTemporaryDir> dir;
    QString path;
};

void TestIniFile::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    // The only file the folder may hold after a save; several tests list the folder to prove that
    // no side file was left behind.
    path = dir->filePath("test.qxc");
}

void TestIniFile::readSection_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<Entries>("entries");
    const Entries both{"Enabled=1", "Memory=0"};
    const QByteArray error = "Error";
    // Fixes the asked section to "Error" for every row. The last row is added directly because it
    // asks for "ERROR" instead.
    auto row = [&](const char* name, const QByteArray& content, const Entries& entries) {
        QTest::newRow(name) << content << error << entries;
    };
    row("CR LF", "[Error]\r\nEnabled=1\r\nMemory=0\r\n", both);
    row("LF", "[Error]\nEnabled=1\nMemory=0\n", both);
    row("lone CR", "[Error]\rEnabled=1\rMemory=0\r", both);
    // The byte order mark is passed over, so the header on the first line is still seen.
    row("byte order mark", "\xEF\xBB\xBF[Error]\r\nEnabled=1\r\nMemory=0\r\n", both);
    row("no line end at the end", "[Error]\nEnabled=1\nMemory=0", both);
    row("name in other case", "[ERROR]\nEnabled=1\nMemory=0\n", both);
    // The name inside the brackets is trimmed and matched without case, and text after the closing
    // bracket is ignored.
    row("blanks around the name", "  [ eRRor ]  ; note\nEnabled=1\nMemory=0\n", both);
    // Lines without '=' count as plain lines and are skipped, just like comments and blank lines.
    row("comments, blank and plain lines skipped",
        "[Error]\n; Enabled=0\n\n  \nnoise\nEnabled=1\n  ;x=1\nMemory=0\n", both);
    row("entries trimmed, inner blanks kept", "[Error]\n\t Enabled=1 \nPercent= 12.5\n",
        {"Enabled=1", "Percent= 12.5"});
    // Lines before the first header belong to no section, so Enabled=7 is not taken.
    row("other sections and leading lines not taken",
        "Enabled=7\n[Other]\nEnabled=8\n[Error]\nEnabled=1\nMemory=0\n[Next]\nx=1\n", both);
    // The entries of every header with the name are joined in file order.
    row("repeated section read as one", "[Error]\nEnabled=0\n[Other]\nx=1\n[error]\nEnabled=1\n",
        {"Enabled=0", "Enabled=1"});
    // "[Other" lacks its closing bracket, so it is no header and Memory=0 still belongs to Error.
    row("bracket not closed is no header", "[Error]\nEnabled=1\n[Other\nMemory=0\n", both);
    row("missing section", "[Other]\nx=1\n", {});
    row("empty file", "", {});
    // A NUL ends neither the line nor the entry. The line holding only a NUL has no '=' and is
    // skipped like a plain line.
    row("NUL bytes are ordinary", bytes("[Error]\nEn\0abled=1\n\0\n"), {bytes("En\0abled=1")});
    // The noise line in brackets before the header is not read as Error. The non-text line with
    // '=' after the header is kept as an entry, with its CR LF removed.
    row("binary noise around a section",
        bytes("\x01\xff\xfe[\x80]\x00=\x02\n[Error]\nEnabled=1\n\x9b\x1b=\r\n"),
        {"Enabled=1", "\x9b\x1b="});
    QTest::newRow("name asked in other case") << QByteArray("[Error]\nEnabled=1\nMemory=0\n")
                                              << QByteArray("ERROR") << both;
}

void TestIniFile::readSection()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, section);
    QFETCH(Entries, entries);
    QVERIFY(writeBytes(path, content));
    QCOMPARE(toEntries(sectionEntries(path.toStdString(), section.toStdString())), entries);
}

// A missing file and a folder both give an empty list. Asking for two names still gives two lists.
void TestIniFile::readMissingOrNoFile()
{
    QVERIFY(sectionEntries(path.toStdString(), "Error").empty());
    QVERIFY(sectionEntries(dir->path().toStdString(), "Error").empty());
    const auto both = ini::ReadSections(path.toStdString(), {"Error", "Calibration"});
    QCOMPARE(both.size(), std::size_t(2));
}

void TestIniFile::writeSections_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<SectionList>("sections");
    QTest::addColumn<QByteArray>("after");
    // A file of other sections, including a header with a trailing blank, that must reach the
    // result untouched.
    const QByteArray foreign =
        "; tool settings\r\n[Window]\r\nx=10\r\n\r\n[Paths] \r\nlast=C:\\a\r\n";
    QTest::newRow("new file") << false << QByteArray() << errorSection
                              << QByteArray("[Error]\r\nEnabled=1\r\nMemory=0\r\n");
    QTest::newRow("section without entries")
        << false << QByteArray() << SectionList{{"Empty", {}}, {"Error", {"Enabled=1"}}}
        << QByteArray("[Empty]\r\n[Error]\r\nEnabled=1\r\n");
    QTest::newRow("foreign sections kept byte for byte")
        << true << foreign << errorSection << foreign + "[Error]\r\nEnabled=1\r\nMemory=0\r\n";
    // The old header is rewritten in the given spelling. Its entries Enabled, Cycle and Old are
    // dropped and the given ones take their place, while [A] and [B] stay as they were.
    QTest::newRow("entries replaced in place, header spelled as given")
        << true << QByteArray("[A]\r\na=1\r\n[error]\r\nEnabled=0\r\nCycle=5\r\nOld=1\r\n[B]\r\n")
        << errorSection << QByteArray("[A]\r\na=1\r\n[Error]\r\nEnabled=1\r\nMemory=0\r\n[B]\r\n");
    // The blanks and the note around the old header are not kept. The LF line ends of the file
    // are.
    QTest::newRow("blanks and a note around the header")
        << true << QByteArray("[B]\n  [ ERROR ]  ; old\nEnabled=0\n") << errorSection
        << QByteArray("[B]\n[Error]\nEnabled=1\nMemory=0\n");
    QTest::newRow("inner blanks spelled as given")
        << true << QByteArray("[THRESHOLD 1 upper]\r\nPercent=1.00\r\n[B]\r\n")
        << SectionList{{"Threshold 1 Upper", {"Percent=2.00"}}}
        << QByteArray("[Threshold 1 Upper]\r\nPercent=2.00\r\n[B]\r\n");
    // The last line has no line end. The file uses CR LF, so the header gets CR LF before the new
    // entries.
    QTest::newRow("header in other case is the last line")
        << true << QByteArray("[B]\r\n[eRROR]") << errorSection
        << QByteArray("[B]\r\n[Error]\r\nEnabled=1\r\nMemory=0\r\n");
    QTest::newRow("foreign section with a similar name kept")
        << true << QByteArray("[Errors]\r\nx=1\r\n") << errorSection
        << QByteArray("[Errors]\r\nx=1\r\n[Error]\r\nEnabled=1\r\nMemory=0\r\n");
    // Comments and blank lines inside the section stay where they were. The new entries take the
    // place of the old entry between them.
    QTest::newRow("comments and blank lines of the section kept")
        << true << QByteArray("[Error]\r\n; set 2019\r\nEnabled=0\r\n; end\r\n\r\n[B]\r\n")
        << errorSection
        << QByteArray("[Error]\r\n; set 2019\r\nEnabled=1\r\nMemory=0\r\n; end\r\n\r\n[B]\r\n");
    // With no old entry to replace, the new entries go straight after the header, ahead of the
    // comment.
    QTest::newRow("section without entries gets them after its header")
        << true << QByteArray("[Error]\r\n; none\r\n\r\n[B]\r\n") << errorSection
        << QByteArray("[Error]\r\nEnabled=1\r\nMemory=0\r\n; none\r\n\r\n[B]\r\n");
    // The second header of the same name is removed together with all of its lines, comment
    // included.
    QTest::newRow("repetition removed")
        << true
        << QByteArray("[Error]\r\nEnabled=0\r\n[B]\r\nb=1\r\n[ERROR]\r\nMemory=1\r\n; c\r\n")
        << errorSection << QByteArray("[Error]\r\nEnabled=1\r\nMemory=0\r\n[B]\r\nb=1\r\n");
    QTest::newRow("LF file stays LF") << true << QByteArray("[B]\nb=1\n") << errorSection
                                      << QByteArray("[B]\nb=1\n[Error]\nEnabled=1\nMemory=0\n");
    // Mixed line ends: old lines keep their own ends, the new entries are written with CR LF, and
    // the blank LF line after the old entry survives.
    QTest::newRow("lone CR file: blank line after the entries kept")
        << true << QByteArray("; a\r[Error]\rEnabled=0\n\n[B]\r") << errorSection
        << QByteArray("; a\r[Error]\rEnabled=1\r\nMemory=0\r\n\n[B]\r");
    QTest::newRow("byte order mark kept")
        << true << QByteArray("\xEF\xBB\xBF[B]\r\n") << errorSection
        << QByteArray("\xEF\xBB\xBF[B]\r\n[Error]\r\nEnabled=1\r\nMemory=0\r\n");
    // The last line gets the file's LF before the appended section.
    QTest::newRow("last line without line end")
        << true << QByteArray("[B]\nb=1") << errorSection
        << QByteArray("[B]\nb=1\n[Error]\nEnabled=1\nMemory=0\n");
    QTest::newRow("header is the last line")
        << true << QByteArray("[B]\r\n[Error]") << errorSection
        << QByteArray("[B]\r\n[Error]\r\nEnabled=1\r\nMemory=0\r\n");
    QTest::newRow("empty existing file") << true << QByteArray() << errorSection
                                         << QByteArray("[Error]\r\nEnabled=1\r\nMemory=0\r\n");
    // Second is replaced in place. First and Third are appended after the existing text in the
    // given order, not sorted.
    QTest::newRow("missing sections appended in the given order")
        << true << QByteArray("[B]\r\n[Second]\r\nold=1\r\n")
        << SectionList{{"First", {"a=1"}}, {"Second", {"b=2"}}, {"Third", {"c=3"}}}
        << QByteArray("[B]\r\n[Second]\r\nb=2\r\n[First]\r\na=1\r\n[Third]\r\nc=3\r\n");
}

void TestIniFile::writeSections()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, before);
    QFETCH(SectionList, sections);
    QFETCH(QByteArray, after);
    if (exists)
        QVERIFY(writeBytes(path, before));
    QVERIFY(ini::WriteSections(path.toStdString(), toSections(sections)));
    QCOMPARE(readBytes(path), after);
    // Exactly one file in the folder proves the save left no side file next to the target.
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files), QStringList{"test.qxc"});
}

void TestIniFile::writeReadsBack()
{
    // Two [Error] sections. After the save, a read must return only the given entries, so Memory=1
    // from the repeated section has to be gone.
    QVERIFY(writeBytes(path, "[A]\nx=1\n[Error]\nEnabled=0\n[Error]\nMemory=1\n"));
    QVERIFY(ini::WriteSections(path.toStdString(), toSections(errorSection)));
    QCOMPARE(toEntries(sectionEntries(path.toStdString(), "ERROR")),
             (Entries{"Enabled=1", "Memory=0"}));
    QCOMPARE(toEntries(sectionEntries(path.toStdString(), "A")), Entries{"x=1"});
}

void TestIniFile::refusedWrite_data()
{
    QTest::addColumn<SectionList>("sections");
    // Each row is input WriteSections must refuse. Here an embedded line break would smuggle a
    // header "[X]" into the file.
    QTest::newRow("line break in an entry") << SectionList{{"Error", {"Enabled=1\r\n[X]"}}};
    QTest::newRow("entry without =") << SectionList{{"Error", {"Enabled"}}};
    QTest::newRow("entry like a comment") << SectionList{{"Error", {";Enabled=1"}}};
    QTest::newRow("entry like a header") << SectionList{{"Error", {"[X]=1"}}};
    QTest::newRow("entry with edge blank") << SectionList{{"Error", {"Enabled=1 "}}};
    QTest::newRow("empty name") << SectionList{{"", {"a=1"}}};
    QTest::newRow("bracket in name") << SectionList{{"Er]ror", {"a=1"}}};
    QTest::newRow("line break in name") << SectionList{{"Error\n", {"a=1"}}};
    // Names match without case, so "Error" and "ERROR" are the same section given twice.
    QTest::newRow("name twice") << SectionList{{"Error", {"a=1"}}, {"ERROR", {"b=1"}}};
}

void TestIniFile::refusedWrite()
{
    QFETCH(SectionList, sections);
    const QByteArray before = "[Error]\r\nEnabled=0\r\n";
    QVERIFY(writeBytes(path, before));
    QVERIFY(!ini::WriteSections(path.toStdString(), toSections(sections)));
    // A refusal leaves the old file byte for byte.
    QCOMPARE(readBytes(path), before);
}

void TestIniFile::failedWriteLeavesOldFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("directory as path") << "directory";
    QTest::newRow("parent is a regular file") << "file parent";
    QTest::newRow("read-only file") << "read-only";
}

// Tests run as root, so missing write permission on a folder stops nothing: the failures here
// are ones that stop root too.
void TestIniFile::failedWriteLeavesOldFile()
{
    QFETCH(QString, kind);
    const QByteArray before = "[Error]\r\nEnabled=0\r\n";
    // target is the name handed to WriteSections, and kept is the file that must come through
    // unchanged.
    QString target = path;
    QString kept = path;
    QVERIFY(writeBytes(path, before));
    if (kind == "directory") {
        target = dir->filePath("folder.qxc");
        QVERIFY(QDir(dir->path()).mkdir("folder.qxc"));
    } else if (kind == "file parent") {
        // path is a regular file, so nothing can be made below it.
        target = path + "/inner.qxc";
    } else {
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup));
    }
    QVERIFY(!ini::WriteSections(target.toStdString(), toSections(errorSection)));
    QCOMPARE(readBytes(kept), before);
    // In the folder case, the folder under the target name is still a folder after the failure.
    QVERIFY(QFileInfo(dir->filePath("folder.qxc")).isDir() || kind != "directory");
    // Hidden is included so that a hidden side file left by the failed save would show up.
    const QStringList files = QDir(dir->path()).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(files, QStringList{"test.qxc"});
}

// The disk fills up midway (here: the file size limit, which binds root too): the write
// fails and the old file stays whole.
void TestIniFile::shortWriteLeavesOldFile()
{
    const QByteArray before = "[Other]\r\nkey=value\r\n";
    QVERIFY(writeBytes(path, before));
    bool written = true;
    {
        // The new text is 20 bytes of [Other] plus 30 bytes of [Error], 50 in all, beyond the 40
        // allowed. The old file is 20 bytes. The limit object lives only inside the block, around
        // this one call.
        FileSizeLimit limit(40);
        QVERIFY(limit.isActive());
        written = ini::WriteSections(path.toStdString(), toSections(errorSection)).ok;
    }
    QVERIFY(!written);
    QCOMPARE(readBytes(path), before);
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"test.qxc"});
}

void TestIniFile::keepsOwnerGroupAndMode_data()
{
    QTest::addColumn<uint>("uid");
    QTest::addColumn<uint>("gid");
    QTest::addColumn<uint>("mode");
    QTest::addColumn<bool>("throughLink");
    // The ids need no accounts, because chown takes plain numbers.
    QTest::newRow("another user's file") << 4242u << 4242u << 0640u << false;
    QTest::newRow("root's file, another group") << 0u << 4242u << 0604u << false;
    QTest::newRow("another user's file, by a link") << 4242u << 4243u << 0600u << true;
    QTest::newRow("open to all") << 4242u << 4242u << 0666u << false;
}

// Root saves over a file of someone else: it stays theirs, with its mode.
void TestIniFile::keepsOwnerGroupAndMode()
{
    QFETCH(uint, uid);
    QFETCH(uint, gid);
    QFETCH(uint, mode);
    QFETCH(bool, throughLink);
    if (::geteuid() != 0)
        QSKIP("only root may give a file to another user");
    QVERIFY(writeBytes(path, "[Error]\r\nEnabled=0\r\n"));
    const QByteArray name = QFile::encodeName(path);
    QVERIFY(::chown(name.constData(), uid, gid) == 0 && ::chmod(name.constData(), mode) == 0);
    QString target = path;
    if (throughLink) {
        target = dir->filePath("link.qxc");
        // Saving through the link must update the file behind it and leave the link a link, as the
        // last check shows.
        QVERIFY(QFile::link(path, target));
    }

    const ini::FileResult written =
        ini::WriteSections(target.toStdString(), toSections(errorSection));

    QVERIFY2(written.ok, written.reason.c_str());
    // Root can give the file back, so there is nothing to report.
    QCOMPARE(QString::fromStdString(written.notice), QString());
    struct stat after {};
    QCOMPARE(::stat(name.constData(), &after), 0);
    QCOMPARE(uint(after.st_uid), uid);
    QCOMPARE(uint(after.st_gid), gid);
    // The 07777 mask keeps the permission and special bits and drops the file type bits.
    QCOMPARE(uint(after.st_mode & 07777), mode);
    QCOMPARE(readBytes(path), QByteArray("[Error]\r\nEnabled=1\r\nMemory=0\r\n"));
    QCOMPARE(QFileInfo(target).isSymLink(), throughLink);
}

void TestIniFile::ownerNotKeptIsSaid_data()
{
    QTest::addColumn<bool>("inFilesGroup");
    QTest::addColumn<QString>("notice");
    QTest::newRow("member of the file's group") << true << "Its owner could not be kept";
    QTest::newRow("outside the file's group") << false << "Its owner and group could not be kept";
}

// A user who may write a file of someone else (open to all) saves over it: the new file is
// the user's, only root could give it back, and the result says so. The group stays where the
// user belongs to it; the mode stays.
void TestIniFile::ownerNotKeptIsSaid()
{
    QFETCH(bool, inFilesGroup);
    QFETCH(QString, notice);
    if (::geteuid() != 0)
        QSKIP("needs root to act as two other users");
    // Write and search rights for others let user 4243, who owns nothing here, make a file in this
    // root-owned folder.
    QVERIFY(QFile::setPermissions(dir->path(), QFile::ReadOther | QFile::WriteOther
                                                   | QFile::ExeOther | QFile::ReadOwner
                                                   | QFile::WriteOwner | QFile::ExeOwner));
    QVERIFY(writeBytes(path, "[Error]\r\nEnabled=0\r\n"));
    const QByteArray name = QFile::encodeName(path);
    // 0666 lets user 4243 write the file it does not own.
    QVERIFY(::chown(name.constData(), 4242, 4242) == 0 && ::chmod(name.constData(), 0666) == 0);
    // The child cannot use QTest checks, so it reports over this pipe and the parent checks the
    // report.
    int pipeEnds[2];
    QCOMPARE(::pipe(pipeEnds), 0);

    const pid_t child = ::fork();
    if (child == 0) {
        const gid_t fileGroup = 4242;
        // With count 1 the only supplementary group is 4242, and with count 0 there is none.
        // setgroups and setgid must come before setuid, since a non-root process may no longer
        // change them.
        const bool becameUser = ::setgroups(inFilesGroup ? 1 : 0, &fileGroup) == 0
            && ::setgid(4243) == 0 && ::setuid(4243) == 0;
        const ini::FileResult written = becameUser
            ? ini::WriteSections(path.toStdString(), toSections(errorSection))
            : ini::FileResult{false, "could not become user 4243", {}};
        // Reason and notice are joined so the parent can search one text for both.
        const std::string told = (written.ok ? "saved\n" : "failed\n") + written.reason
            + written.notice;
        // _exit leaves the child without running atexit handlers or the copied Qt state's
        // teardown.
        [[maybe_unused]] const ssize_t n = ::write(pipeEnds[1], told.data(), told.size());
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    // The parent closed its write end just above; otherwise the read loop below would never see
    // end of file.
    QByteArray told;
    char buffer[512];
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        told.append(buffer, n);
    ::close(pipeEnds[0]);
    // Reaps the child so no zombie outlives the test.
    QVERIFY(::waitpid(child, nullptr, 0) == child);

    QVERIFY2(told.startsWith("saved\n"), told.constData());
    QVERIFY2(told.contains(notice.toUtf8()), told.constData());
    // The reason carries the system's text for EPERM from the refused change of owner.
    QVERIFY2(told.contains("(Operation not permitted)"), told.constData());
    struct stat after {};
    QCOMPARE(::stat(name.constData(), &after), 0);
    QCOMPARE(uint(after.st_uid), 4243u);
    // The group stays 4242 only where the user belongs to it; otherwise the new file takes the
    // user's own group 4243.
    QCOMPARE(uint(after.st_gid), inFilesGroup ? 4242u : 4243u);
    QCOMPARE(uint(after.st_mode & 07777), 0666u);
    QCOMPARE(readBytes(path), QByteArray("[Error]\r\nEnabled=1\r\nMemory=0\r\n"));
}

// A file of about 30 MB with a line of 1 MB: read and rewritten whole, memory stays bounded.
void TestIniFile::largeFile()
{
    QByteArray content = "[Big]\r\n";
    // One entry of 1024 * 1024 'x' plus "long=", hence the size checked below.
    content += "long=" + QByteArray(1024 * 1024, 'x') + "\r\n";
    const QByteArray line = "key=0123456789012345678901234567890123456789\r\n";
    while (content.size() < 30 * 1024 * 1024)
        content += line;
    content += "[Error]\r\nEnabled=0\r\n";
    QVERIFY(writeBytes(path, content));
    // Taken after content is built, so the 30 MB text already counts in the peak.
    const long memoryBefore = peakMemoryKiB();

    const auto entries = ini::ReadSections(path.toStdString(), {"Error", "Big"});
    QCOMPARE(toEntries(entries[0]), Entries{"Enabled=0"});
    QCOMPARE(entries[1][0].size(), std::size_t(1024 * 1024 + 5));
    QVERIFY(ini::WriteSections(path.toStdString(), toSections(errorSection)));
    const QByteArray after = readBytes(path);
    // "Enabled=0\r\n" (11 bytes) becomes "Enabled=1\r\nMemory=0\r\n" (21 bytes), so the file grows
    // by 10.
    QCOMPARE(after.size(), content.size() + 10);
    // Everything before the last 11 bytes, the old entry, must be unchanged.
    QVERIFY(after.startsWith(content.left(content.size() - 11)));
    QVERIFY(after.endsWith("[Error]\r\nEnabled=1\r\nMemory=0\r\n"));
    // The entries and two copies of the text, with room to spare; far below the file times ten.
    QVERIFY2(peakMemoryKiB() - memoryBefore < 300 * 1024, "peak memory grew beyond 300 MiB");
}

// A file beyond the size limit is neither read nor rewritten (a sparse file: no disk needed).
void TestIniFile::fileBeyondLimit()
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write("[Error]\r\nEnabled=1\r\n") > 0);
    // Growing the file leaves a hole beyond the written text, so no disk is used for the extra
    // bytes.
    QVERIFY(file.resize(ini::MaxFileSize + 1));
    file.close();
    ini::FileResult read;
    // The third argument receives the read's result, so its reason can be checked below.
    QVERIFY(ini::ReadSections(path.toStdString(), {"Error"}, &read).front().empty());
    const ini::FileResult written = ini::WriteSections(path.toStdString(), toSections(errorSection));
    // The refused save leaves the size as it was.
    QCOMPARE(QFileInfo(path).size(), ini::MaxFileSize + 1);
    for (const ini::FileResult& result : {read, written}) {
        QVERIFY(!result);
        QVERIFY2(result.reason.find("too large") != std::string::npos, result.reason.c_str());
    }
}

void TestIniFile::noRegularFileSaysWhat_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("reason");
    QTest::newRow("a pipe without writer")
        << "pipe.qxc" << QByteArray("It is a pipe, not a regular file.");
    QTest::newRow("an endless device") << "/dev/zero"
                                       << QByteArray("It is a device, not a regular file.");
    QTest::newRow("a folder") << "folder.qxc" << QByteArray("A folder has this name.");
    QTest::newRow("missing, which is no fault") << "missing.qxc" << QByteArray();
}

// Nothing waits for a writer or reads without end, and the reason names what the name is.
void TestIniFile::noRegularFileSaysWhat()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, reason);
    // A pipe without a writer would block an ordinary open for reading, so the test finishing
    // shows nothing waits on it.
    QCOMPARE(::mkfifo(QFile::encodeName(dir->filePath("pipe.qxc")).constData(), 0600), 0);
    QVERIFY(QDir(dir->path()).mkdir("folder.qxc"));
    // Absolute names such as /dev/zero are used as they stand; others are placed in the folder.
    const std::string target =
        QFile::encodeName(name.startsWith(u'/') ? name : dir->filePath(name)).toStdString();

    ini::FileResult read;
    const auto entries = ini::ReadSections(target, {"Error"}, &read);
    QVERIFY(entries.front().empty());
    QCOMPARE(QByteArray::fromStdString(read.reason), reason);
    // ReadText refuses the same names, the missing one included.
    QVERIFY(!ini::ReadText(target));
}

// A name in Latin-1 under a UTF-8 locale is read by its bytes; a write could only make a file
// of another name, so it is refused and nothing is made.
void TestIniFile::nameThatIsNoText()
{
    const FileNamedInBytes file(QFile::encodeName(dir->path()).toStdString() + "/lat\xe9.qxc",
                                "[Error]\r\nEnabled=1\r\n");
    QVERIFY(file.made());
    const std::string& name = file.name();

    QCOMPARE(toEntries(sectionEntries(name, "Error")), Entries{"Enabled=1"});
    const ini::FileResult written = ini::WriteSections(name, toSections(errorSection));
    QVERIFY(!written);
    QVERIFY2(written.reason.find("encoding") != std::string::npos, written.reason.c_str());
    // The folder still holds one entry, so the refused save made no second file.
    QCOMPARE(std::distance(std::filesystem::directory_iterator(dir->path().toStdString()),
                           std::filesystem::directory_iterator()), std::ptrdiff_t(1));
    QCOMPARE(toEntries(sectionEntries(name, "Error")), Entries{"Enabled=1"});
}

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
