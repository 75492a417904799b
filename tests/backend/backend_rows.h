#pragma once

#include <cstdio>
#include <string>
#include <vector>

// A table of named rows, run one per process by a driver that starts the simulated device with
// the row's options first. Checks return from the row at the first failure.
struct RowContext {
    std::string port;         // the simulated device's port, as this system names it
    std::string missingPort;  // a port name no device stands for
    bool failed = false;
    std::string skipped;  // what this system cannot show, said in the result line
};

struct BackendRow {
    std::string name;
    std::string simOptions;  // for the simulated device, e.g. "--silent"
    void (*run)(RowContext&);
};

#define ROW_CHECK(condition)                                                                   \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);  \
            context.failed = true;                                                             \
            return;                                                                            \
        }                                                                                      \
    } while (false)

// --list prints "name<TAB>options" per row; --row NAME --port P --missing M runs one row.
int runBackendRows(const std::vector<BackendRow>& rows, int argc, char** argv);
