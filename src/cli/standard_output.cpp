/*
 * Sends report bytes to standard output and keeps the first failure in firstLoss, so that
 * WithReportStatus can raise the exit status at the end and say why on standard error.
 * MarkStandardOutputClosed turns every later WriteOut into a recorded loss without writing
 * anything.
 */
#include "standard_output.h"

#include "exit_codes.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

std::atomic<int> firstLoss{0};  // errno of the first failed write; 0 while nothing was lost
// Set only by MarkStandardOutputClosed. Once set, WriteOut records a loss and writes nothing.
std::atomic<bool> outputClosed{false};
constexpr int ClosedOutput = -1;  // in firstLoss: no errno, the stream was never there

// compare_exchange keeps only the first cause. A failure that left errno at 0 records EIO, so it
// still counts as a loss.
void noteLoss()
{
    int expected = 0;
    firstLoss.compare_exchange_strong(expected, errno != 0 ? errno : EIO);
}

}  // namespace

void MarkStandardOutputClosed()
{
    outputClosed = true;
}

void WriteOut(const QByteArray& bytes)
{
    if (outputClosed) {
        int expected = 0;
        firstLoss.compare_exchange_strong(expected, ClosedOutput);
        return;
    }
    // Cleared so that an errno left over from an earlier call is not blamed on this write.
    errno = 0;
    const auto size = std::size_t(bytes.size());
    if (std::fwrite(bytes.constData(), 1, size, stdout) != size || std::fflush(stdout) != 0)
        noteLoss();
}

int WithReportStatus(int code)
{
    errno = 0;
    // The final flush catches output still buffered in stdout, and ferror catches an error the
    // stream flagged earlier.
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        noteLoss();
    const int loss = firstLoss.load();
    if (loss == 0)
        return code;
    if (loss == ClosedOutput)
        std::fprintf(stderr, "quorix-cli: the report could not be written: standard output is "
                             "closed\n");
    else
        std::fprintf(stderr,
                     "quorix-cli: the report could not be written to standard output (%s)\n",
                     std::strerror(loss));
    // A success code with a lost report ends as ReportLost, while a code already above ReportLost
    // is kept.
    return std::max(code, int(ExitCode::ReportLost));
}
