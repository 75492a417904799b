// Number reading against the C library's strtod in the "C" locale, offset reading against
// strtoll, and the threshold check against number reading.
#include "value_text.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// strtod also reads hexadecimal, infinity and not-a-number, which number reading leaves out.
bool strtodReadsMore(const std::string& text)
{
    // Skips the white space strtod skips, then one optional sign, to reach the first character
    // strtod would read as part of the number.
    std::size_t i = text.find_first_not_of(" \t\n\v\f\r");
    if (i == std::string::npos)
        return false;
    if (text[i] == '+' || text[i] == '-')
        ++i;
    if (i >= text.size())
        return false;
    const char c = text[i];
    // A "0x" or "0X" after the sign starts a hexadecimal number for strtod, and a leading i or n
    // starts infinity or nan.
    const bool hex = c == '0' && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X');
    return hex || c == 'i' || c == 'I' || c == 'n' || c == 'N';
}

bool same(double a, double b)
{
    // Tells +0 from -0, which == alone treats as equal.
    return a == b && std::signbit(a) == std::signbit(b);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const double number = ReadNumber(text);
    const std::int32_t integer = ReadInteger(text);
    if (std::isnan(number))
        std::abort();
    // Reference for ReadInteger: the number truncated toward zero and clamped to the int32 range,
    // so 3.9 gives 3 and 1e12 gives INT32_MAX.
    const std::int32_t clamped = number >= 2147483647.0    ? INT32_MAX
                                 : number <= -2147483648.0 ? INT32_MIN
                                                           : static_cast<std::int32_t>(number);
    if (integer != clamped)
        std::abort();
    // ReadFlag must be true exactly when that integer is non-zero, so text reading as 0.5 gives
    // false.
    if (ReadFlag(text) != (integer != 0))
        std::abort();

    // Offsets read decimal digits only, as strtoll does in base 10 (it clamps to 64 bits).
    const std::int32_t offset = ReadOffset(text);
    // strtoll and strtod stop at the first NUL of c_str(), so the references are compared only
    // when the text holds none.
    if (std::memchr(text.data(), 0, text.size()) == nullptr) {
        const long long wide = std::strtoll(text.c_str(), nullptr, 10);
        const std::int32_t reference = wide > INT32_MAX ? INT32_MAX
                                       : wide < INT32_MIN ? INT32_MIN
                                                          : static_cast<std::int32_t>(wide);
        if (offset != reference)
            std::abort();
    }

    const bool hasNul = std::memchr(text.data(), 0, text.size()) != nullptr;
    if (!hasNul && !strtodReadsMore(text)) {
        errno = 0;
        const double reference = std::strtod(text.c_str(), nullptr);
        // Nonzero results below DBL_MIN and underflows that strtod reports as ERANGE with 0 are
        // not compared.
        const bool underflow = reference != 0 && std::fabs(reference) < DBL_MIN;
        if (!underflow && !(errno == ERANGE && reference == 0) && !same(number, reference))
            std::abort();
    }

    if (const std::optional<double> checked = CheckThresholdText(text)) {
        // Accepted threshold text must read as the same number, lie within -100..100 and hold no
        // NUL, and strtod must consume all of it without setting errno.
        if (*checked != number || *checked < -100.0 || *checked > 100.0 || hasNul)
            std::abort();
        char* end = nullptr;
        errno = 0;
        const double reference = std::strtod(text.c_str(), &end);
        if (end != text.c_str() + text.size() || errno != 0 || reference != *checked)
            std::abort();
    }
    return 0;
}
