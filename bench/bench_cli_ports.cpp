// quorix-cli configuring eight simulated devices paced at 19200 baud in one call, against the
// same call with one device: wall time of the whole program run, median of several runs.
#include "cli_send.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    std::vector<double> one;
    std::vector<double> eight;
    for (int run = 0; run < runs; ++run) {
        one.push_back(CliSendMs(1));
        eight.push_back(CliSendMs(8));
        if (one.back() < 0 || eight.back() < 0) {
            std::fprintf(stderr, "a run failed\n");
            return 1;
        }
    }
    const double oneMs = median(one);
    const double eightMs = median(eight);
    std::printf("one device:    %.1f ms\neight devices: %.1f ms\nratio: %.2fx (target 1.15x)\n",
                oneMs, eightMs, eightMs / oneMs);
    return 0;
}
