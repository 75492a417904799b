#pragma once

#include "config_record.h"
#include "ini_file.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

// Configuration files: six sections, nine keys.
class LoadSavePrint {
public:
    virtual ~LoadSavePrint() = default;

    static constexpr std::size_t KeyCount = 9;
    // The entry each key was read from, the later one where a key is given twice, in the order
    // the keys are written; nothing where the file gave the key no value.
    using ReadEntries = std::array<std::optional<std::string>, KeyCount>;

    // Where each key is written, in the same order.
    struct KeyPlace {
        std::string_view section;
        std::string_view key;
    };
    static const std::array<KeyPlace, KeyCount>& KeyPlaces();

    // Writes the record's six sections into the file, keeping its other sections. An empty name
    // asks for nothing: ok, no file. Not ok, with the reason, when the file could not be written
    // (the old file is then whole).
    static ini::FileResult Save(const std::string& fileName,
                                const ConfigRecord& record = TheConfigRecord());
    // Reads the file's six sections into the record; missing keys keep their members, a later
    // entry of a key wins, nothing is range-checked. An empty name reads nothing and is ok; a
    // file that is missing or cannot be read reads nothing, and the result says why. The name
    // is taken as the system spells it (bytes in the locale's encoding).
    static ini::FileResult Load(const std::string& fileName,
                                ConfigRecord& record = TheConfigRecord(),
                                ReadEntries* entries = nullptr);
    // The same for the bytes of a file already read.
    static void LoadBytes(std::string_view bytes, ConfigRecord& record,
                          ReadEntries* entries = nullptr);
};
