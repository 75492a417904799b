// Serial devices on Windows: the COM ports the registry's SERIALCOMM key lists, described by
// their friendly names and USB ids from SetupAPI's Ports class.
#include "serial_ports.h"

#include "com_port.h"
#include "system_words_win32.h"

#include <windows.h>

#include <setupapi.h>

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <iterator>
#include <utility>

namespace {

// The setup class of serial and parallel ports, {4d36e978-e325-11ce-bfc1-08002be10318}.
constexpr GUID PortsClass = {0x4d36e978, 0xe325, 0x11ce,
                             {0xbf, 0xc1, 0x08, 0x00, 0x2b, 0xe1, 0x03, 0x18}};
constexpr int IdDigits = 4;
const std::string DevicePrefix = "\\\\.\\";

std::vector<int> presentComNumbers()
{
    std::vector<int> numbers;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key)
        != ERROR_SUCCESS)
        return {};
    for (DWORD index = 0;; ++index) {
        wchar_t valueName[256];
        DWORD nameLength = DWORD(std::size(valueName));
        wchar_t data[64] = {};
        DWORD dataLength = sizeof data - sizeof(wchar_t);  // keeps a terminating zero
        DWORD type = 0;
        const LONG result = RegEnumValueW(key, index, valueName, &nameLength, nullptr, &type,
                                          reinterpret_cast<BYTE*>(data), &dataLength);
        if (result == ERROR_NO_MORE_ITEMS)
            break;
        if (result != ERROR_SUCCESS || type != REG_SZ)
            continue;
        if (const int number = ComPort::fromText(Utf8FromWide(data, -1)).number())
            numbers.push_back(number);
    }
    RegCloseKey(key);
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

// The COM number a device name stands for ("COM3", "\\.\COM3"); 0 for anything else.
int comNumberOf(const std::string& path)
{
    const bool prefixed = path.compare(0, DevicePrefix.size(), DevicePrefix) == 0;
    return ComPort::fromText(prefixed ? path.substr(DevicePrefix.size()) : path).number();
}

std::wstring registryProperty(HDEVINFO set, SP_DEVINFO_DATA& device, DWORD property)
{
    wchar_t buffer[1024] = {};
    if (!SetupDiGetDeviceRegistryPropertyW(set, &device, property, nullptr,
                                           reinterpret_cast<BYTE*>(buffer),
                                           sizeof buffer - 2 * sizeof(wchar_t), nullptr))
        return {};
    return buffer;  // the first string of a list
}

std::wstring portNameOf(HDEVINFO set, SP_DEVINFO_DATA& device)
{
    HKEY key = SetupDiOpenDevRegKey(set, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
    if (key == INVALID_HANDLE_VALUE)
        return {};
    wchar_t name[64] = {};
    DWORD length = sizeof name - sizeof(wchar_t);
    DWORD type = 0;
    const bool read = RegQueryValueExW(key, L"PortName", nullptr, &type,
                                       reinterpret_cast<BYTE*>(name), &length) == ERROR_SUCCESS;
    RegCloseKey(key);
    return read && type == REG_SZ ? name : std::wstring();
}

// "0403" after "VID_" in a hardware id ("USB\VID_0403&PID_6001&REV_0600"); empty when none.
std::string idAfter(const std::wstring& hardwareId, const wchar_t* key)
{
    std::wstring upper = hardwareId;
    std::transform(upper.begin(), upper.end(), upper.begin(), std::towupper);
    const std::size_t at = upper.find(key);
    if (at == std::wstring::npos)
        return {};
    const std::wstring id = upper.substr(at + std::wcslen(key), IdDigits);
    return id.size() == IdDigits ? Utf8FromWide(id) : std::string();
}

// The serial number a USB device's instance id ends with; Windows makes up ids with '&' in them
// for devices that have none.
std::string usbSerialOf(HDEVINFO set, SP_DEVINFO_DATA& device)
{
    wchar_t id[512] = {};
    if (!SetupDiGetDeviceInstanceIdW(set, &device, id, DWORD(std::size(id)), nullptr))
        return {};
    const std::wstring text = id;
    const std::size_t last = text.rfind(L'\\');
    if (text.rfind(L"USB\\", 0) != 0 || last == std::wstring::npos)
        return {};
    const std::wstring serial = text.substr(last + 1);
    return serial.find(L'&') == std::wstring::npos ? Utf8FromWide(serial) : std::string();
}

// A present port as SetupAPI knows it.
struct PortDetails {
    std::string description;
    std::string usbId;  // "0403:6001"
    std::string serialNumber;
};

// "USB Serial Port, USB device 0403:6001, serial A1B2C3": the friendly name without the port
// it names, then the USB ids and serial number where the device has them.
PortDetails describe(HDEVINFO set, SP_DEVINFO_DATA& device, const std::wstring& portName)
{
    std::wstring friendly = registryProperty(set, device, SPDRP_FRIENDLYNAME);
    const std::wstring suffix = L" (" + portName + L")";
    if (friendly.size() > suffix.size()
        && friendly.compare(friendly.size() - suffix.size(), suffix.size(), suffix) == 0)
        friendly.resize(friendly.size() - suffix.size());
    PortDetails details;
    std::string& text = details.description;
    text = Utf8FromWide(friendly);
    const std::wstring hardwareId = registryProperty(set, device, SPDRP_HARDWAREID);
    const std::string vendor = idAfter(hardwareId, L"VID_");
    const std::string product = idAfter(hardwareId, L"PID_");
    if (!vendor.empty() && !product.empty()) {
        details.usbId = vendor + ":" + product;
        text += std::string(text.empty() ? "" : ", ") + "USB device " + details.usbId;
    }
    details.serialNumber = usbSerialOf(set, device);
    if (!details.serialNumber.empty())
        text += std::string(text.empty() ? "serial " : ", serial ") + details.serialNumber;
    return details;
}

// The details of the present port COMn from the Ports class; empty when it is not there.
PortDetails describeComPort(int number)
{
    HDEVINFO set = SetupDiGetClassDevsW(&PortsClass, nullptr, nullptr, DIGCF_PRESENT);
    if (set == INVALID_HANDLE_VALUE)
        return {};
    PortDetails details;
    bool found = false;
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof device;
    for (DWORD index = 0; !found && SetupDiEnumDeviceInfo(set, index, &device); ++index) {
        const std::wstring portName = portNameOf(set, device);
        found = ComPort::fromText(Utf8FromWide(portName)).number() == number;
        if (found)
            details = describe(set, device, portName);
    }
    SetupDiDestroyDeviceInfoList(set);
    return details;
}

}  // namespace

std::vector<std::string> PresentSerialDevices()
{
    std::vector<std::string> devices;
    for (int number : presentComNumbers())
        devices.push_back(NativeComDevice(number));
    return devices;
}

// The device namespace form works for every number (plain "COM10" does not open).
std::string NativeComDevice(int comNumber)
{
    return DevicePrefix + "COM" + std::to_string(comNumber);
}

bool SerialDevicePresent(const std::string& path)
{
    const int number = comNumberOf(path);
    const std::vector<int> present = presentComNumbers();
    return number > 0 && std::find(present.begin(), present.end(), number) != present.end();
}

std::string DeviceDescription(const std::string& path)
{
    const int number = comNumberOf(path);
    return number > 0 ? describeComPort(number).description : std::string();
}

std::vector<SerialDeviceInfo> ListSerialDevices()
{
    std::vector<SerialDeviceInfo> devices;
    for (int number : presentComNumbers()) {
        const PortDetails details = describeComPort(number);
        SerialDeviceInfo info;
        info.path = NativeComDevice(number);
        info.description = details.description;
        info.usbId = details.usbId;
        info.serialNumber = details.serialNumber;
        devices.push_back(info);
    }
    return devices;
}
