// Each program's manual page names exactly the options that the program's --help lists.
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

}  // namespace

class TestManPages : public QObject {
    Q_OBJECT

private slots:
    void optionsMatchHelp_data();
    void optionsMatchHelp();
};

void TestManPages::optionsMatchHelp_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("page");
    const QString pages = QUORIX_MAN_DIR;
    const QString programs = QUORIX_BIN_DIR;
    QTest::newRow("quorix") << programs + "/quorix" << pages + "/quorix.1";
    QTest::newRow("quorix-sim") << programs + "/quorix-sim" << pages + "/quorix-sim.1";
    QTest::newRow("quorix-cli") << programs + "/quorix-cli" << pages + "/quorix-cli.1";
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

QTEST_MAIN(TestManPages)
#include "tst_manpages.moc"
