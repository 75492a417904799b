/*
 * Detects Wine and runs the registry row on Windows. ListedPort adds COM57 as a SERIALCOMM value
 * while it lives and deletes it when destroyed. While it is listed, portsFromTheRegistry checks
 * that the present-device list, the presence test (in either case of the name) and the device
 * listing all show it. It then checks that presence is gone once the listing's scope ends.
 */
#include "system_rows.h"

#include "serial_ports.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A port the registry's SERIALCOMM key lists for as long as it lives (Wine lists only the ports
// it found at start, not the link to the simulated device). Needs the right to write there.
class ListedPort {
public:
    explicit ListedPort(const wchar_t* comName) : name(comName)
    {
        // REG_OPTION_VOLATILE keeps a key it creates only until restart; on failure key stays null
        // and listed stays false, so the destructor touches nothing.
        if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, nullptr,
                            REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr)
            != ERROR_SUCCESS)
            return;
        // The REG_SZ size counts the terminating null: "COM57" is 6 wide characters, so 12 bytes.
        const DWORD bytes = DWORD((name.size() + 1) * sizeof(wchar_t));
        listed = RegSetValueExW(key, ValueName, 0, REG_SZ,
                                reinterpret_cast<const BYTE*>(name.c_str()), bytes)
                 == ERROR_SUCCESS;
    }
    ~ListedPort()
    {
        if (listed)
            RegDeleteValueW(key, ValueName);
        if (key)
            RegCloseKey(key);
    }
    ListedPort(const ListedPort&) = delete;
    ListedPort& operator=(const ListedPort&) = delete;
    bool isListed() const { return listed; }

private:
    static constexpr const wchar_t* ValueName = L"\\Device\\QuorixTestPort";
    std::wstring name;
    HKEY key = nullptr;
    bool listed = false;
};

}  // namespace

bool RunsUnderWine()
{
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    // Wine's ntdll exports wine_get_version; Windows's does not.
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

void portsFromTheRegistry(RowContext& context)
{
    const std::string device = "\\\\.\\COM57";
    {
        const ListedPort port(L"COM57");
        if (!port.isListed()) {
            context.skipped = "SERIALCOMM may not be written here";
            return;
        }
        const std::vector<std::string> present = PresentSerialDevices();
        ROW_CHECK(std::find(present.begin(), present.end(), device) != present.end());
        ROW_CHECK(SerialDevicePresent(device));
        ROW_CHECK(SerialDevicePresent("com57"));
        ROW_CHECK(!SerialDevicePresent(context.missingPort));
        const std::vector<SerialDeviceInfo> listed = ListSerialDevices();
        const auto entry = std::find_if(listed.begin(), listed.end(), [&](const auto& info) {
            return info.path == device;
        });
        ROW_CHECK(entry != listed.end());
        ROW_CHECK(entry->stablePath.empty() && !entry->console);
        ROW_CHECK(DeviceDescription(device).empty());  // no device of the Ports class behind it
    }
    // The inner block's end destroyed the ListedPort, so COM57 must no longer count as present.
    ROW_CHECK(!SerialDevicePresent(device));
}
