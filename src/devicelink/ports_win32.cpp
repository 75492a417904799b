// Serial devices on Windows: the COM ports the registry's SERIALCOMM key lists.
#include "serial_ports.h"

#include "com_port.h"

#include <windows.h>

#include <algorithm>
#include <utility>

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
        if (const int number = ComPort::fromText(data).number())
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
