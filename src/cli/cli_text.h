#pragma once

#include "argument_bytes.h"
#include "exchange_text.h"
#include "system_text.h"

#include <QString>

#include <string>

// Text for the terminal: its control characters (C0, DEL, C1) as \xNN, since an escape sequence
// among them would recolour or retitle it, and so is a byte that is no part of UTF-8 text;
// every other character as it is.
inline QString TerminalText(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        const std::optional<unsigned char> byte = StandInByte(text, i);
        if (byte)
            shown += QStringLiteral("\\x%1").arg(int(*byte), 2, 16, QLatin1Char('0'));
        else if (u < 0x20 || (u >= 0x7F && u <= 0x9F))
            shown += QStringLiteral("\\x%1").arg(int(u), 2, 16, QLatin1Char('0'));
        else
            shown += text[i];
    }
    return shown;
}
