#pragma once

#include <QStringList>

// The configuration files opened or saved last, newest first, as the File menu offers them.
// Kept beside the port settings: keys "File1".."File8" of the group [RecentFiles] of the
// settings file (settings_file.h), on Windows values of the user's registry key
// Software\Hallestad\Morvalo\RecentFiles. A list edited by hand or damaged reads as what can be
// used of it; it never stops the program.
namespace recent {

inline constexpr int MaxFiles = 8;

// The names made absolute, without empty names and repeats (the first stays), at most eight.
QStringList Cleaned(const QStringList& names);
// The list with name first.
QStringList WithFirst(const QStringList& list, const QString& name);
// The list without name.
QStringList Without(const QStringList& list, const QString& name);

// How this system tells file names apart: by their case or not. One body per system, beside
// the store.
Qt::CaseSensitivity FileNameCase();

// The stored list, cleaned; empty when there is none or it cannot be read.
QStringList Load();
// Replaces the stored list; a name the store cannot hold as written is left out. False when the
// store could not be written; it is then unchanged.
bool Store(const QStringList& list);

// Load, change, store: the two changes the program makes.
void Add(const QString& name);
void Remove(const QString& name);

}  // namespace recent
