/*
 * Runs one named test row for a backend test program, or lists the rows. Options are read first:
 * --list prints each row's name and sim options separated by a tab and exits 0. The row named by
 * --row gets a RowContext with the ports given and prints PASS or FAIL. An unknown or missing row
 * prints usage and returns 2.
 */
#include "backend_rows.h"

#include <cstring>

int runBackendRows(const std::vector<BackendRow>& rows, int argc, char** argv)
{
    std::string rowName;
    RowContext context;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--list") == 0) {
            for (const BackendRow& row : rows)
                std::printf("%s\t%s\n", row.name.c_str(), row.simOptions.c_str());
            return 0;
        }
        // Each of these options is taken only when a value follows it. An unknown argument is
        // skipped.
        if (hasValue && std::strcmp(argv[i], "--row") == 0)
            rowName = argv[++i];
        else if (hasValue && std::strcmp(argv[i], "--port") == 0)
            context.port = argv[++i];
        else if (hasValue && std::strcmp(argv[i], "--missing") == 0)
            context.missingPort = argv[++i];
    }
    for (const BackendRow& row : rows) {
        if (rowName != row.name)
            continue;
        row.run(context);
        std::printf("%s: %s%s\n", context.failed ? "FAIL" : "PASS", row.name.c_str(),
                    context.skipped.empty() ? "" : (" (not shown: " + context.skipped + ")").c_str());
        // The exit status is 1 for a failed row and 0 for a passed one, including a row that
        // skipped checks.
        return context.failed ? 1 : 0;
    }
    std::fprintf(stderr, "usage: %s --list | --row NAME --port PORT --missing PORT\n", argv[0]);
    return 2;
}
