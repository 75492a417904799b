#pragma once

#include <functional>
#include <memory>
#include <string>

// While it lives, the requests to stop that a terminal, a service manager or a logout send
// (SIGHUP, SIGINT, SIGTERM; on Windows Ctrl+C, Ctrl+Break, the console closing, a logout) no
// longer end the program on the spot: each is noted, and the program ends at its next safe
// point, with the port closed and restored and its report written. One object at a time.
class StopSignals {
public:
    // onStop runs on the constructing thread, from its event loop, once for each signal.
    explicit StopSignals(std::function<void(int signalNumber)> onStop = {});
    ~StopSignals();  // the signals act as before again
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    bool isCatching() const;  // false when the handlers could not be set up
    // The number of the first stop signal since construction, 0 while none came; any thread.
    static int received();
    // "SIGHUP", "SIGINT", "SIGTERM", or the number.
    static std::string name(int signalNumber);

private:
    struct Impl;  // the system's part
    std::unique_ptr<Impl> impl;
    bool catching = false;
};
