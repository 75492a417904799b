#include "file_operand.h"

#include "argument_bytes.h"
#include "file_read.h"
#include "ini_file.h"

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
    errno = 0;
    for (;;) {
        const std::size_t got = std::fread(chunk, 1, sizeof chunk, stdin);
        input.bytes.append(chunk, got);
        if (static_cast<std::int64_t>(input.bytes.size()) > limit) {
            input.problem = ini::TooLargeProblem(limit);
            return input;
        }
        if (got == sizeof chunk)
            continue;
        if (std::ferror(stdin))
            input.problem = errno != 0 ? std::generic_category().message(errno)
                                       : std::string("It could not be read.");
        return input;
    }
}

OpenedFile readOperand(const QString& operand)
{
    if (operand != u"-")
        return ReadConfigFile(ExistingConfigFileName(ArgumentBytes(operand)), ConfigRecord{});
    const ini::FileBytes input = readStandardInput(ini::MaxFileSize);
    if (!input.problem.empty()) {
        OpenedFile opened;
        opened.name = StandardInputName;
        opened.refusal = CannotOpenMessage(opened.name, input.problem);
        return opened;
    }
    return ReadConfigBytes(StandardInputName, input.bytes, ConfigRecord{});
}

}  // namespace

OpenedFile ReadFileOperand(const QString& operand)
{
    OpenedFile opened = readOperand(operand);
    if (!opened.refusal && !opened.holdsConfiguration())
        opened.refusal = NoConfigurationMessage(opened.name);
    return opened;
}
