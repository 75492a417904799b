/*
 * Keeps the recent files in the settings file on this system. Load reads the file once and picks
 * keys File1..File8 of the group. Store writes all eight keys in one call, with the kept names
 * first and the rest given no value. Names pass as locale-encoded bytes in both directions.
 */
#include "recent_files.h"

#include "settings_file.h"

#include <QFile>

#include <optional>
#include <string>
#include <vector>

namespace recent {

namespace {

constexpr std::string_view Group = "RecentFiles";

std::string keyOf(int index)
{
    // Index 0 gives "File1", and index 7 gives "File8".
    return "File" + std::to_string(index + 1);
}

// The settings file takes a value up to its line end, blanks around it removed.
bool storable(const std::string& value)
{
    // A value with a line break, or with a blank at either end, would read back differently, so
    // such a name is not stored.
    return !value.empty() && value.find_first_of("\r\n") == std::string::npos
        && value.front() != ' ' && value.front() != '\t' && value.back() != ' '
        && value.back() != '\t';
}

}  // namespace

Qt::CaseSensitivity FileNameCase() { return Qt::CaseSensitive; }

QStringList Load()
{
    const std::optional<std::string> text = settings::ReadAll();
    QStringList names;
    for (int index = 0; index < MaxFiles; ++index) {
        if (const auto value = settings::Value(text, Group, keyOf(index)))
            names << QFile::decodeName(value->c_str());
    }
    return Cleaned(names);
}

bool Store(const QStringList& list)
{
    std::vector<ini::KeyChange> changes;
    for (const QString& name : Cleaned(list)) {
        const std::string value = QFile::encodeName(name).toStdString();
        if (storable(value))
            changes.push_back({keyOf(int(changes.size())), value});
    }
    // Keys beyond the kept names are given no value, so a longer older list leaves nothing behind.
    for (int index = int(changes.size()); index < MaxFiles; ++index)
        changes.push_back({keyOf(index), std::nullopt});
    return bool(settings::Write(Group, changes));
}

}  // namespace recent
