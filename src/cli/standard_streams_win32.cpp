// Windows has no SIGPIPE: a write to a pipe whose reader is gone fails, and the report is lost
// as any failed write. A console program started without a standard handle gets writes that
// fail the same way, and a read that ends at once.
#include "standard_streams.h"

StandardStreams PrepareStandardStreams()
{
    return {};
}
