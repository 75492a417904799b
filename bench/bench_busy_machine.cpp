// What a technician waits for on a machine crowded with sleeping processes that hold many
// descriptors, against the same on the machine as it is:
// - a click on the receiver's up arrow of the Offset Adjustment page in the main window
//   (offscreen): press, a human's pause, release; from the release to the first byte the
//   simulated device receives (unpaced, so the line arrives in one piece), and how many of the
//   clicks had to look for the holders of the port themselves (the window keeps a look made
//   before the press while nothing else opens the device),
// - `quorix-cli send` of the start configuration to eight devices paced at 19200 baud, the
//   whole program run,
// and, for the record, one look for the holders of a device (wall time, and the CPU time of this
// process meanwhile, which the machine's load does not stretch). Medians of several runs.
//
// bench_busy_machine [runs] [pause ms]     (default 15 runs, a pause of 80 ms)
#include "cli_send.h"
#include "median.h"
#include "port_holders.h"
#include "process_crowd.h"
#include "quorix.h"
#include "recording_messages.h"
#include "scoped_com_mapping.h"
#include "settings_sandbox.h"
#include "sim_device.h"
#include "widgets.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QTabWidget>
#include <QTest>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// The main window with a simulated device behind COM2 that notes when each line arrives.
class ClickRig {
public:
    ClickRig()
    {
        device.setObserver([this](const SimExchange&) {
            lastLine = Clock::now().time_since_epoch().count();
            ++lines;
        });
        started = device.start();
        if (started)
            mapping.emplace(2, device.devicePath());
        window.emplace(messages);
    }
    ~ClickRig() { window.reset(); }

    // Shows the offset page and switches the receiver on (its first exchange).
    bool ready()
    {
        if (!started)
            return false;
        child<QTabWidget>(*window, "tabctrl_1")->setCurrentIndex(2);
        window->show();
        if (!QTest::qWaitForWindowExposed(&*window))
            return false;
        up = child<QAbstractButton>(*window, "pictbttn_rcvup");
        QTest::mouseClick(child<QAbstractButton>(*window, "checkbox_rcv"), Qt::LeftButton);
        return up && up->isEnabled() && waitForLines(1) && messages.count() == 0;
    }

    // Milliseconds from the release to the first byte on the line; negative when none came.
    double click(std::chrono::milliseconds pause)
    {
        const int before = lines;
        const Clock::time_point pressed = Clock::now();
        QTest::mousePress(up, Qt::LeftButton);
        while (Clock::now() < pressed + pause) {  // the window goes on while the button is down
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        QTest::mouseRelease(up, Qt::LeftButton);
        if (!waitForLines(before + 1) || messages.count() != 0)
            return -1;
        const Clock::time_point firstByte{Clock::duration(lastLine.load())};
        return msBetween(pressed + pause, firstByte);
    }

private:
    bool waitForLines(int count)
    {
        const Clock::time_point deadline = Clock::now() + std::chrono::seconds(5);
        while (lines < count && Clock::now() < deadline)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return lines >= count;
    }

    SettingsSandbox sandbox;
    SimDevice device;
    std::optional<ScopedComMapping> mapping;
    RecordingMessages messages;
    std::optional<Quorix> window;
    QAbstractButton* up = nullptr;
    std::atomic<Clock::rep> lastLine{0};
    std::atomic<int> lines{0};
    bool started = false;
};

double cpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const timeval total{usage.ru_utime.tv_sec + usage.ru_stime.tv_sec,
                        usage.ru_utime.tv_usec + usage.ru_stime.tv_usec};
    return double(total.tv_sec) * 1e3 + double(total.tv_usec) / 1e3;
}

struct Figures {
    double click = -1;
    int clickLooks = 0;  // clicks that looked for holders themselves
    double send = -1;
    double look = -1;
    double lookCpu = -1;
};

Figures measure(ClickRig& rig, int runs, std::chrono::milliseconds pause)
{
    SimDevice device;
    device.start();
    std::vector<double> clicks, sends, looks, lookCpus;
    int clickLooks = 0;
    for (int run = 0; run < runs; ++run) {
        const std::uint64_t passes = HolderPassesMade();
        clicks.push_back(rig.click(pause));
        clickLooks += HolderPassesMade() > passes ? 1 : 0;
        sends.push_back(CliSendMs(8));
        const Clock::time_point start = Clock::now();
        const double startCpu = cpuMs();
        OtherHoldersOf(device.devicePath());
        lookCpus.push_back(cpuMs() - startCpu);
        looks.push_back(msBetween(start, Clock::now()));
        if (clicks.back() < 0 || sends.back() < 0) {
            std::fprintf(stderr, "run %d failed\n", run);
            return {};
        }
    }
    return {median(clicks), clickLooks, median(sends), median(looks), median(lookCpus)};
}

void report(const char* what, double idle, double crowded, const char* unit)
{
    std::printf("  %-34s %9.2f %s %9.2f %s   %.2fx\n", what, idle, unit, crowded, unit,
                crowded / idle);
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const std::chrono::milliseconds pause(argc > 2 ? std::max(0, std::atoi(argv[2])) : 80);
    ClickRig rig;
    if (!rig.ready()) {
        std::fprintf(stderr, "the window or the simulated device did not come up\n");
        return 1;
    }
    const Figures idle = measure(rig, runs, pause);
    std::printf("%d runs, a pause of %lld ms between press and release; target 1.1x\n", runs,
                static_cast<long long>(pause.count()));
    const int crowds[][2] = {{300, 70}, {1000, 21}};
    for (const auto& [processes, descriptors] : crowds) {
        ProcessCrowd crowd;
        if (!crowd.gather(processes, descriptors)) {
            std::fprintf(stderr, "could not start %d processes\n", processes);
            return 1;
        }
        const Figures crowded = measure(rig, runs, pause);
        if (idle.click < 0 || crowded.click < 0)
            return 1;
        std::printf("%d sleeping processes holding %d descriptors each:   idle    crowded\n",
                    processes, descriptors);
        report("click to first byte", idle.click, crowded.click, "ms");
        std::printf("  %-34s %9d    %9d\n", "  clicks that looked themselves", idle.clickLooks,
                    crowded.clickLooks);
        report("quorix-cli send to 8 devices", idle.send, crowded.send, "ms");
        report("one look for a device's holders", idle.look, crowded.look, "ms");
        report("  its CPU time", idle.lookCpu, crowded.lookCpu, "ms");
    }
    return 0;
}
