#include "devicemodel/sysmod/DeviceInstallation.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/Log.h"
#include "common/TextConversion.h"
#include "devicemodel/structures/ValueText.h"
#include "platform/Registry.h"
#include "platform/TextConversion.h"
#include "platform/WinErrors.h"

namespace Interface::SysMod {

namespace {

constexpr int kInstallationLogMask = 0x08;
// The "DriverVersion" value is read into this many bytes.
constexpr win::DWORD kDriverVersionBufferSize = 32;

} // namespace

bool GetDeviceInterfacePath(const std::string& instanceId, std::string& path, bool storagePort) {
    path.clear();
    const win::GUID& interfaceClass = storagePort ? win::GUID_DEVINTERFACE_STORAGEPORT : win::GUID_DEVINTERFACE_DISK;
    const win::HDEVINFO set = win::SetupDiGetClassDevsA(&interfaceClass, instanceId.c_str(), nullptr,
                                                        win::DIGCF_PRESENT | win::DIGCF_DEVICEINTERFACE);
    if (set == win::INVALID_HANDLE_VALUE) {
        Common::LogWithLevel(kInstallationLogMask, "SetupDiGetClassDevs found no devices.");
        return false;
    }
    bool found = false;
    win::SP_DEVINFO_DATA element{};
    element.cbSize = sizeof element;
    for (win::DWORD index = 0; win::SetupDiEnumDeviceInfo(set, index, &element) != 0; ++index) {
        win::SP_DEVICE_INTERFACE_DATA interfaceData{};
        interfaceData.cbSize = sizeof interfaceData;
        if (win::SetupDiEnumDeviceInterfaces(set, &element, &interfaceClass, 0, &interfaceData) != 1) {
            Common::LogWithLevel(kInstallationLogMask, "SetupDiEnumDeviceInterfaces found no interfaces.");
            continue;
        }
        win::DWORD size = 0;
        win::SetupDiGetDeviceInterfaceDetailA(set, &interfaceData, nullptr, 0, &size, nullptr);
        if (size < sizeof(win::SP_DEVICE_INTERFACE_DETAIL_DATA_A)) {
            Common::LogWithLevel(kInstallationLogMask, "SetupDiGetDeviceInterfaceDetail found no interface detail.");
            continue;
        }
        // One spare zero byte keeps the path terminated whatever the answer.
        std::vector<std::uint64_t> storage(size / sizeof(std::uint64_t) + 2, 0);
        auto* detail = reinterpret_cast<win::SP_DEVICE_INTERFACE_DETAIL_DATA_A*>(storage.data());
        detail->cbSize = sizeof(win::SP_DEVICE_INTERFACE_DETAIL_DATA_A);
        if (win::SetupDiGetDeviceInterfaceDetailA(set, &interfaceData, detail, size, nullptr, nullptr) != 0) {
            path = detail->DevicePath;
            found = true;
        }
    }
    win::SetupDiDestroyDeviceInfoList(set);
    return found;
}

std::string GetDeviceRegistryPropertyText(win::HDEVINFO set, win::SP_DEVINFO_DATA* element, win::DWORD property) {
    const std::string unread = "<empty>";
    win::DWORD size = 0;
    win::DWORD type = 0;
    if (win::SetupDiGetDeviceRegistryPropertyW(set, element, property, &type, nullptr, 0, &size) != 0 ||
        win::GetLastError() != win::ERROR_INSUFFICIENT_BUFFER)
        return unread;
    // Two spare zero code units terminate a string that came without one.
    std::vector<win::WCHAR> buffer(size / sizeof(win::WCHAR) + 2, 0);
    if (win::SetupDiGetDeviceRegistryPropertyW(set, element, property, &type,
                                               reinterpret_cast<win::PBYTE>(buffer.data()), size, &size) == 0)
        return unread;
    const auto* bytes = reinterpret_cast<const unsigned char*>(buffer.data());
    if (type == win::REG_DWORD) {
        std::uint32_t value = 0;
        std::memcpy(&value, bytes, std::min<std::size_t>(size, sizeof value));
        return Common::UInt32ToHex(value);
    }
    if (type == win::REG_QWORD) {
        unsigned char value[8] = {};
        std::memcpy(value, bytes, std::min<std::size_t>(size, sizeof value));
        std::string text;
        return UInt64ToHex16(text, value);
    }
    return WideToUtf8(buffer.data());
}

bool ParseHardwareId(const std::string& hardwareId, const std::string& service, DeviceAddressFields& fields) {
    unsigned vendor = 0;
    unsigned device = 0;
    unsigned subsystem = 0;
    unsigned subsystemVendor = 0;
    if (std::sscanf(hardwareId.c_str(), "PCI\\VEN_%4x&DEV_%4x&SUBSYS_%4x%4x", &vendor, &device, &subsystem,
                    &subsystemVendor) == 4) {
        fields[AddressField::PciId] = Common::UInt16ToHex(static_cast<unsigned short>(vendor)) +
                                      Common::UInt16ToHex(static_cast<unsigned short>(device));
        fields[AddressField::SubsystemId] = Common::UInt16ToHex(static_cast<unsigned short>(subsystemVendor)) +
                                            Common::UInt16ToHex(static_cast<unsigned short>(subsystem));
        return true;
    }
    if (service == "ATAPI") {
        fields[AddressField::PciId] = "00000000";
        fields[AddressField::SubsystemId] = "00000000";
        return true;
    }
    return false;
}

std::string ParsePciLocation(const std::string& location) {
    int bus = 0;
    int device = 0;
    int function = 0;
    if (std::sscanf(location.c_str(), "PCI bus %d, device %d, function %d", &bus, &device, &function) != 3)
        return "FFFFFFFFFF";
    return "FFFF" + Common::ByteToHex(static_cast<unsigned char>(bus)) +
           Common::ByteToHex(static_cast<unsigned char>(device)) +
           Common::ByteToHex(static_cast<unsigned char>(function));
}

std::string GetDriverVersionFromRegistry(win::HDEVINFO set, win::SP_DEVINFO_DATA* element) {
    const std::string driverKey = GetDeviceRegistryPropertyText(set, element, win::SPDRP_DRIVER);
    win::HKEY key = nullptr;
    const std::string path = "SYSTEM\\CurrentControlSet\\Control\\Class\\" + driverKey;
    if (win::RegOpenKeyExA(win::HKEY_LOCAL_MACHINE, path.c_str(), 0, win::KEY_READ, &key) != win::ERROR_SUCCESS)
        return {};
    // The value may fill the buffer without a terminator: one spare zero byte.
    char value[kDriverVersionBufferSize + 1] = {};
    win::DWORD length = kDriverVersionBufferSize;
    win::DWORD type = 0;
    const win::LSTATUS status =
        win::RegQueryValueExA(key, "DriverVersion", nullptr, &type, reinterpret_cast<win::LPBYTE>(value), &length);
    win::RegCloseKey(key);
    if (status != win::ERROR_SUCCESS)
        return {};
    return std::string(value, strnlen(value, std::min<win::DWORD>(length, kDriverVersionBufferSize)));
}

std::string WideToUtf8(const win::WCHAR* text) {
    if (text == nullptr)
        return {};
    const int size = win::WideCharToMultiByte(win::CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return {};
    std::vector<char> converted(static_cast<std::size_t>(size) + 1, 0);
    if (win::WideCharToMultiByte(win::CP_UTF8, 0, text, -1, converted.data(), size, nullptr, nullptr) <= 0)
        return {};
    return std::string(converted.data());
}

} // namespace Interface::SysMod
