#pragma once

#include <QString>

#include <string>

// What the system gives as bytes (file names, device paths, its messages), in the locale's
// encoding, as Qt reads it back for printing.
inline QString FromSystemText(const std::string& text)
{
    return QString::fromLocal8Bit(text.data(), qsizetype(text.size()));
}
