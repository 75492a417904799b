/*
 * Converts configuration text to values and back by its own rules rather than the locale's.
 * ScanNumber does the number reading, the Read functions turn the result into the record's types
 * with clamping, and the Format functions write fixed forms. CheckThresholdText and
 * DecimalCommaHint judge what the user typed.
 */
#include "value_text.h"

#include "shown_text.h"

#include "number_scan.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

constexpr double LowestThreshold = -100.0;
constexpr double HighestThreshold = 100.0;

// Skips spaces only, so a leading tab is left for ScanNumber to meet.
std::size_t skipBlanks(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    return i;
}

}  // namespace

double ReadNumber(std::string_view text)
{
    const NumberScan scan = ScanNumber(text.substr(skipBlanks(text)));
    return scan.found ? scan.value : 0.0;
}

std::int32_t ReadInteger(std::string_view text)
{
    using Limits = std::numeric_limits<std::int32_t>;
    const double value = ReadNumber(text);
    // Converting NaN to an integer would be undefined, so it becomes 0.
    if (std::isnan(value))
        return 0;
    // Values at or beyond the ends are clamped before the cast, which is undefined out of range:
    // "1e12" gives 2147483647, and "-3.9" truncates to -3.
    if (value >= static_cast<double>(Limits::max()))
        return Limits::max();
    if (value <= static_cast<double>(Limits::min()))
        return Limits::min();
    return static_cast<std::int32_t>(value);  // toward zero
}

bool ReadFlag(std::string_view text)
{
    // "0.5" reads as 0, and so as false.
    return ReadInteger(text) != 0;
}

std::int32_t ReadOffset(std::string_view text)
{
    using Limits = std::numeric_limits<std::int32_t>;
    const auto isWhiteSpace = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    std::size_t i = 0;
    while (i < text.size() && isWhiteSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // The sum stops growing at 2^31, so a long run of digits cannot overflow the 64-bit value, and
    // "-2147483648" still reads exactly.
    constexpr std::int64_t beyond = std::int64_t{Limits::max()} + 1;
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min(beyond, value * 10 + (text[i] - '0'));
    // "99999999999" saturates at 2^31 and clamps to 2147483647. A lone "+" or "-" gives 0.
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(negative ? -value : value, Limits::min(), Limits::max()));
}

std::string FormatThreshold(double value)
{
    // Room for the widest double in fixed notation: 309 digits, sign, point and two decimals.
    char buffer[330];
    // Fixed notation with two decimals, rounded: 80.5 gives "80.50".
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    return std::string(buffer, result.ptr);
}

std::string FormatInteger(std::int32_t value)
{
    // Sixteen bytes hold the longest int32, "-2147483648", with room to spare.
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string FormatFlag(bool value)
{
    return value ? "1" : "0";
}

std::optional<double> CheckThresholdText(std::string_view text)
{
    const std::size_t start = skipBlanks(text);
    const NumberScan scan = ScanNumber(text.substr(start));
    // Any byte left after the number refuses the text, as does a number that overflowed or
    // underflowed.
    if (!scan.found || start + scan.end != text.size() || scan.range != NumberRange::InRange)
        return std::nullopt;
    // The range is inclusive: "100" passes, but "100.01" does not.
    if (scan.value < LowestThreshold || scan.value > HighestThreshold)
        return std::nullopt;
    return scan.value;
}

std::string DecimalCommaHint(std::string_view text)
{
    const std::size_t comma = text.find(',');
    // Exactly one comma and no point are required, so "1,000.5" and "1,2,3" give no hint.
    if (comma == std::string_view::npos || text.find(',', comma + 1) != std::string_view::npos
        || text.find('.') != std::string_view::npos)
        return {};
    std::string pointed(text.substr(skipBlanks(text)));
    pointed[pointed.find(',')] = '.';
    const NumberScan scan = ScanNumber(pointed);
    // The range is not checked here, so "500,5" still gets the hint "500.5" while the threshold
    // itself is refused as out of range.
    if (!scan.found || scan.end != pointed.size() || scan.range != NumberRange::InRange)
        return {};
    return core::fill(core::translate("ValueText", "Use a decimal point: %1"), {pointed});
}
