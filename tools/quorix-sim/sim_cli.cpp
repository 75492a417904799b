/*
 * Reads quorix-sim's arguments into a SimCommandLine and provides the byte notation shared by the
 * options and the log. parseSimCommandLine handles the flag options itself. It passes each option
 * that takes a value, together with the next argument, to takeOption. takeOption stores a path,
 * decodes bytes or parses a non-negative count into the matching SimOptions field. unescapeBytes
 * and escapeBytes are the two directions of the same escape notation; describeState and simUsage
 * build the texts the program prints.
 */
#include "sim_cli.h"

#include <charconv>
#include <cstdio>

namespace {

bool readCount(const std::string& text, int& value)
{
    // The whole text must be a number. from_chars stops at the first non-digit, so the last == end
    // check rejects "5x"; an empty text or a value beyond int gives an error code, and a negative
    // value such as "-1" is refused.
    const char* end = text.data() + text.size();
    const auto [last, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && last == end && value >= 0;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Returns false for an unknown name or a bad value, and the caller turns that into its error
// message.
bool takeOption(SimCommandLine& line, const std::string& name, const std::string& value)
{
    SimOptions& o = line.options;
    if (name == "--link") {
        line.linkPath = value;
        // An empty path counts as a bad value; it is stored anyway, but the error stops the parse.
        return !value.empty();
    }
    if (name == "--noise")
        return unescapeBytes(value, o.noise);
    if (name == "--answer")
        return unescapeBytes(value, o.fixedAnswer);
    // Picks the int field this option fills; any name not listed gives nullptr, which fails the
    // option.
    int* target = name == "--baud"            ? &o.baud
                  : name == "--delay"         ? &o.answerDelayMs
                  : name == "--silent-from"   ? &o.silentFromLine
                  : name == "--chunk"         ? &o.chunkSize
                  : name == "--chunk-gap"     ? &o.chunkGapMs
                  : name == "--hang-up-after" ? &o.hangUpAfterLines
                                              : nullptr;
    return target && readCount(value, *target);
}

}  // namespace

SimCommandLine parseSimCommandLine(const std::vector<std::string>& arguments)
{
    SimCommandLine line;
    // Stops at the first error, so error names only the first problem.
    for (std::size_t i = 0; i < arguments.size() && line.error.empty(); ++i) {
        const std::string& name = arguments[i];
        if (name == "--help" || name == "-h") {
            line.help = true;
        } else if (name == "--version") {
            line.version = true;
        } else if (name == "--silent") {
            line.options.silent = true;
        } else if (name == "--high-bytes") {
            line.options.highBytes = true;
        } else if (name == "--empty-answer") {
            line.options.emptyAnswer = true;
        } else if (i + 1 == arguments.size() || name.rfind("--", 0) != 0) {
            line.error = "unknown option or missing value: " + name;
        } else if (!takeOption(line, name, arguments[i + 1])) {
            line.error = "bad value for " + name + ": " + arguments[i + 1];
        } else {
            // Skips the value that takeOption just consumed.
            ++i;
        }
    }
    return line;
}

bool unescapeBytes(std::string_view text, std::string& bytes)
{
    // Cleared first, so a failed decode leaves the bytes decoded so far, never older contents.
    bytes.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            bytes += text[i];
            continue;
        }
        // A backslash at the very end has nothing to escape and fails.
        if (++i == text.size())
            return false;
        switch (text[i]) {
        case 'r': bytes += '\r'; break;
        case 'n': bytes += '\n'; break;
        case 't': bytes += '\t'; break;
        case '\\': bytes += '\\'; break;
        case 'x': {
            // Both digits must exist and be hex. E.g. "\x4" at the end fails, while "\x41" gives
            // byte 0x41 and skips the two digits.
            const int high = i + 1 < text.size() ? hexDigit(text[i + 1]) : -1;
            const int low = i + 2 < text.size() ? hexDigit(text[i + 2]) : -1;
            if (high < 0 || low < 0)
                return false;
            bytes += char(high * 16 + low);
            i += 2;
            break;
        }
        default: return false;
        }
    }
    return true;
}

std::string escapeBytes(std::string_view bytes)
{
    std::string shown;
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\r') {
            shown += "\\r";
        } else if (c == '\n') {
            shown += "\\n";
        } else if (c == '\\') {
            shown += "\\\\";
        } else if (byte >= 32 && byte < 127) {
            shown += c;
        } else {
            char hex[5];
            // The four characters of \xHH plus the terminator fill hex[5] exactly.
            std::snprintf(hex, sizeof hex, "\\x%02x", unsigned(byte));
            shown += hex;
        }
    }
    return shown;
}

std::string describeState(const SimState& s)
{
    char text[256];
    // Only elements 1 to 4 of threshold are shown, and %g drops trailing zeros; snprintf cuts the
    // text at the buffer's 255 characters.
    std::snprintf(text, sizeof text,
                  "st1=%g st2=%g st3=%g st4=%g ee=%d em=%d cf=%d sc1=%d sc2=%d rf=%d",
                  s.threshold[1], s.threshold[2], s.threshold[3], s.threshold[4],
                  s.errorEnabled, s.errorMemory, s.cycle, s.receiverOffset,
                  s.transmitterOffset, s.removeCount);
    return text;
}

std::string simUsage(std::string_view program)
{
    // The window program is looked for in the caller's own folder; e.g. "./tools/quorix-sim" gives
    // "./tools/quorix", and a bare "quorix-sim" gives "quorix".
    const std::size_t slash = program.rfind('/');
    const std::string window = slash == std::string_view::npos
                                   ? std::string("quorix")
                                   : std::string(program.substr(0, slash + 1)) + "quorix";
    std::string usage = "Usage: " + std::string(program) + " [options]\n";
    usage += R"(
A simulated Quorix on a pseudo-terminal. Prints the device path (e.g. /dev/pts/7) as its first
line on stdout; the configuration tool opens that path (or the --link) as its serial port, e.g.
  QUORIX_COM2=/dev/pts/7 )" + window + R"(
Every line received is logged on stderr ("<- st 1 0.0") with the answer ("-> OK") and, after an
accepted line, the values the device now holds. Ends on Ctrl+C, SIGTERM or SIGHUP.

The device answers "OK" to a well-formed line of its command set
  st N X   (N 1..4, X -100..100)    ee 0|1    em 0|1    cf 0|5|10|...|60|90
  sc 1 N / sc 2 N (whole number)    rf
and "ERR unknown command" or "ERR bad argument" to anything else.

Options:
  --link PATH          also make PATH, which must not exist, a symbolic link to the device
                       (removed at the end)
  --baud N             pace the line at N baud (10 bit times per byte, both directions)
  --delay MS           wait MS milliseconds before each answer
  --silent             never answer
  --silent-from N      answer nothing from the N-th received line on
  --chunk N            write answers in pieces of N bytes (1 = byte by byte)
  --chunk-gap MS       pause MS milliseconds between pieces
  --noise TEXT         send TEXT before each answer
  --high-bytes         put a byte 0xff inside each answer ("O\xffK")
  --hang-up-after N    close the device on receiving the N-th line (like an unplugged adapter)
  --answer TEXT        answer every line with TEXT instead of judging it
  --empty-answer       answer every line with a bare line end
  --help               show this text
  --version            show the version of the Quorix tools it belongs to
TEXT may hold \r, \n, \t, \\ and \xHH.

Talking to it by hand (the device is in raw mode, so no echo and no line editing):
  printf 'ee 1\r\n' > /dev/pts/7; timeout 1 cat /dev/pts/7
prints "OK". Answers wait on the device until something reads them (the tool clears
them when it opens the port).

)";
    // The exit status table closes the text, taken from the same SimExitStatuses whose values main
    // returns.
    return usage + ExitStatusList(SimExitStatuses);
}
