// Installs the build into a temporary prefix, as `cmake --install` does for a user, and checks
// every installed file with the tool that desktops and distributions use for it.
#include "installed_files.h"
#include "run_program.h"

#include <QMimeDatabase>
#include <QProcess>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The keys of a desktop entry's main group (QSettings would take ";" for a comment).
QMap<QString, QString> desktopEntryKeys(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QMap<QString, QString> keys;
    bool inMainGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith('['))
            inMainGroup = line == "[Desktop Entry]";
        else if (inMainGroup && line.contains('='))
            keys.insert(line.section('=', 0, 0), line.section('=', 1));
    }
    return keys;
}

}  // namespace

class TestInstall : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void installedFile_data();
    void installedFile();
    void installedTreeValidates();
    void qxcFilesOpenWithTheTool();
    void nothingElseInstalled();
    void guidesSimulatedDeviceRuns();

private:
    QString installed(const QString& path) const { return prefix.filePath(path); }
    // The environment of a desktop session that has the prefix among its data folders.
    QProcessEnvironment dataDirs() const;
    // What the file's check finds wrong with it; empty when it passes.
    QString problemsWith(const QString& file, FileCheck check) const;
    QTemporaryDir prefix;
};

void TestInstall::initTestCase()
{
    QVERIFY(prefix.isValid());
    const ProgramRun run = runProgram(QUORIX_CMAKE, {"--install", QUORIX_BUILD_DIR, "--prefix",
                                                     prefix.path()});
    QVERIFY2(run.started && run.exitCode == 0, qPrintable(run.err));
}

QProcessEnvironment TestInstall::dataDirs() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_DATA_DIRS", installed("share") + ":/usr/local/share:/usr/share");
    return environment;
}

void TestInstall::installedFile_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<FileCheck>("check");
    for (const InstalledFile& file : installedFiles())
        QTest::newRow(qPrintable(file.path)) << file.path << file.check;
}

void TestInstall::installedFile()
{
    QFETCH(QString, path);
    QFETCH(FileCheck, check);
    const QString file = installed(path);
    QVERIFY2(QFileInfo(file).isFile(), qPrintable(file + " is missing"));
    const QString problems = problemsWith(file, check);
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
}

QString TestInstall::problemsWith(const QString& file, FileCheck check) const
{
    // A validator passes when it exits with 0 and says nothing beyond the expected text.
    const auto quiet = [](const ProgramRun& run, const QString& expectedOutput = {}) {
        const bool passed = run.started && run.exitCode == 0 && run.err.isEmpty()
                            && run.out.trimmed() == expectedOutput;
        return passed ? QString() : run.out + run.err;
    };
    switch (check) {
    case FileCheck::Program: {
        // Qt may note things on standard error, such as a missing runtime folder.
        const ProgramRun run = runProgram(file, {"--help"});
        const bool passed = QFileInfo(file).isExecutable() && run.started && run.exitCode == 0
                            && run.out.contains("--help");
        return passed ? QString() : run.out + run.err;
    }
    case FileCheck::DesktopEntry:
        return quiet(runProgram("desktop-file-validate", {file}));
    case FileCheck::Metainfo:
        return quiet(runProgram("appstreamcli", {"validate", "--no-net", "--pedantic", file}),
                     "\u2714 Validation was successful.");
    case FileCheck::MimeInfo:
        return quiet(runProgram("update-mime-database", {installed("share/mime")}, dataDirs()));
    case FileCheck::SvgIcon:
        return QSvgRenderer(file).isValid() ? QString() : "not a valid SVG image";
    case FileCheck::ManualPage: {
        const ProgramRun run =
            runProgram("man", {"--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", file});
        return run.started && run.exitCode == 0 && run.err.isEmpty() ? QString() : run.err;
    }
    case FileCheck::Text:
        return QFileInfo(file).size() > 0 ? QString() : "empty";
    case FileCheck::Gzip:
        return quiet(runProgram("gzip", {"-t", file}));
    case FileCheck::Completion:
        return quiet(runProgram("bash", {"--norc", "-c", "source \"$0\" && complete -p quorix-cli",
                                         file}),
                     "complete -F _quorix_cli quorix-cli");
    }
    return "no check";
}

// The desktop entry and the metainfo together, as software centres read them.
void TestInstall::installedTreeValidates()
{
    const ProgramRun run = runProgram("appstreamcli",
                                      {"validate-tree", "--no-net", "--pedantic", prefix.path()});
    QVERIFY2(run.started && run.exitCode == 0, qPrintable(run.out + run.err));
}

// What a file manager does on a double click: find the file's type, then the desktop entry that
// opens that type, then run its Exec line with the file.
void TestInstall::qxcFilesOpenWithTheTool()
{
    QVERIFY(runProgram("update-mime-database", {installed("share/mime")}, dataDirs()).exitCode
            == 0);
    qputenv("XDG_DATA_DIRS", dataDirs().value("XDG_DATA_DIRS").toUtf8());
    const QMimeType type = QMimeDatabase().mimeTypeForFile(QFINDTESTDATA("data/start.qxc"));
    QCOMPARE(type.name(), QString("application/x-quorix"));
    QVERIFY(type.inherits("text/plain"));
    QCOMPARE(type.iconName(), QString("application-x-quorix"));
    QVERIFY(QFileInfo::exists(
        installed("share/icons/hicolor/scalable/mimetypes/" + type.iconName() + ".svg")));

    const auto entry =
        desktopEntryKeys(installed("share/applications/de.hallestad.quorix.desktop"));
    QCOMPARE(entry.value("MimeType"), type.name() + ";");
    QCOMPARE(entry.value("Exec"), QString("quorix %f"));
    QCOMPARE(entry.value("StartupWMClass"), QString("quorix"));  // the window's X11 class
    QVERIFY(QFileInfo(installed("bin/quorix")).isExecutable());
    const QString icon = entry.value("Icon");
    QVERIFY(QFileInfo::exists(installed("share/icons/hicolor/scalable/apps/" + icon + ".svg")));
}

// Tests, benchmarks and static libraries stay in the build.
void TestInstall::nothingElseInstalled()
{
    QStringList expected;
    for (const InstalledFile& file : installedFiles())
        expected << file.path;
    QStringList found;
    QDirIterator it(prefix.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = QDir(prefix.path()).relativeFilePath(it.next());
        if (!path.startsWith("share/mime/") || path.startsWith("share/mime/packages/"))
            found << path;
    }
    expected.sort();
    found.sort();
    QCOMPARE(found, expected);
}

// The guide's way to work without a device, with the installed programs: quorix-sim prints its
// device and makes the link, and the link on COM2 reaches it.
void TestInstall::guidesSimulatedDeviceRuns()
{
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    const QString link = scratch.filePath("quorix-sim");
    QProcess sim;
    sim.start(installed("bin/quorix-sim"), {"--link", link});
    QVERIFY(sim.waitForStarted());
    while (!sim.canReadLine() && sim.state() == QProcess::Running)
        sim.waitForReadyRead(1000);
    const QString device = QString::fromUtf8(sim.readLine()).trimmed();
    QVERIFY2(device.startsWith("/dev/pts/"), qPrintable(device));
    QCOMPARE(QFileInfo(link).symLinkTarget(), device);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QUORIX_COM2", link);
    environment.insert("XDG_CONFIG_HOME", scratch.filePath("config"));
    environment.insert("XDG_STATE_HOME", scratch.filePath("state"));
    const ProgramRun run =
        runProgram(installed("bin/quorix-cli"), {"remove-errors", "--port", "COM2"}, environment);
    QVERIFY2(run.started && run.exitCode == 0, qPrintable(run.err));
    QVERIFY2(run.out.contains("COM2 (" + link + "): done"), qPrintable(run.out));
    sim.terminate();
    QVERIFY(sim.waitForFinished());
    QVERIFY(!QFileInfo::exists(link));
}

QTEST_MAIN(TestInstall)
#include "tst_install.moc"
