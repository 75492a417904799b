// quorix-cli configuring many simulated devices paced at 19200 baud in one call, against the
// same call with one device: wall time of the whole program run, median of several runs. Eight
// devices named COM1..COM8; 32 (or as many as asked) given by their device paths, with the
// program's own CPU time per device.
//   bench_cli_ports [runs] [devices by path]
#include "cli_send.h"
#include "median.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    const int many = argc > 2 ? std::max(2, std::atoi(argv[2])) : 32;
    std::vector<double> one, eight, onePath, manyPaths, oneCpu, manyCpu;
    for (int run = 0; run < runs; ++run) {
        one.push_back(CliSendMs(1));
        eight.push_back(CliSendMs(8));
        const CliSendTimes single = CliSendByPath(1);
        const CliSendTimes all = CliSendByPath(many);
        onePath.push_back(single.wallMs);
        manyPaths.push_back(all.wallMs);
        oneCpu.push_back(single.cpuMs);
        manyCpu.push_back(all.cpuMs / many);
        if (one.back() < 0 || eight.back() < 0 || single.wallMs < 0 || all.wallMs < 0) {
            std::fprintf(stderr, "a run failed\n");
            return 1;
        }
    }
    const double oneMs = median(one);
    const double eightMs = median(eight);
    std::printf("one device:    %.1f ms\neight devices: %.1f ms\nratio: %.2fx (target 1.15x)\n",
                oneMs, eightMs, eightMs / oneMs);
    const double onePathMs = median(onePath);
    const double manyMs = median(manyPaths);
    std::printf("by device path: one %.1f ms, %d devices %.1f ms\nratio: %.2fx (target 1.5x)\n",
                onePathMs, many, manyMs, manyMs / onePathMs);
    std::printf("quorix-cli CPU per device: %.2f ms with one, %.2f ms with %d\n", median(oneCpu),
                median(manyCpu), many);
    return 0;
}
