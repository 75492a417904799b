// Each program's manual page names exactly the options that the program's --help lists, and
// exactly the exit statuses it lists, with the same meaning.
#include "run_program.h"

#include <QRegularExpression>
#include <QtTest>

namespace {

// Option names in a text: "-h", "--port", "--with-offsets"; not the "-cli" of "quorix-cli" nor
// negative numbers.
QStringList optionNames(const QString& text)
{
    static const QRegularExpression option(R"((?<![\w-])--?[A-Za-z][\w-]*)");
    QStringList names;
    for (const auto& match : option.globalMatch(text))
        names << match.captured();
    names.removeDuplicates();
    names.sort();
    return names;
}

// The page's text with roff's minus signs and font changes taken out.
QString manualPageText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    text.replace("\\-", "-");
    text.remove(QRegularExpression(R"(\\f[BIRP])"));
    return text;
}

using Statuses = QList<QPair<int, QString>>;

// The list after "Exit status:" in a --help text, one "  2  usage error" per line.
Statuses helpStatuses(const QString& help)
{
    static const QRegularExpression entry(R"(^\s+(\d+)\s{2,}(\S.*)$)");
    const QStringList lines = help.split('\n');
    Statuses statuses;
    for (qsizetype i = lines.indexOf("Exit status:") + 1; i > 0 && i < lines.size(); ++i) {
        const QRegularExpressionMatch match = entry.match(lines[i]);
        if (!match.hasMatch())
            break;
        statuses.append({match.captured(1).toInt(), match.captured(2).simplified()});
    }
    return statuses;
}

// The section EXIT STATUS of a page: ".TP", the status, then its meaning up to the next macro.
Statuses pageStatuses(const QString& page)
{
    const QStringList lines = page.section(".SH EXIT STATUS\n", 1).section("\n.SH ", 0, 0)
                                  .split('\n');
    Statuses statuses;
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i] != ".TP")
            continue;
        QStringList meaning;
        for (qsizetype j = i + 2; j < lines.size() && !lines[j].startsWith('.'); ++j)
            meaning << lines[j];
        statuses.append({lines[i + 1].toInt(), meaning.join(' ').simplified()});
    }
    return statuses;
}

void addPrograms()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QList<int>>("codes");  // the statuses each program has
    const QString pages = QUORIX_MAN_DIR;
    const QString programs = QUORIX_BIN_DIR;
    QTest::newRow("quorix") << programs + "/quorix" << pages + "/quorix.1"
                            << QList<int>{0, 1, 2, 129, 130, 143, 255};
    QTest::newRow("quorix-sim") << programs + "/quorix-sim" << pages + "/quorix-sim.1"
                                << QList<int>{0, 1, 2};
    QTest::newRow("quorix-cli") << programs + "/quorix-cli" << pages + "/quorix-cli.1"
                                << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 129, 130, 143};
}

}  // namespace

class TestManPages : public QObject {
    Q_OBJECT

private slots:
    void optionsMatchHelp_data();
    void optionsMatchHelp();
    void exitStatusesMatchHelp_data();
    void exitStatusesMatchHelp();
};

void TestManPages::optionsMatchHelp_data()
{
    addPrograms();
}

void TestManPages::optionsMatchHelp()
{
    QFETCH(QString, program);
    QFETCH(QString, page);
    const ProgramRun help = runProgram(program, {"--help"});
    QVERIFY2(help.started && help.exitCode == 0, qPrintable(help.err));
    const QStringList helpOptions = optionNames(help.out);
    QVERIFY2(helpOptions.contains("--help"), qPrintable(help.out));
    const QString text = manualPageText(page);
    QVERIFY2(!text.isEmpty(), qPrintable(page));
    const QStringList pageOptions = optionNames(text);
    QStringList notInPage;
    for (const QString& name : helpOptions)
        if (!pageOptions.contains(name))
            notInPage << name;
    QStringList notInHelp;
    for (const QString& name : pageOptions)
        if (!helpOptions.contains(name))
            notInHelp << name;
    QVERIFY2(notInPage.isEmpty(), qPrintable("not in the page: " + notInPage.join(' ')));
    QVERIFY2(notInHelp.isEmpty(), qPrintable("not in --help: " + notInHelp.join(' ')));
}

void TestManPages::exitStatusesMatchHelp_data()
{
    addPrograms();
}

void TestManPages::exitStatusesMatchHelp()
{
    QFETCH(QString, program);
    QFETCH(QString, page);
    QFETCH(QList<int>, codes);
    const ProgramRun help = runProgram(program, {"--help"});
    QVERIFY2(help.started && help.exitCode == 0, qPrintable(help.err));
    const Statuses listed = helpStatuses(help.out);
    QList<int> listedCodes;
    for (const auto& status : listed)
        listedCodes << status.first;
    QCOMPARE(listedCodes, codes);
    QCOMPARE(pageStatuses(manualPageText(page)), listed);
}

QTEST_MAIN(TestManPages)
#include "tst_manpages.moc"
