#pragma once

#include <string>
#include <vector>

// Files of tests/data opened into a freshly started program, and the lines a send then gives:
// the window's send button and the command line must agree on every row, except that the
// command line refuses a file that holds no configuration or lacks some of the nine keys (the
// window shows the record, with a note).
struct FileLines {
    const char* row;
    const char* file;                // in tests/data
    std::vector<std::string> lines;  // exactly as the device receives them; empty when refused
    std::string refusal;             // the message that refuses the values; empty when sent
    bool holdsConfiguration = true;
    int missingKeys = 0;             // of the nine
};

inline const std::vector<FileLines>& fileLinesTable()
{
    // full_crlf.qxc and the files that only spell it differently
    static const std::vector<std::string> wholeFile{
        "st 1 10.00\r\n", "st 2 80.50\r\n", "st 3 -20.25\r\n", "st 4 60.00\r\n",
        "ee 1\r\n",       "em 0\r\n",       "cf 30\r\n"};
    static const std::vector<FileLines> table{
        {"start configuration", "start.qxc",
         {"st 1 0.00\r\n", "st 2 100.00\r\n", "st 3 0.00\r\n", "st 4 100.00\r\n", "ee 1\r\n",
          "em 1\r\n", "cf 0\r\n"},
         {}},
        {"whole file, CR LF", "full_crlf.qxc", wholeFile, {}},
        {"whole file with BOM", "full_bom.qxc", wholeFile, {}},
        {"section names in any case", "full_mixed_case.qxc", wholeFile, {}},
        {"error section only", "error_15.qxc",
         {"st 1 0.00\r\n", "st 2 0.00\r\n", "st 3 0.00\r\n", "st 4 0.00\r\n", "ee 0\r\n",
          "em 1\r\n", "cf 15\r\n"},
         {},
         true,
         6},
        {"comments between entries", "comments.qxc",
         {"st 1 0.00\r\n", "st 2 0.00\r\n", "st 3 0.00\r\n", "st 4 0.00\r\n", "ee 1\r\n",
          "em 0\r\n", "cf 20\r\n"},
         {},
         true,
         6},
        {"no configuration in it", "not_a_config.qxc",
         {"st 1 0.00\r\n", "st 2 0.00\r\n", "st 3 0.00\r\n", "st 4 0.00\r\n", "ee 0\r\n",
          "em 0\r\n", "cf 0\r\n"},
         {},
         false},
        {"upper threshold out of range", "threshold_250.qxc", {},
         "The upper threshold of comparator 1. has to be between -100.0 and 100.0.\r\n\r\n",
         true,
         8},
        {"lower threshold out of range", "out_of_range.qxc", {},
         "The lower threshold of comparator 2. has to be between -100.0 and 100.0.\r\n\r\n",
         true,
         5},
    };
    return table;
}
