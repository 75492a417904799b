#pragma once

#include <QString>

#include <chrono>
#include <string>

// A moment in local time, in Qt's format ("yyyy-MM-dd HH:mm:ss.zzz"), from any thread. Qt
// reads the time zone through tzset() under the C library's own lock, which ThreadSanitizer
// cannot see: the threads of several ports take turns here, where it can.
std::string LocalClockText(std::chrono::system_clock::time_point when, const QString& format);
