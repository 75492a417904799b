#include "port_settings.h"

#include "settings_file.h"

#include <charconv>
#include <optional>
#include <string>

namespace {

constexpr int DefaultComNumber = 2;
constexpr std::string_view Group = "General";

// A "COM" that is not a plain 32-bit integer counts as a value of the wrong type.
int comNumberFrom(const std::optional<std::string>& stored)
{
    if (!stored || stored->empty() || stored->front() == '+')
        return DefaultComNumber;
    int number = 0;
    const char* end = stored->data() + stored->size();
    const auto [stop, error] = std::from_chars(stored->data(), end, number);
    return error == std::errc() && stop == end ? number : DefaultComNumber;
}

}  // namespace

PortSettings::PortSettings()
{
    // A file that cannot be read (missing, no regular file, too large) gives the defaults.
    const std::optional<std::string> text = settings::ReadAll();
    comNumber = comNumberFrom(settings::Value(text, Group, "COM"));
    flag = settings::Value(text, Group, "MVRActive") == std::optional<std::string>("TRUE");
}

PortSettings::~PortSettings()
{
    Store();
}

void PortSettings::Store() const
{
    // Nothing is shown when the store cannot be written.
    settings::Write(Group, {{"COM", std::to_string(comNumber)},
                            {"MVRActive", flag ? "TRUE" : "FALSE"}});
}
