#pragma once

#include <limits>

// The COM port last used and the "MVRActive" flag: read at construction, written at destruction,
// as keys "COM" and "MVRActive" of the group [General] of the settings file (settings_file.h);
// on Windows as values of the user's registry key Software\Hallestad\Morvalo.
class PortSettings {
public:
    PortSettings();
    ~PortSettings();
    PortSettings(const PortSettings&) = delete;
    PortSettings& operator=(const PortSettings&) = delete;

    int GetComNumber() const { return comNumber; }
    void SetComNumber(int number) { comNumber = number; }
    bool mvrActive() const { return flag; }
    // Writes the values to the settings file now, as destruction does; a store that cannot be
    // written keeps its old contents.
    void Store() const;

private:
    int comNumber = 2;
    bool flag = false;
};

// The page's entry index and the connection's port index of a COM number: number - 1. The
// lowest int, whose index would overflow, gives -1 (no port), as other numbers below 1 do.
inline int ComIndexOf(int comNumber)
{
    return comNumber == std::numeric_limits<int>::min() ? -1 : comNumber - 1;
}
