/*
 * Finds the settings file in the system's generic configuration folder and reads or writes it
 * through the ini layer. Reads give nothing when the file cannot be used, and a write makes the
 * file's folder first.
 */
#include "settings_file.h"

#include "shown_text.h"

#include "ini_file.h"

#include <QFile>
#include <QStandardPaths>

#include <filesystem>
#include <system_error>

namespace settings {

std::string FilePath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // encodeName gives the name as the system spells it, so the ini layer opens the same bytes
    // that Qt would.
    return QFile::encodeName(folder + QStringLiteral("/Hallestad/Morvalo.ini")).toStdString();
}

std::optional<std::string> ReadAll()
{
    return ini::ReadText(FilePath());
}

std::optional<std::string> Value(const std::optional<std::string>& text, std::string_view group,
                                 std::string_view key)
{
    // A missing text gives nothing for every key, so ReadAll's result can be passed in unchecked.
    return text ? ini::FindValue(*text, group, key) : std::nullopt;
}

ini::FileResult Write(std::string_view group, const std::vector<ini::KeyChange>& changes)
{
    const std::string path = FilePath();
    std::error_code error;
    // The error_code form reports instead of throwing, and a folder that already exists is no
    // error.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    if (error)
        return {false,
                core::fill(core::translate("SettingsFile", "Its folder could not be made: %1."),
                           {error.message()}),
                {}};
    return ini::WriteKeys(path, group, changes);
}

ini::FileResult Write(std::string_view group, std::string_view key,
                      std::optional<std::string> value)
{
    return Write(group, {{std::string(key), std::move(value)}});
}

}  // namespace settings
