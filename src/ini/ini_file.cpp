#include "ini_file.h"
#include "shown_text.h"

#include "file_owner.h"
#include "file_read.h"
#include "ini_encoding.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <functional>

namespace ini {
namespace {

QString toQString(const std::string& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

FileResult failure(std::string reason)
{
    return {false, std::move(reason), {}};
}

FileResult failure(const QFileDevice& file)
{
    return failure(file.errorString().toStdString());
}

struct FileText {
    FileResult status;
    DecodedText content;
    bool missing = false;
};

// The whole file as text, or why it cannot be read: missing, no regular file, too large, a read
// error.
FileText readFile(const std::string& path)
{
    FileBytes file = ReadRegularFile(path, MaxFileSize);
    if (!file.problem.empty())
        return {failure(std::move(file.problem)), {}, file.missing};
    return {{}, DecodeFile(file.bytes)};
}

// Where a write of the file lands: a link is followed, as QSaveFile follows it, so the link
// stays and the file it names is replaced (or made, when the link dangles).
QString landingPath(const QString& name)
{
    QFileInfo info(name);
    for (int depth = 0; depth < 128 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info.filePath();
}

// What stops a new file from being made in the folder; empty when nothing known does.
std::string folderProblem(const QFileInfo& target)
{
    const QFileInfo folder(target.absolutePath());
    if (!folder.isDir())
        return core::translate("IniFile", "The folder does not exist.");
    if (!folder.isWritable())
        return core::translate("IniFile", "The folder is write-protected.");
    return {};
}

FileResult writeAtomically(const QString& name, const std::string& bytes)
{
    const QString landing = landingPath(name);
    QSaveFile file(name);
    // Unbuffered: a buffered short write (disk full, size limit) would still commit.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        const std::string problem = folderProblem(QFileInfo(landing));
        return problem.empty() ? failure(file) : failure(problem);
    }
    FileResult done;
    done.notice = KeepOwnerAndMode(file.handle(), QFile::encodeName(landing).toStdString());
    const auto size = static_cast<qint64>(bytes.size());
    qint64 written = 0;
    // A short write sets no error; the next one tells why (disk full, file too large).
    while (written < size) {
        const qint64 step = file.write(bytes.data() + written, size - written);
        if (step <= 0)
            break;
        written += step;
    }
    if (written != size) {
        FileResult result = file.error() != QFileDevice::NoError
                                ? failure(file)
                                : failure(core::translate("IniFile",
                                                          "Not all of the file could be "
                                                          "written."));
        file.cancelWriting();
        return result;
    }
    return file.commit() ? done : failure(file);
}

using Transform = std::function<std::optional<std::string>(std::string_view)>;

// Replaces the file by what transform makes of its text, atomically; a missing file is empty.
FileResult rewrite(const std::string& path, const Transform& transform)
{
    const QString name = toQString(path);
    // Qt writes by a name it can spell: any other would be a different file from the one read.
    if (QFile::encodeName(name).toStdString() != path)
        return failure(core::translate("IniFile", "The file name is no valid text in this "
                                                  "system's encoding."));
    const QFileInfo info(name);
    DecodedText old;
    // A link that names no file yet (dangling) reads as a missing file; the write makes it.
    if (info.exists()) {
        FileText current = readFile(path);
        if (!current.status)
            return current.status;
        // By the owner's write bit, not by access(): root may write anything, yet a file marked
        // read-only is still meant to stay as it is.
        if (!info.permissions().testFlag(QFileDevice::WriteOwner))
            return failure(core::translate("IniFile", "The file is write-protected."));
        if (!current.content.reversible)
            return failure(core::translate("IniFile", "The file is UTF-16 text with damaged "
                                               "characters: it cannot be written back "
                                               "unchanged."));
        old = std::move(current.content);
    }
    const std::optional<std::string> updated = transform(old.text);
    if (!updated)
        return failure(core::translate("IniFile", "A section name or entry would not read back "
                                                  "as written."));
    if (info.exists() && *updated == old.text)
        return {};
    const std::optional<std::string> bytes = EncodeFile(*updated, old.encoding);
    if (!bytes)
        return failure(core::translate("IniFile", "The new text cannot be written in the "
                                                  "file's encoding."));
    return writeAtomically(name, *bytes);
}

}  // namespace

std::vector<std::vector<std::string>> ReadSections(const std::string& path,
                                                   const std::vector<std::string>& names,
                                                   FileResult* status)
{
    const FileText file = readFile(path);
    if (status)
        *status = file.missing ? FileResult{} : file.status;
    if (!file.status)
        return std::vector<std::vector<std::string>>(names.size());
    return ParseSections(file.content.text, names);
}

std::optional<std::string> ReadText(const std::string& path)
{
    FileText file = readFile(path);
    if (!file.status)
        return std::nullopt;
    return std::move(file.content.text);
}

FileResult WriteSections(const std::string& path, const std::vector<Section>& sections)
{
    return rewrite(path, [&](std::string_view old) { return ReplaceSections(old, sections); });
}

FileResult WriteKeys(const std::string& path, std::string_view section,
                     const std::vector<KeyChange>& changes)
{
    return rewrite(path, [&](std::string_view old) { return SetKeys(old, section, changes); });
}

}  // namespace ini
