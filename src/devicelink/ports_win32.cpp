// Serial devices on Windows: the COM ports the registry's SERIALCOMM key lists.
#include "serial_ports.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

// "COM12" -> 12; 0 for anything else.
int comNumberOf(const char* name)
{
    if (_strnicmp(name, "COM", 3) != 0 || name[3] == '\0')
        return 0;
    char* end = nullptr;
    const long number = std::strtol(name + 3, &end, 10);
    return *end == '\0' && number > 0 && number < 1000 ? int(number) : 0;
}

}  // namespace

std::vector<std::string> PresentSerialDevices()
{
    std::vector<int> numbers;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key)
        != ERROR_SUCCESS)
        return {};
    for (DWORD index = 0;; ++index) {
        char valueName[256];
        DWORD nameLength = sizeof valueName;
        char data[64] = {};
        DWORD dataLength = sizeof data - 1;  // keeps a terminating zero
        DWORD type = 0;
        const LONG result = RegEnumValueA(key, index, valueName, &nameLength, nullptr, &type,
                                          reinterpret_cast<BYTE*>(data), &dataLength);
        if (result == ERROR_NO_MORE_ITEMS)
            break;
        if (result != ERROR_SUCCESS || type != REG_SZ)
            continue;
        if (const int number = comNumberOf(data))
            numbers.push_back(number);
    }
    RegCloseKey(key);
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    std::vector<std::string> devices;
    for (int number : numbers)
        devices.push_back(NativeComDevice(number));
    return devices;
}

// The device namespace form works for every number (plain "COM10" does not open).
std::string NativeComDevice(int comNumber) { return "\\\\.\\COM" + std::to_string(comNumber); }
