/*
 * Checks each line of a source file for two things: an operating-system header, and a preprocessor
 * condition that tests which system the build is for. breaksTheSeam combines a file-name test
 * (belongsToOneSystem), a header test (includedHeader, isOsHeader, builtForEverySystem) and a
 * condition test (asksForTheSystem). The rule test feeds it a table of file and line pairs.
 * sourceTreeKeepsToTheSeam feeds it every line of every matching file under QUORIX_SOURCE_DIR. The
 * two tests share nothing but the namespace's constant lists and the helpers' static regular
 * expressions, so they can run in either order.
 */
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

// The operating system stays behind the seam: only files whose names end in _posix, _linux or
// _win32 (before the extension) include its headers or ask which system they are built for
// (#if on _WIN32, Q_OS_*, __linux__, __unix__); every other file builds the same on every
// system. Headers are checked where code is built for every system (src/, tests/backend/); the
// question everywhere (src/, tests/, tools/, bench/, fuzz/), since an #if hides code from the
// builds that do not take it. The rule on a table of cases, then on the source tree itself.
class TestOsHeaders : public QObject {
    Q_OBJECT
private slots:
    void rule_data();
    void rule();
    void sourceTreeKeepsToTheSeam();
};

namespace {

// Compared whole against the lower-cased name inside the include, so entries must be lower case
// and must match the include's exact text. A header under a folder, such as "sys/stat.h", is
// caught by OsFolders instead.
const QStringList OsHeaders = {
    // POSIX and Linux
    "unistd.h", "termios.h", "termio.h", "pwd.h", "grp.h", "poll.h", "fcntl.h", "dirent.h",
    "pty.h", "utmp.h", "spawn.h", "dlfcn.h", "pthread.h", "semaphore.h", "sched.h", "netdb.h",
    "syslog.h", "libgen.h", "glob.h", "fnmatch.h", "libudev.h",
    // Windows
    "windows.h", "winbase.h", "winreg.h", "winuser.h", "winioctl.h", "setupapi.h", "psapi.h",
    "dbt.h", "devguid.h", "initguid.h", "cfgmgr32.h", "ntddser.h", "shlobj.h", "knownfolders.h",
    "objbase.h", "io.h", "direct.h", "process.h", "winsock2.h", "ws2tcpip.h", "tchar.h"};
// Each prefix ends in a slash, so "sys/stat.h" matches while a name that merely begins with the
// same letters, such as "system.h", does not.
const QStringList OsFolders = {"sys/", "linux/", "asm/", "netinet/", "arpa/"};
// Tested against the end of the file's base name, so "ports_linux.cpp" belongs to one system while
// "posix_ports.cpp" does not.
const QStringList SystemSuffixes = {"_posix", "_linux", "_win32"};
// The folders whose code every system builds: no system's headers outside its own files.
const QStringList PortableFolders = {"src/", "tests/backend/"};
// Names without a trailing slash; the tree test joins each to the root with '/' and fails if any
// of them yields no matching file.
const QStringList CheckedFolders = {"src", "tests", "tools", "bench", "fuzz"};

// The header an include line names, or empty for any other line.
QString includedHeader(const QString& line)
{
    // Anchored at the start of the line with optional spaces on both sides of '#', so "#  include"
    // matches and "// #include" does not; group 1 is the name between <> or "". Static, so it is
    // compiled only once for all calls.
    static const QRegularExpression include(
        QStringLiteral("^\\s*#\\s*include\\s*[<\"]([^>\"]+)[>\"]"));
    const QRegularExpressionMatch match = include.match(line);
    return match.hasMatch() ? match.captured(1) : QString();
}

// Whether a preprocessor condition line asks which system it is built for.
bool asksForTheSystem(const QString& line)
{
    // The alternation backtracks, so "#ifdef" first tries "if", finds the word boundary fails
    // before the 'd', and then takes "ifdef". #define and #undef never match. Group 1 is the rest
    // of the line after the keyword.
    static const QRegularExpression condition(
        QStringLiteral("^\\s*#\\s*(?:if|ifdef|ifndef|elif|elifdef|elifndef)\\b(.*)$"));
    // Word boundaries on both sides keep longer names out: in "_WIN32_WINNT" the '_' after
    // "_WIN32" blocks the match, and in "QUORIX_WIN32_SHIM" the 'X' before it does. Q_OS_\w+
    // accepts any Qt system macro.
    static const QRegularExpression systemMacro(
        QStringLiteral("\\b(?:_WIN32|__linux__|__unix__|Q_OS_\\w+)\\b"));
    const QRegularExpressionMatch match = condition.match(line);
    if (!match.hasMatch())
        return false;
    // Only the text before the first "//" is tested. For "#if QT_VERSION >= 0x060400  // not
    // _WIN32" that is "QT_VERSION >= 0x060400", so a macro named only in a trailing comment does
    // not count.
    const QString tested = match.captured(1).section(QStringLiteral("//"), 0, 0);
    return systemMacro.match(tested).hasMatch();
}

bool isOsHeader(const QString& header)
{
    // Lower-cased so that "Windows.h" matches the "windows.h" entry.
    const QString name = header.toLower();
    if (OsHeaders.contains(name))
        return true;
    return std::any_of(OsFolders.begin(), OsFolders.end(),
                       [&](const QString& folder) { return name.startsWith(folder); });
}

bool belongsToOneSystem(const QString& fileName)
{
    // completeBaseName drops only the last extension, so "unique_fd_posix.h" gives
    // "unique_fd_posix", which ends in "_posix".
    const QString stem = QFileInfo(fileName).completeBaseName();
    return std::any_of(SystemSuffixes.begin(), SystemSuffixes.end(),
                       [&](const QString& suffix) { return stem.endsWith(suffix); });
}

bool builtForEverySystem(const QString& path)
{
    // path must be relative to the source tree for these prefixes to match: "tests/backend/x.cpp"
    // counts as built for every system, while "tests/tst_sim.cpp" does not.
    return std::any_of(PortableFolders.begin(), PortableFolders.end(),
                       [&](const QString& folder) { return path.startsWith(folder); });
}

// path is relative to the source tree.
bool breaksTheSeam(const QString& path, const QString& line)
{
    // A system's own files are exempt from both checks, so a win32 file may test _WIN32 and a
    // posix file may include windows.h.
    if (belongsToOneSystem(path))
        return false;
    const QString header = includedHeader(line);
    // The header check applies only inside PortableFolders. The condition check on the next line
    // applies to every file the tree test reads.
    const bool osHeader = !header.isEmpty() && isOsHeader(header) && builtForEverySystem(path);
    return osHeader || asksForTheSystem(line);
}

}  // namespace

// Each row gives a path relative to the tree, one line of text and whether breaksTheSeam must
// report it.
void TestOsHeaders::rule_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("breaks");
    QTest::newRow("posix header, shared file")
        << "src/same_device.cpp" << "#include <unistd.h>" << true;
    QTest::newRow("posix header, posix file")
        << "src/port_holders_posix.cpp" << "#include <unistd.h>" << false;
    QTest::newRow("posix header, posix header file")
        << "src/unique_fd_posix.h" << "#include <unistd.h>" << false;
    QTest::newRow("sys folder, shared header")
        << "src/unique_fd.h" << "#  include <sys/stat.h>" << true;
    QTest::newRow("linux folder, linux file")
        << "src/ports_linux.cpp" << "#include <linux/serial.h>" << false;
    // "_posix" at the start of the name does not count; the suffix has to end the base name.
    QTest::newRow("linux folder, posix-named file in the middle")
        << "src/posix_ports.cpp" << "#include <linux/serial.h>" << true;
    QTest::newRow("asm folder, shared file")
        << "src/serial.cpp" << "#include <asm/termbits.h>" << true;
    QTest::newRow("windows header, win32 file")
        << "src/ports_win32.cpp" << "#include <windows.h>" << false;
    QTest::newRow("windows header in capitals, shared file")
        << "src/open_failure.cpp" << "#include <Windows.h>" << true;
    QTest::newRow("windows header quoted, shared file")
        << "src/open_failure.cpp" << "#include \"setupapi.h\"" << true;
    QTest::newRow("windows header, posix file")
        << "src/ports_posix.cpp" << "#include <windows.h>" << false;
    QTest::newRow("Qt header") << "src/open_failure.cpp" << "#include <QFile>" << false;
    QTest::newRow("standard header")
        << "src/open_failure.cpp" << "#include <filesystem>" << false;
    QTest::newRow("own header")
        << "src/open_failure.cpp" << "#include \"port_holders.h\"" << false;
    QTest::newRow("in a comment") << "src/open_failure.cpp" << "// #include <unistd.h>" << false;
    // The question which system it is.
    QTest::newRow("ifdef _WIN32, shared file") << "src/cli/failure_words.cpp" << "#ifdef _WIN32"
                                               << true;
    QTest::newRow("ifdef Q_OS_WIN, shared file")
        << "src/config/recent_files.cpp" << "#ifdef Q_OS_WIN" << true;
    QTest::newRow("ifndef __linux__, shared file") << "src/x.cpp" << "#ifndef __linux__" << true;
    QTest::newRow("if defined, spaced, shared file")
        << "src/x.h" << "  #  if defined(__unix__) && !defined(FOO)" << true;
    QTest::newRow("elif Q_OS_LINUX, shared file") << "src/x.cpp" << "#elif Q_OS_LINUX" << true;
    QTest::newRow("ifdef _WIN32, win32 file") << "src/x_win32.cpp" << "#ifdef _WIN32" << false;
    QTest::newRow("ifdef __linux__, linux file") << "src/x_linux.cpp" << "#ifdef __linux__"
                                                 << false;
    QTest::newRow("ifdef _WIN32, test built for both systems")
        << "tests/backend/tst_serialbackend.cpp" << "#ifdef _WIN32" << true;
    QTest::newRow("if Q_OS_WIN, test") << "tests/tst_quorix.cpp" << "#if Q_OS_WIN" << true;
    QTest::newRow("ifdef __linux__, tool") << "tools/quorix-sim/main.cpp" << "#ifdef __linux__"
                                           << true;
    QTest::newRow("ifdef _WIN32, benchmark") << "bench/cli_send.cpp" << "#ifdef _WIN32" << true;
    QTest::newRow("ifdef _WIN32, fuzzer") << "fuzz/fuzz_ini.cpp" << "#ifdef _WIN32" << true;
    QTest::newRow("ifdef _WIN32, win32 test file")
        << "tests/backend/system_rows_win32.cpp" << "#ifdef _WIN32" << false;
    // The rows from here to the table's end pin the edge cases of the two regular expressions:
    // word boundaries, comments cut at "//", directives that ask nothing, and header checks
    // limited to portable folders.
    QTest::newRow("another macro with the name inside")
        << "src/x.cpp" << "#ifndef QUORIX_WIN32_SHIM" << false;
    QTest::newRow("a longer Windows macro") << "src/x.cpp" << "#if _WIN32_WINNT >= 0x0A00"
                                            << false;
    QTest::newRow("the name only in a comment")
        << "src/x.cpp" << "#if QT_VERSION >= 0x060400  // not _WIN32" << false;
    QTest::newRow("define, no question") << "src/x.cpp" << "#define ON_WIN32 1" << false;
    QTest::newRow("ifdef in a comment") << "src/x.cpp" << "// #ifdef _WIN32" << false;
    QTest::newRow("Qt's check in plain code")
        << "src/x.cpp" << "    if (QSysInfo::productType() == \"windows\")" << false;
    // Headers where only one system builds the code are that system's business.
    QTest::newRow("posix header, test of the simulated device")
        << "tests/tst_sim.cpp" << "#include <termios.h>" << false;
    QTest::newRow("posix header, tool") << "tools/quorix-sim/sim_device.cpp"
                                        << "#include <poll.h>" << false;
    QTest::newRow("windows header, test built for both systems")
        << "tests/backend/tst_serialbackend.cpp" << "#include <windows.h>" << true;
}

void TestOsHeaders::rule()
{
    QFETCH(QString, file);
    QFETCH(QString, line);
    QFETCH(bool, breaks);
    QCOMPARE(breaksTheSeam(file, line), breaks);
}

void TestOsHeaders::sourceTreeKeepsToTheSeam()
{
    // The root comes from a compile-time string; paths found under it are cut back to the relative
    // form the helpers expect.
    const QString root = QStringLiteral(QUORIX_SOURCE_DIR);
    QStringList found;
    for (const QString& folder : CheckedFolders) {
        int files = 0;
        // Subdirectories are walked too, and configured headers ("*.h.in") are read as well as
        // plain sources.
        QDirIterator it(root + '/' + folder, {"*.h", "*.hpp", "*.c", "*.cc", "*.cpp", "*.h.in"},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // Drops the root and the slash after it, giving "src/…" as builtForEverySystem
            // compares it.
            const QString relative = path.mid(root.size() + 1);
            QFile file(path);
            // A file that cannot be opened fails the test, naming its path.
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
            ++files;
            int number = 0;
            while (!file.atEnd()) {
                // Lines are counted from 1 for the report. The newline kept by readLine does not
                // disturb either regular expression.
                const QString line = QString::fromUtf8(file.readLine());
                ++number;
                if (breaksTheSeam(relative, line))
                    found << QStringLiteral("%1:%2: %3").arg(relative).arg(number).arg(
                        line.trimmed());
            }
        }
        // Guards against a wrong root or an emptied folder, either of which would otherwise let
        // the scan pass without reading anything.
        QVERIFY2(files > 0, qPrintable(folder));
    }
    // Every finding is collected first, so one failing run lists each offending "path:line: text"
    // at once.
    QVERIFY2(found.isEmpty(),
             qPrintable("system headers or #if on the system outside its own files:\n"
                        + found.join(QLatin1Char('\n'))));
}

QTEST_GUILESS_MAIN(TestOsHeaders)
#include "tst_osheaders.moc"
