/*
 * Reads the FILE operand, either from a named file or from standard input when it is "-", and
 * returns it as an OpenedFile. A file that was read without refusal but holds no configuration
 * value is refused afterwards. The raw bytes are handed back only when the caller asks for them.
 */
#include "file_operand.h"

#include "argument_bytes.h"
#include "file_read.h"
#include "ini_file.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <system_error>

namespace {

const char* const StandardInputName = "standard input";

// All of standard input, or why not; no more than the limit plus one byte is kept.
ini::FileBytes readStandardInput(std::int64_t limit)
{
    ini::FileBytes input;
    char chunk[65536];
    // Cleared first so that a read error without errno set gets the generic message instead of an
    // earlier errno value.
    errno = 0;
    for (;;) {
        const std::size_t got = std::fread(chunk, 1, sizeof chunk, stdin);
        input.bytes.append(chunk, got);
        // The size is checked after every chunk, before deciding whether input ended, so oversized
        // input is refused even when its last chunk is short.
        if (static_cast<std::int64_t>(input.bytes.size()) > limit) {
            input.problem = ini::TooLargeProblem(limit);
            return input;
        }
        // A full chunk means more may follow; a short one means end of input or an error, and
        // ferror tells which.
        if (got == sizeof chunk)
            continue;
        if (std::ferror(stdin))
            input.problem = errno != 0 ? std::generic_category().message(errno)
                                       : std::string("It could not be read.");
        return input;
    }
}

QByteArray fileBytes(const std::string& name)
{
    QFile file(QString::fromLocal8Bit(name.data(), qsizetype(name.size())));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

OpenedFile readOperand(const QString& operand, QByteArray* bytes)
{
    if (operand != u"-") {
        OpenedFile opened =
            ReadConfigFile(ExistingConfigFileName(ArgumentBytes(operand)), ConfigRecord{});
        // The bytes come from a second read of the resolved name; if that open fails, they are an
        // empty array.
        if (bytes && !opened.refusal)
            *bytes = fileBytes(opened.name);
        return opened;
    }
    const ini::FileBytes input = readStandardInput(ini::MaxFileSize);
    if (!input.problem.empty()) {
        OpenedFile opened;
        opened.name = StandardInputName;
        opened.refusal = CannotOpenMessage(opened.name, input.problem);
        return opened;
    }
    if (bytes)
        *bytes = QByteArray::fromStdString(input.bytes);
    // Standard input is parsed from the bytes already in memory, since it cannot be read twice.
    return ReadConfigBytes(StandardInputName, input.bytes, ConfigRecord{});
}

}  // namespace

OpenedFile ReadFileOperand(const QString& operand, QByteArray* bytes)
{
    OpenedFile opened = readOperand(operand, bytes);
    if (!opened.refusal && !opened.holdsConfiguration())
        opened.refusal = NoConfigurationMessage(opened.name);
    return opened;
}
