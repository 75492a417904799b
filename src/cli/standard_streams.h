#pragma once

// What the program was started with on its standard streams, made safe before anything opens a
// file (standard_streams_posix.cpp / _win32.cpp).
struct StandardStreams {
    bool outputClosed = false;  // standard output was closed: the report has nowhere to go
};

// A standard stream the program was started without (closed, as `<&-` leaves it) gets the null
// device, so that no descriptor the program opens later takes its number and is read or written
// as that stream: a closed standard input reads as its end. A reader that went away before the
// report was written makes the write fail, and the program ends as a lost report, its log and
// records written, instead of being killed by the broken pipe.
StandardStreams PrepareStandardStreams();
