#pragma once

#include "config_record.h"
#include "load_save_print.h"
#include "message_sink.h"
#include "transfer.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the pages show once a configuration file has been opened into them: the one way a file
// becomes the values that a transfer sends, for the window and the command line alike.

// The name as the user means it: ".qxc" added when it has no extension, made absolute. Names
// are bytes in the locale's encoding, as the system spells them.
std::string ConfigFileName(const std::string& chosenName);
// The same, except that a name without extension that some file already has is taken as it is.
std::string ExistingConfigFileName(const std::string& chosenName);

// A configuration file opened as File > Open does it.
struct OpenedFile {
    std::string name;                   // as opened: absolute
    std::optional<UserMessage> refusal; // the "Can't open" box when it is no readable file,
                                        // with the reason when one is known
    ConfigRecord record;                // what the record holds afterwards
    LoadSavePrint::ReadEntries entries; // the entry each key was read from

    // Whether the file gave any of the nine keys a value.
    bool holdsConfiguration() const;
};
// Reads the file (".qxc" added to a name without extension) over the record as it was: keys
// the file lacks keep their values.
OpenedFile OpenConfigFile(const std::string& chosenName, const ConfigRecord& before);
// The same for the file of exactly this name.
OpenedFile ReadConfigFile(const std::string& fileName, const ConfigRecord& before);
// The same for bytes already read, shown under the name given.
OpenedFile ReadConfigBytes(const std::string& shownName, std::string_view bytes,
                           const ConfigRecord& before);

// The "Can't open" box, with the reason below it when there is one.
UserMessage CannotOpenMessage(const std::string& name, const std::string& reason);
// The message for a file that gives no key of a configuration a value.
UserMessage NoConfigurationMessage(const std::string& name);

// The cycle entries the error handling page offers, in their order ("-" for none).
const std::vector<std::string>& CycleEntries();
// The index of the first entry that begins with the text, case ignored; -1 when none does.
int MatchCycleEntry(std::string_view text);
// The text a record's cycle is selected with: "-" for 0, else "%d".
std::string CycleSelectionText(std::int32_t cycle);

// The page values after opening the record into pages that showed `shown` before (a cycle that
// matches no entry keeps the entry shown).
TransferValues OpenedValues(const ConfigRecord& record, const TransferValues& shown = {});
