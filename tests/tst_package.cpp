// Makes the Debian package from the build and checks it without touching the system: its
// control fields and contents, the programs run from an extracted copy, and lintian's verdict.
#include "installed_files.h"
#include "run_program.h"

#include <QtTest>

// Builds one .deb in a temporary folder during initTestCase. Every later test reads that file
// through the deb path, so they rely on initTestCase having passed.
class TestPackage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void controlField_data();
    void controlField();
    void contents();
    void programsRunFromTheExtractedPackage_data();
    void programsRunFromTheExtractedPackage();
    void lintianFindsNoErrors();

private:
    // Holds the package and, once a program row has run, its extracted copy under "root". Removed
    // along with the test object.
    QTemporaryDir work;
    // Set only by initTestCase.
    QString deb;
};

void TestPackage::initTestCase()
{
    QVERIFY(work.isValid());
    // Runs cpack on the build's own CPackConfig.cmake with the output folder set by -B, allowing
    // up to 240000 ms.
    const ProgramRun cpack = runProgram(QUORIX_CPACK, {"--config", QUORIX_BUILD_DIR
                                                       "/CPackConfig.cmake", "-B", work.path()},
                                        QProcessEnvironment::systemEnvironment(), 240000);
    QVERIFY2(cpack.started && cpack.exitCode == 0, qPrintable(cpack.out + cpack.err));
    const QStringList debs = QDir(work.path()).entryList({"quorix_*.deb"}, QDir::Files);
    // Exactly one package is expected; with two, the choice of which one the tests read would be
    // arbitrary.
    QCOMPARE(debs.size(), 1);
    deb = work.filePath(debs.first());
}

void TestPackage::controlField_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");  // a regular expression over the field's value
    QTest::newRow("name") << "Package" << "^quorix$";
    // The version must be the package version followed by the Debian revision "-1".
    QTest::newRow("version") << "Version" << "^" QUORIX_PACKAGE_VERSION "-1$";
    // Requires a name, a space and one address in angle brackets with a single '@'.
    QTest::newRow("maintainer") << "Maintainer" << "^.+ <[^@ ]+@[^@ ]+>$";
    QTest::newRow("section") << "Section" << "^electronics$";
    // dpkg-shlibdeps found the libraries the programs link.
    QTest::newRow("C library") << "Depends" << R"(\blibc6 \(>= )";
    QTest::newRow("Qt widgets") << "Depends" << R"(\blibqt6widgets6 \(>= )";
    QTest::newRow("Qt SVG") << "Depends" << R"(\blibqt6svg6 \(>= )";
    // The record store's drivers are plugins: named by hand.
    QTest::newRow("SQLite driver") << "Depends" << R"(\blibqt6sql6-sqlite\b)";
    // Anchored at both ends, so Recommends must name exactly this one package.
    QTest::newRow("PostgreSQL driver") << "Recommends" << R"(^libqt6sql6-psql$)";
    // A summary line, then a newline and an indented continuation line. DotMatchesEverythingOption
    // lets ".+" run across the remaining lines.
    QTest::newRow("description")
        << "Description" << R"(^configuration tool for the Quorix sensor device\n .+)";
}

void TestPackage::controlField()
{
    QFETCH(QString, field);
    QFETCH(QString, expected);
    // dpkg-deb prints only the value of the named field.
    const ProgramRun run = runProgram("dpkg-deb", {"--field", deb, field});
    QVERIFY2(run.started && run.exitCode == 0, qPrintable(run.err));
    // Trimmed to drop the trailing newline, which the "$" anchors above would otherwise have to
    // allow for.
    const QString value = run.out.trimmed();
    QVERIFY2(QRegularExpression(expected, QRegularExpression::DotMatchesEverythingOption)
                 .match(value)
                 .hasMatch(),
             qPrintable(field + ": " + value));
}

// The package holds what `cmake --install` installs, under /usr.
void TestPackage::contents()
{
    const ProgramRun run = runProgram("dpkg-deb", {"--contents", deb});
    QVERIFY2(run.started && run.exitCode == 0, qPrintable(run.err));
    QStringList files;
    for (const QString& line : run.out.split('\n', Qt::SkipEmptyParts)) {
        // Lines beginning with 'd' or 'l' (folders and links) are skipped, so only regular files
        // are compared.
        if (line.startsWith('-'))  // a regular file; its path is the last column
            files << line.section(' ', -1);
    }
    QStringList expected;
    // installedFiles paths are relative to the install prefix, so "./usr/" makes them match the
    // listing.
    for (const InstalledFile& file : installedFiles())
        expected << "./usr/" + file.path;
    // The listing's order carries no meaning, so both lists are sorted before comparing.
    files.sort();
    expected.sort();
    QCOMPARE(files, expected);
}

void TestPackage::programsRunFromTheExtractedPackage_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expectedOutput");
    QTest::newRow("tool version") << "quorix" << QStringList{"--version"}
                                  << "quorix " QUORIX_VERSION_TEXT "\n";
    QTest::newRow("command-line version") << "quorix-cli" << QStringList{"--version"}
                                          << "quorix-cli " QUORIX_VERSION_TEXT "\n";
    QTest::newRow("command-line check")
        << "quorix-cli" << QStringList{"check", QUORIX_TEST_DATA "/start.qxc"} << "st 1 ";
    QTest::newRow("sim version") << "quorix-sim" << QStringList{"--version"}
                                 << "quorix-sim " QUORIX_VERSION_TEXT "\n";
}

void TestPackage::programsRunFromTheExtractedPackage()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(QString, expectedOutput);
    const QString root = work.filePath("root");
    // Extracted once, by the first row; later rows find the folder and reuse it.
    if (!QFileInfo::exists(root)) {
        const ProgramRun extract = runProgram("dpkg-deb", {"--extract", deb, root});
        QVERIFY2(extract.started && extract.exitCode == 0, qPrintable(extract.err));
    }
    const ProgramRun run = runProgram(root + "/usr/bin/" + program, arguments);
    QVERIFY2(run.started && run.exitCode == 0, qPrintable(run.err));
    // Tested with contains, so "st 1 " only has to appear somewhere in the output.
    QVERIFY2(run.out.contains(expectedOutput), qPrintable(run.out));
}

void TestPackage::lintianFindsNoErrors()
{
    const ProgramRun run = runProgram("lintian", {"--no-tag-display-limit", deb},
                                      QProcessEnvironment::systemEnvironment(), 240000);
    QVERIFY2(run.started, qPrintable(run.err));
    // Only lines starting with "E: " are treated as errors. They are checked before the exit code
    // so that a failure prints them alone.
    const QStringList errors = run.out.split('\n').filter(QRegularExpression("^E: "));
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
    QVERIFY2(run.exitCode == 0, qPrintable(run.out + run.err));
}

QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
