#pragma once

#include "shown_text.h"

#include <QString>

#include <string>

// A text of the record store in the window's language, from core::translate("RecordStore", ...);
// quorix-cli installs no translator, so there it stays the English source text.
inline QString RecordText(const std::string& translated)
{
    return QString::fromStdString(translated);
}
