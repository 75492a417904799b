#include "opened_values.h"

#include <QTest>

class TestOpenedValues : public QObject {
    Q_OBJECT
private slots:
    void cycleShown_data();
    void cycleShown();
    void thresholdsAndFlags();
    void missingKeysKeepTheRecord();
};

void TestOpenedValues::cycleShown_data()
{
    QTest::addColumn<int>("cycle");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("shown");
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
    ConfigRecord record;
    record.cycle = cycle;
    TransferValues pages;
    pages.cycleText = before.toStdString();

    QCOMPARE(QString::fromStdString(OpenedValues(record, pages).cycleText), shown);
}

void TestOpenedValues::thresholdsAndFlags()
{
    ConfigRecord record;
    record.threshold = {80.5, -0.004, 100, -100};
    record.errorEnabled = true;
    record.errorMemory = false;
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

    const OpenedFile opened =
        OpenConfigFile(QUORIX_TEST_DATA "/error_15.qxc", before);

    QVERIFY(!opened.refusal);
    QCOMPARE(opened.record.threshold, before.threshold);
    QCOMPARE(opened.record.receiverOffset, 9);
    QCOMPARE(opened.record.cycle, 15);
    QVERIFY(!opened.record.errorEnabled);
}

QTEST_GUILESS_MAIN(TestOpenedValues)
#include "tst_openedvalues.moc"
