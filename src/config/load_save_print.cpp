/*
 * Describes the configuration file as a table of sections and keys, each key with a function that
 * writes its record member and one that reads it back. Save, Load and KeyPlaces all walk this one
 * table, so its order fixes the index of each key in ReadEntries and KeyPlaces. Load reads the
 * file's bytes up to a size limit; LoadBytes decodes them, parses only the named sections and
 * applies their entries to the record.
 */
#include "load_save_print.h"

#include "entry_reader.h"
#include "file_read.h"
#include "ini_encoding.h"
#include "ini_file.h"
#include "value_text.h"

#include <array>
#include <string_view>

namespace {

// write formats one record member as file text, and read parses file text into that member; the
// capture-free lambdas below convert to these function pointers.
struct FileKey {
    std::string_view name;
    std::string (*write)(const ConfigRecord&);
    void (*read)(ConfigRecord&, std::string_view);
};

struct FileSection {
    std::string_view name;
    std::vector<FileKey> keys;
};

// Index picks the threshold slot at compile time; each threshold section holds the single key
// "Percent".
template <int Index>
FileSection thresholdSection(std::string_view name)
{
    return {name,
            {{"Percent", [](const ConfigRecord& r) { return FormatThreshold(r.threshold[Index]); },
              [](ConfigRecord& r, std::string_view v) { r.threshold[Index] = ReadNumber(v); }}}};
}

// The six sections and nine keys, in the order they are written.
const std::array<FileSection, 6>& fileSections()
{
    // Built once; four threshold sections of one key each, Error with three and Calibration with
    // two make nine keys, numbered 0 to 8 in this order.
    static const std::array<FileSection, 6> sections = {
        thresholdSection<Comparator1Upper>("Threshold 1 Upper"),
        thresholdSection<Comparator1Lower>("Threshold 1 Lower"),
        thresholdSection<Comparator2Upper>("Threshold 2 Upper"),
        thresholdSection<Comparator2Lower>("Threshold 2 Lower"),
        FileSection{"Error",
                    {{"Enabled", [](const ConfigRecord& r) { return FormatFlag(r.errorEnabled); },
                      [](ConfigRecord& r, std::string_view v) { r.errorEnabled = ReadFlag(v); }},
                     {"Memory", [](const ConfigRecord& r) { return FormatFlag(r.errorMemory); },
                      [](ConfigRecord& r, std::string_view v) { r.errorMemory = ReadFlag(v); }},
                     {"Cycle", [](const ConfigRecord& r) { return FormatInteger(r.cycle); },
                      [](ConfigRecord& r, std::string_view v) { r.cycle = ReadInteger(v); }}}},
        FileSection{"Calibration",
                    {{"Receiver",
                      [](const ConfigRecord& r) { return FormatInteger(r.receiverOffset); },
                      [](ConfigRecord& r, std::string_view v) {
                          r.receiverOffset = ReadInteger(v);
                      }},
                     {"Transmitter",
                      [](const ConfigRecord& r) { return FormatInteger(r.transmitterOffset); },
                      [](ConfigRecord& r, std::string_view v) {
                          r.transmitterOffset = ReadInteger(v);
                      }}}},
    };
    return sections;
}

// Reads one entry; `read` points to the section's first slot of the entries read, or is null.
void readEntry(const FileSection& section, const std::string& entry, ConfigRecord& record,
               std::optional<std::string>* read)
{
    const std::vector<std::string> parts = SplitEntry(entry);
    // An entry with fewer than two parts, that is, with no value, neither changes the record nor
    // counts as read.
    if (parts.size() < 2)
        return;
    const std::string_view name = KeyName(parts[0]);
    // The scan goes on after a match, and a later entry of the same key overwrites both the member
    // and its read slot, so the last one wins.
    for (std::size_t k = 0; k < section.keys.size(); ++k) {
        if (section.keys[k].name != name)
            continue;
        section.keys[k].read(record, parts[1]);
        if (read)
            read[k] = entry;
    }
}

std::vector<std::string> sectionNames()
{
    std::vector<std::string> names;
    for (const FileSection& section : fileSections())
        names.emplace_back(section.name);
    return names;
}

void readSections(const std::vector<std::vector<std::string>>& entries, ConfigRecord& record,
                  LoadSavePrint::ReadEntries* read)
{
    // firstKey is the index of the section's first key: 0 to 3 for the thresholds, 4 for Error and
    // 7 for Calibration.
    std::size_t firstKey = 0;
    for (std::size_t i = 0; i < fileSections().size(); ++i) {
        const FileSection& section = fileSections()[i];
        // entries[i] is taken to hold the parsed entries of the i-th section in the order
        // sectionNames() gave.
        for (const std::string& entry : entries[i])
            readEntry(section, entry, record, read ? read->data() + firstKey : nullptr);
        firstKey += section.keys.size();
    }
}

}  // namespace

const std::array<LoadSavePrint::KeyPlace, LoadSavePrint::KeyCount>& LoadSavePrint::KeyPlaces()
{
    // Walking the table fills exactly KeyCount slots, since the six sections hold nine keys.
    static const std::array<KeyPlace, KeyCount> places = [] {
        std::array<KeyPlace, KeyCount> made{};
        std::size_t i = 0;
        for (const FileSection& section : fileSections())
            for (const FileKey& key : section.keys)
                made[i++] = {section.name, key.name};
        return made;
    }();
    return places;
}

ini::FileResult LoadSavePrint::Save(const std::string& fileName, const ConfigRecord& record)
{
    // An empty name returns the default result: nothing was asked and nothing failed.
    if (fileName.empty())
        return {};  // nothing asked, nothing failed
    std::vector<ini::Section> sections;
    for (const FileSection& section : fileSections()) {
        std::vector<std::string> entries;
        for (const FileKey& key : section.keys)
            entries.push_back(std::string(key.name) + '=' + key.write(record));
        sections.emplace_back(std::string(section.name), std::move(entries));
    }
    return ini::WriteSections(fileName, sections);
}

ini::FileResult LoadSavePrint::Load(const std::string& fileName, ConfigRecord& record,
                                    ReadEntries* entries)
{
    if (fileName.empty())
        return {};
    // A read problem returns not ok with the reason, before the record is touched.
    const ini::FileBytes file = ini::ReadRegularFile(fileName, ini::MaxFileSize);
    if (!file.problem.empty())
        return {false, file.problem, {}};
    LoadBytes(file.bytes, record, entries);
    return {};
}

void LoadSavePrint::LoadBytes(std::string_view bytes, ConfigRecord& record, ReadEntries* entries)
{
    // The bytes are decoded to text, split into the six named sections and then applied key by
    // key.
    readSections(ini::ParseSections(ini::DecodeFile(bytes).text, sectionNames()), record, entries);
}
