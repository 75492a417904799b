#include "settings_file.h"

#include "ini_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace settings {

std::string FilePath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QFile::encodeName(folder + QStringLiteral("/Hallestad/Morvalo.ini")).toStdString();
}

std::optional<std::string> ReadAll()
{
    return ini::ReadText(FilePath());
}

std::optional<std::string> Value(const std::optional<std::string>& text, std::string_view group,
                                 std::string_view key)
{
    return text ? ini::FindValue(*text, group, key) : std::nullopt;
}

bool Write(std::string_view group, const std::vector<ini::KeyChange>& changes)
{
    const std::string path = FilePath();
    const QString folder = QFileInfo(QFile::decodeName(QByteArray::fromStdString(path))).path();
    if (!QDir().mkpath(folder))
        return false;
    return ini::WriteKeys(path, group, changes).ok;
}

bool Write(std::string_view group, std::string_view key, std::optional<std::string> value)
{
    return Write(group, {{std::string(key), std::move(value)}});
}

}  // namespace settings
