/*
 * Table-driven checks of how value_text reads numbers from text and writes them back. The readers
 * fall back to 0, to a clamped value or to an infinity rather than report an error; only
 * CheckThresholdText rejects text, by returning no value. The formatters must match the C
 * library's "%.2f" in the C locale, and DecimalCommaHint suggests a point in place of a comma. The
 * rows pin the edge cases: blanks, lone signs, exponents, overflow, underflow and integer limits.
 * The last test switches the process and Qt default locales to German and checks that no result
 * changes.
 */
#include "value_text.h"

#include <QLocale>
#include <QTest>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>

class TestValueText : public QObject {
    Q_OBJECT

private slots:
    void readNumber_data();
    void readNumber();
    void readInteger_data();
    void readInteger();
    void readFlag_data();
    void readFlag();
    void readOffset_data();
    void readOffset();
    void formatThreshold_data();
    void formatThreshold();
    void formatThresholdAgreesWithPrintf();
    void formatInteger_data();
    void formatInteger();
    void checkThresholdText_data();
    void checkThresholdText();
    void decimalCommaHint_data();
    void decimalCommaHint();
    void ignoresProcessLocale();
};

void TestValueText::readNumber_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<double>("expected");
    const double inf = std::numeric_limits<double>::infinity();
    // ReadNumber reads the longest decimal number at the start, after leading whitespace, and
    // ignores the rest. So "12abc" gives 12, and "12,5" gives 12 because the comma ends the
    // number. Text with no number gives 0.
    QTest::newRow("plain") << QByteArray("12.5") << 12.5;
    QTest::newRow("leading blank") << QByteArray(" 12.5") << 12.5;
    QTest::newRow("trailing blank") << QByteArray("12.5 ") << 12.5;
    QTest::newRow("letters") << QByteArray("abc") << 0.0;
    QTest::newRow("empty") << QByteArray("") << 0.0;
    QTest::newRow("blanks only") << QByteArray("   ") << 0.0;
    QTest::newRow("number then letters") << QByteArray("12abc") << 12.0;
    QTest::newRow("decimal comma") << QByteArray("12,5") << 12.0;
    QTest::newRow("exponent") << QByteArray("1e2") << 100.0;
    QTest::newRow("capital exponent, sign") << QByteArray("25E-1") << 2.5;
    // An exponent marker without digits is left unread, so "1e" gives 1 and "3e+x" gives 3.
    QTest::newRow("exponent without digits") << QByteArray("1e") << 1.0;
    QTest::newRow("exponent sign without digits") << QByteArray("3e+x") << 3.0;
    QTest::newRow("negative") << QByteArray("-3.7") << -3.7;
    QTest::newRow("plus sign") << QByteArray("+4") << 4.0;
    QTest::newRow("point first") << QByteArray(".5") << 0.5;
    QTest::newRow("point last") << QByteArray("5.") << 5.0;
    QTest::newRow("point alone") << QByteArray(".") << 0.0;
    QTest::newRow("minus alone") << QByteArray("-") << 0.0;
    // A second sign, or a blank after the sign, leaves no number to read, so the result is 0.
    QTest::newRow("sign twice") << QByteArray("--1") << 0.0;
    QTest::newRow("tab and line break after blank") << QByteArray(" \t\n7") << 7.0;
    QTest::newRow("blank after sign") << QByteArray("- 7") << 0.0;
    // Unlike strtod, hexadecimal text, "inf" and "nan" are not read as numbers; each gives 0.
    QTest::newRow("hexadecimal") << QByteArray("0x1A") << 0.0;
    QTest::newRow("infinity word") << QByteArray("inf") << 0.0;
    QTest::newRow("not-a-number word") << QByteArray("nan") << 0.0;
    // Values beyond double's range become plus or minus infinity, and values too small become 0.
    QTest::newRow("overflow") << QByteArray("1e400") << inf;
    QTest::newRow("negative overflow") << QByteArray("-1e400") << -inf;
    QTest::newRow("underflow") << QByteArray("1e-400") << 0.0;
    // 400 leading zeros do not affect the value read.
    QTest::newRow("many digits") << QByteArray(400, '0') + "12.5" << 12.5;
    // An exponent far too large for any integer still gives 0 when the mantissa is 0.
    QTest::newRow("huge exponent of zero") << QByteArray("0e99999999999999999999") << 0.0;
}

void TestValueText::readNumber()
{
    QFETCH(QByteArray, text);
    QFETCH(double, expected);
    QCOMPARE(ReadNumber(text.toStdString()), expected);
}

void TestValueText::readInteger_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("expected");
    const int most = std::numeric_limits<int>::max();
    const int least = std::numeric_limits<int>::min();
    QTest::newRow("whole") << QByteArray("15") << 15;
    // ReadInteger drops the fraction toward zero, so 7.9 gives 7 and -3.7 gives -3.
    QTest::newRow("fraction dropped") << QByteArray("7.9") << 7;
    QTest::newRow("negative toward zero") << QByteArray("-3.7") << -3;
    QTest::newRow("minus alone") << QByteArray("-") << 0;
    QTest::newRow("empty") << QByteArray("") << 0;
    QTest::newRow("exponent") << QByteArray("1e3") << 1000;
    QTest::newRow("largest") << QByteArray("2147483647") << most;
    // Anything above the int range clamps to INT_MAX: 2147483648, 1e20, and 1e400 (which reads as
    // infinity) all do.
    QTest::newRow("one past largest") << QByteArray("2147483648") << most;
    QTest::newRow("far too large") << QByteArray("1e20") << most;
    // Anything below the int range clamps to INT_MIN.
    QTest::newRow("smallest") << QByteArray("-2147483648") << least;
    QTest::newRow("far too small") << QByteArray("-1e20") << least;
    QTest::newRow("overflowing number") << QByteArray("1e400") << most;
}

void TestValueText::readInteger()
{
    QFETCH(QByteArray, text);
    QFETCH(int, expected);
    QCOMPARE(ReadInteger(text.toStdString()), expected);
}

void TestValueText::readOffset_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("expected");
    const int most = std::numeric_limits<int>::max();
    const int least = std::numeric_limits<int>::min();
    // ReadOffset reads decimal digits only, with no fraction or exponent, so "7.9" gives 7 and
    // "1e3" gives 1.
    QTest::newRow("whole") << QByteArray("15") << 15;
    QTest::newRow("negative") << QByteArray("-127") << -127;
    QTest::newRow("plus sign") << QByteArray("+7") << 7;
    // A leading tab, carriage return, line feed and blank are all skipped.
    QTest::newRow("tab and line end before") << QByteArray("\t\r\n 12") << 12;
    QTest::newRow("stops at the point") << QByteArray("7.9") << 7;
    QTest::newRow("no exponent") << QByteArray("1e3") << 1;
    QTest::newRow("blank after the sign") << QByteArray("- 5") << 0;
    QTest::newRow("two signs") << QByteArray("--5") << 0;
    QTest::newRow("letters") << QByteArray("abc") << 0;
    QTest::newRow("empty") << QByteArray("") << 0;
    // A non-ASCII byte at the start is not whitespace, so reading stops at once and gives 0.
    QTest::newRow("not ASCII first") << QByteArray("\xc2\xa0" "5") << 0;
    QTest::newRow("largest") << QByteArray("2147483647") << most;
    QTest::newRow("one past largest") << QByteArray("2147483648") << most;
    QTest::newRow("smallest") << QByteArray("-2147483648") << least;
    QTest::newRow("one past smallest") << QByteArray("-2147483649") << least;
    // Forty nines clamp to INT_MAX instead of wrapping around.
    QTest::newRow("forty digits") << QByteArray(40, '9') << most;
}

void TestValueText::readOffset()
{
    QFETCH(QByteArray, text);
    QFETCH(int, expected);
    QCOMPARE(ReadOffset(text.toStdString()), expected);
}

void TestValueText::readFlag_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("expected");
    // A flag is true for any non-zero whole value, negative ones included. "0.5" is false because
    // its fraction is dropped, and a word reads as 0.
    QTest::newRow("one") << QByteArray("1") << true;
    QTest::newRow("minus one") << QByteArray("-1") << true;
    QTest::newRow("two") << QByteArray("2") << true;
    QTest::newRow("zero") << QByteArray("0") << false;
    QTest::newRow("half") << QByteArray("0.5") << false;
    QTest::newRow("word") << QByteArray("yes") << false;
    QTest::newRow("empty") << QByteArray("") << false;
}

void TestValueText::readFlag()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, expected);
    QCOMPARE(ReadFlag(text.toStdString()), expected);
}

void TestValueText::formatThreshold_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("hundred") << 100.0 << QByteArray("100.00");
    QTest::newRow("negative half") << -12.5 << QByteArray("-12.50");
    QTest::newRow("rounded up") << 12.3456 << QByteArray("12.35");
    QTest::newRow("zero") << 0.0 << QByteArray("0.00");
    // -0.001 rounds to "-0.00" and keeps its sign, as printf does.
    QTest::newRow("tiny negative keeps its sign") << -0.001 << QByteArray("-0.00");
    // 2.675 is stored in binary just below the half, so it rounds down to "2.67".
    QTest::newRow("binary value below the half") << 2.675 << QByteArray("2.67");
    QTest::newRow("large") << 250.0 << QByteArray("250.00");
}

void TestValueText::formatThreshold()
{
    QFETCH(double, value);
    QFETCH(QByteArray, expected);
    QCOMPARE(QByteArray::fromStdString(FormatThreshold(value)), expected);
}

// The C library's "%.2f" in the C locale is the reference for every value.
void TestValueText::formatThresholdAgreesWithPrintf()
{
    // Values sit on rounding halves, at the extremes of range and at infinity, and the output must
    // match snprintf character for character.
    const double values[] = {0.005, 0.015, 0.125, 1.005, -1.005, 99.995, 1e15 + 0.3, 1e300,
                             -1e-300, 4.35, std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::infinity()};
    for (double value : values) {
        // 400 bytes hold the largest double printed with "%.2f": its 309 integer digits plus
        // ".00", a sign and the terminator.
        char expected[400];
        std::snprintf(expected, sizeof expected, "%.2f", value);
        QCOMPARE(FormatThreshold(value), std::string(expected));
    }
}

void TestValueText::formatInteger_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("zero") << 0 << QByteArray("0");
    QTest::newRow("negative") << -127 << QByteArray("-127");
    // INT_MIN must be written in full, even though its magnitude has no positive int.
    QTest::newRow("smallest") << std::numeric_limits<int>::min() << QByteArray("-2147483648");
}

void TestValueText::formatInteger()
{
    QFETCH(int, value);
    QFETCH(QByteArray, expected);
    QCOMPARE(QByteArray::fromStdString(FormatInteger(value)), expected);
}

void TestValueText::checkThresholdText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<double>("value");
    // CheckThresholdText accepts only -100 to 100 inclusive and only when the whole text is a
    // number. Leading whitespace is allowed, but nothing may trail the number.
    QTest::newRow("lowest") << QByteArray("-100") << true << -100.0;
    QTest::newRow("highest") << QByteArray("100") << true << 100.0;
    QTest::newRow("highest with decimals") << QByteArray("100.0") << true << 100.0;
    QTest::newRow("leading blanks") << QByteArray("  12.5") << true << 12.5;
    QTest::newRow("blank then tab") << QByteArray(" \t50") << true << 50.0;
    QTest::newRow("plus sign") << QByteArray("+50") << true << 50.0;
    QTest::newRow("exponent") << QByteArray("1e1") << true << 10.0;
    // 240 leading zeros are accepted and read as 1.
    QTest::newRow("leading zeros") << QByteArray(240, '0') + "1" << true << 1.0;
    // 100.01 and -100.5 are out of range, however small the excess.
    QTest::newRow("just above") << QByteArray("100.01") << false << 0.0;
    QTest::newRow("just below") << QByteArray("-100.5") << false << 0.0;
    QTest::newRow("letters") << QByteArray("abc") << false << 0.0;
    QTest::newRow("empty") << QByteArray("") << false << 0.0;
    QTest::newRow("blanks only") << QByteArray("   ") << false << 0.0;
    QTest::newRow("trailing blank") << QByteArray("50 ") << false << 0.0;
    QTest::newRow("percent sign") << QByteArray("50%") << false << 0.0;
    QTest::newRow("exponent without digits") << QByteArray("5e") << false << 0.0;
    QTest::newRow("decimal comma") << QByteArray("12,5") << false << 0.0;
    // Underflow and subnormal values are rejected; 1e-310 is below the smallest normal double.
    QTest::newRow("underflow") << QByteArray("1e-400") << false << 0.0;
    QTest::newRow("subnormal") << QByteArray("1e-310") << false << 0.0;
    QTest::newRow("overflow") << QByteArray("1e400") << false << 0.0;
    QTest::newRow("hexadecimal") << QByteArray("0x10") << false << 0.0;
    // A trailing line end counts as trailing text, so the whole value is rejected.
    QTest::newRow("line end") << QByteArray("50\r\n") << false << 0.0;
}

void TestValueText::checkThresholdText()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, accepted);
    QFETCH(double, value);
    // A rejected text yields no value at all; only accepted rows compare the value.
    const std::optional<double> result = CheckThresholdText(text.toStdString());
    QCOMPARE(result.has_value(), accepted);
    if (accepted)
        QCOMPARE(*result, value);
}

void TestValueText::decimalCommaHint_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("hint");
    // The hint is given only for text with one comma and no point that reads as a number once the
    // comma becomes a point; leading blanks are dropped from it.
    QTest::newRow("German decimal") << QByteArray("55,5") << QByteArray("55.5");
    QTest::newRow("negative") << QByteArray("-0,25") << QByteArray("-0.25");
    QTest::newRow("leading blanks dropped") << QByteArray("  12,5") << QByteArray("12.5");
    // The range is not checked: 155,5 still gets the hint.
    QTest::newRow("out of range still a number") << QByteArray("155,5") << QByteArray("155.5");
    QTest::newRow("comma first") << QByteArray(",5") << QByteArray(".5");
    QTest::newRow("with exponent") << QByteArray("1,5e1") << QByteArray("1.5e1");
    // A point already present, two commas, letters or a trailing blank all mean no hint.
    QTest::newRow("a point already") << QByteArray("55.5") << QByteArray();
    QTest::newRow("point and comma") << QByteArray("1.000,5") << QByteArray();
    QTest::newRow("two commas") << QByteArray("1,2,3") << QByteArray();
    QTest::newRow("letters") << QByteArray("abc,5") << QByteArray();
    QTest::newRow("trailing blank") << QByteArray("55,5 ") << QByteArray();
    QTest::newRow("comma alone") << QByteArray(",") << QByteArray();
    QTest::newRow("no comma") << QByteArray("500") << QByteArray();
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void TestValueText::decimalCommaHint()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, hint);
    // No hint means an empty string. Otherwise the result is the fixed prefix followed by the
    // corrected text.
    const std::string expected =
        hint.isEmpty() ? std::string() : "Use a decimal point: " + hint.toStdString();
    QCOMPARE(DecimalCommaHint(text.toStdString()), expected);
}

void TestValueText::ignoresProcessLocale()
{
    // The current C locale's name is copied, because the pointer setlocale returns can be
    // overwritten by the next call.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        QSKIP("the locale de_DE.UTF-8 is not installed (scripts/setup generates it)");
    const QLocale previousDefault;
    // Qt's default locale is changed too, so that neither locale source can leak into the results.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    char probe[16];
    // The probe shows what the C library itself now writes, which the test compares after the
    // locales are restored.
    std::snprintf(probe, sizeof probe, "%.2f", 12.35);
    const std::string german = probe;

    // All three calls run while both locales are German.
    const std::string formatted = FormatThreshold(12.3456);
    const double read = ReadNumber("12.35");
    const std::optional<double> checked = CheckThresholdText("12.5");

    // Both locales are restored before any QCOMPARE. A failing QCOMPARE returns from the function
    // at once, which would otherwise leave German in force for later tests.
    QLocale::setDefault(previousDefault);
    std::setlocale(LC_ALL, previous.c_str());
    QCOMPARE(german, std::string("12,35"));  // the locale really uses a decimal comma
    QCOMPARE(formatted, std::string("12.35"));
    QCOMPARE(read, 12.35);
    QVERIFY(checked.has_value());
    QCOMPARE(*checked, 12.5);
}

QTEST_GUILESS_MAIN(TestValueText)
#include "tst_valuetext.moc"
