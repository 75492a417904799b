#pragma once

// What each system's stop signals share with the rest (stop_signals.cpp): the numbers a POSIX
// shell reports for them, and the first one noted since the object was made.
namespace stopsignal {

constexpr int Hangup = 1;
constexpr int Interrupt = 2;
constexpr int Terminate = 15;

void forgetReceived();
// Keeps the first number only; safe in a signal handler and on any thread.
void noteReceived(int signalNumber);

}  // namespace stopsignal
