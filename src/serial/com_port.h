#pragma once

// A serial port as a person names it: "COMn" in any case, the device form "\\.\COMn", or a
// device path. The one place that reads and writes these names. Free of Qt and OS headers.

#include <string>
#include <string_view>

class ComPort {
public:
    static constexpr int WindowPorts = 8;  // the window's list: COM1 to COM8
    static constexpr int MaxNumber = 256;  // the highest COM number a system gives

    ComPort() = default;  // no port

    // "COMn" (any case, n from 1 to MaxNumber without a leading zero) and "\\.\COMn" are COM
    // ports; a text beginning with "\\" or holding a "/" is a device path ("/dev/ttyUSB0",
    // "./ttyUSB0", "sims/a"). Anything else, a bare word like "ttyUSB0" too, is no port, its
    // text kept for messages: a bare word is as likely a mistyped COM name as a file here.
    static ComPort fromText(std::string_view text);
    // The port at an index of the window's list (0 is COM1). Out of range it is no port, but
    // named all the same: -1 gives "COM0".
    static ComPort fromIndex(int index);
    static ComPort fromNumber(int number);

    bool valid() const { return number_ > 0 || isPath_; }
    bool isDevicePath() const { return isPath_; }
    // A device path that the working folder completes ("./a", "sims/a", "../x/y").
    bool isRelativePath() const;
    // A relative path made whole from folder, as the system would open it: "." and empty steps
    // dropped, ".." kept (it may climb out of a link). Anything else unchanged.
    ComPort anchoredAt(std::string_view folder) const;
    int number() const { return number_; }  // 1 to MaxNumber; 0 for a path or no port
    int listIndex() const;                  // 0 to WindowPorts - 1; -1 outside the list
    bool inWindowList() const { return listIndex() >= 0; }
    // "COM3" (upper case), a device path as given, or for no port the text it was made from.
    const std::string& text() const { return text_; }

    friend bool operator==(const ComPort&, const ComPort&) = default;

private:
    static ComPort named(long long number);

    int number_ = 0;
    bool isPath_ = false;
    std::string text_;
};
