/*
 * Reads and writes port names. COM numbers are recognized in any case, with or without the device
 * namespace prefix, and kept as an upper-case "COMn" text. Other texts become device paths, or no
 * port with the text kept for messages. Relative paths can be made whole from a folder, and COM
 * numbers map onto the window's list.
 */
#include "com_port.h"

#include <algorithm>
#include <cctype>

namespace {

bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    // The prefix is given in upper case and only the text's characters are folded, so a lower-case
    // prefix would never match.
    return text.size() >= prefix.size()
        && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char wanted, char given) {
               return std::toupper(static_cast<unsigned char>(given)) == wanted;
           });
}

// "COM3" in any case -> 3; 0 for anything else, "COM03" too, so that a name reads one way.
int comNumberOf(std::string_view text)
{
    if (!startsWithNoCase(text, "COM"))
        return 0;
    const std::string_view digits = text.substr(3);
    // Up to three digits and no leading zero: "COM0", "COM03" and "COM1000" all give 0, while
    // "COM257" passes here and fails the MaxNumber check.
    if (digits.empty() || digits.size() > 3 || digits.front() == '0')
        return 0;
    int number = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return 0;
        number = number * 10 + (c - '0');
    }
    return number <= ComPort::MaxNumber ? number : 0;
}

}  // namespace

ComPort ComPort::fromText(std::string_view text)
{
    constexpr std::string_view DeviceNamespace = "\\\\.\\";
    std::string_view name = text;
    // "\\.\com5" is cut to "com5" and becomes COM5; the path test below still looks at the whole
    // text, so "\\.\foo" is a device path.
    if (startsWithNoCase(text, DeviceNamespace))
        name.remove_prefix(DeviceNamespace.size());
    if (const int number = comNumberOf(name))
        return fromNumber(number);
    ComPort port;
    port.isPath_ = text.find('/') != std::string_view::npos || text.starts_with("\\\\");
    port.text_ = std::string(text);
    return port;
}

// Index -1 gives number 0, so no port but still the text "COM0"; long long keeps index + 1 from
// overflowing at the int limit.
ComPort ComPort::fromIndex(int index) { return named(index + 1LL); }

ComPort ComPort::fromNumber(int number) { return named(number); }

ComPort ComPort::named(long long number)
{
    ComPort port;
    port.number_ = number >= 1 && number <= MaxNumber ? int(number) : 0;
    port.text_ = "COM" + std::to_string(number);
    return port;
}

bool ComPort::isRelativePath() const
{
    const bool driveLetter = text_.size() >= 3
                             && std::isalpha(static_cast<unsigned char>(text_[0])) != 0
                             && text_[1] == ':' && (text_[2] == '/' || text_[2] == '\\');
    // "C:\x", "/dev/x" and "\\server\x" are whole; "sims/a" and "./a" are relative.
    return isPath_ && !text_.starts_with('/') && !text_.starts_with("\\\\") && !driveLetter;
}

ComPort ComPort::anchoredAt(std::string_view folder) const
{
    if (!isRelativePath())
        return *this;
    std::string whole(folder);
    std::string_view rest = text_;
    while (!rest.empty()) {
        // Splits on '/' only: with folder "/home/u" and text "./sims//a", the "." and empty steps
        // are dropped, giving "/home/u/sims/a".
        const std::size_t slash = std::min(rest.find('/'), rest.size());
        const std::string_view step = rest.substr(0, slash);
        rest.remove_prefix(std::min(slash + 1, rest.size()));
        if (step.empty() || step == ".")
            continue;
        if (!whole.ends_with('/'))
            whole += '/';
        whole += step;
    }
    if (text_.ends_with('/') && !whole.ends_with('/'))
        whole += '/';
    ComPort port = *this;
    port.text_ = whole;
    return port;
}

int ComPort::listIndex() const
{
    // COM1 to COM8 give 0 to 7; paths and no port have number 0 and give -1.
    return number_ >= 1 && number_ <= WindowPorts ? number_ - 1 : -1;
}
