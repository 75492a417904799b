#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

// The operating system's headers stay behind the seam: under src/ only files whose names end in
// _posix, _linux or _win32 (before the extension) include them; every other file builds on every
// system. The rule on a table of cases, then on the source tree itself.
class TestOsHeaders : public QObject {
    Q_OBJECT
private slots:
    void rule_data();
    void rule();
    void sourceTreeKeepsToTheSeam();
};

namespace {

const QStringList OsHeaders = {
    // POSIX and Linux
    "unistd.h", "termios.h", "termio.h", "pwd.h", "grp.h", "poll.h", "fcntl.h", "dirent.h",
    "pty.h", "utmp.h", "spawn.h", "dlfcn.h", "pthread.h", "semaphore.h", "sched.h", "netdb.h",
    "syslog.h", "libgen.h", "glob.h", "fnmatch.h", "libudev.h",
    // Windows
    "windows.h", "winbase.h", "winreg.h", "winuser.h", "winioctl.h", "setupapi.h", "psapi.h",
    "dbt.h", "devguid.h", "initguid.h", "cfgmgr32.h", "ntddser.h", "shlobj.h", "knownfolders.h",
    "objbase.h", "io.h", "direct.h", "process.h", "winsock2.h", "ws2tcpip.h", "tchar.h"};
const QStringList OsFolders = {"sys/", "linux/", "asm/", "netinet/", "arpa/"};
const QStringList SystemSuffixes = {"_posix", "_linux", "_win32"};

// The header an include line names, or empty for any other line.
QString includedHeader(const QString& line)
{
    static const QRegularExpression include(
        QStringLiteral("^\\s*#\\s*include\\s*[<\"]([^>\"]+)[>\"]"));
    const QRegularExpressionMatch match = include.match(line);
    return match.hasMatch() ? match.captured(1) : QString();
}

bool isOsHeader(const QString& header)
{
    const QString name = header.toLower();
    if (OsHeaders.contains(name))
        return true;
    return std::any_of(OsFolders.begin(), OsFolders.end(),
                       [&](const QString& folder) { return name.startsWith(folder); });
}

bool belongsToOneSystem(const QString& fileName)
{
    const QString stem = QFileInfo(fileName).completeBaseName();
    return std::any_of(SystemSuffixes.begin(), SystemSuffixes.end(),
                       [&](const QString& suffix) { return stem.endsWith(suffix); });
}

bool breaksTheSeam(const QString& fileName, const QString& line)
{
    const QString header = includedHeader(line);
    return !header.isEmpty() && isOsHeader(header) && !belongsToOneSystem(fileName);
}

}  // namespace

void TestOsHeaders::rule_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("breaks");
    QTest::newRow("posix header, shared file") << "same_device.cpp" << "#include <unistd.h>"
                                               << true;
    QTest::newRow("posix header, posix file") << "port_holders_posix.cpp" << "#include <unistd.h>"
                                              << false;
    QTest::newRow("posix header, posix header file")
        << "unique_fd_posix.h" << "#include <unistd.h>" << false;
    QTest::newRow("sys folder, shared header") << "unique_fd.h" << "#  include <sys/stat.h>"
                                               << true;
    QTest::newRow("linux folder, linux file") << "ports_linux.cpp" << "#include <linux/serial.h>"
                                              << false;
    QTest::newRow("linux folder, posix-named file in the middle")
        << "posix_ports.cpp" << "#include <linux/serial.h>" << true;
    QTest::newRow("asm folder, shared file") << "serial.cpp" << "#include <asm/termbits.h>"
                                             << true;
    QTest::newRow("windows header, win32 file") << "ports_win32.cpp" << "#include <windows.h>"
                                                << false;
    QTest::newRow("windows header in capitals, shared file")
        << "open_failure.cpp" << "#include <Windows.h>" << true;
    QTest::newRow("windows header quoted, shared file")
        << "open_failure.cpp" << "#include \"setupapi.h\"" << true;
    QTest::newRow("windows header, posix file") << "ports_posix.cpp" << "#include <windows.h>"
                                                << false;
    QTest::newRow("Qt header") << "open_failure.cpp" << "#include <QFile>" << false;
    QTest::newRow("standard header") << "open_failure.cpp" << "#include <filesystem>" << false;
    QTest::newRow("own header") << "open_failure.cpp" << "#include \"port_holders.h\"" << false;
    QTest::newRow("in a comment") << "open_failure.cpp" << "// #include <unistd.h>" << false;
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
    const QString root = QStringLiteral(QUORIX_SOURCE_DIR);
    QStringList found;
    int files = 0;
    QDirIterator it(root + QStringLiteral("/src"), {"*.h", "*.cpp", "*.h.in"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
        ++files;
        int number = 0;
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine());
            ++number;
            if (breaksTheSeam(path, line))
                found << QStringLiteral("%1:%2: %3")
                             .arg(path.mid(root.size() + 1))
                             .arg(number)
                             .arg(line.trimmed());
        }
    }
    QVERIFY(files > 0);
    QVERIFY2(found.isEmpty(), qPrintable("system headers outside files of one system:\n"
                                         + found.join('\n')));
}

QTEST_GUILESS_MAIN(TestOsHeaders)
#include "tst_osheaders.moc"
