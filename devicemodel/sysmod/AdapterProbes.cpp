#include "devicemodel/sysmod/AdapterProbes.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "common/TextConversion.h"
#include "devicemodel/sysmod/DeviceNode.h"
#include "platform/DeviceIo.h"
#include "platform/StorageIoctl.h"
#include "platform/SystemServices.h"

namespace Interface::SysMod {

namespace {

constexpr std::uint64_t kLegacyRegionStart = 0xE0000;
constexpr std::uint64_t kLegacyRegionLast = 0xFFFFF;
constexpr win::DWORD kLegacyRegionSize = 0x20000;

struct FirmwareTableLookup {
    std::mutex mutex;
    bool done = false;
    win::HMODULE module = nullptr;
    win::GetSystemFirmwareTableFunction function = nullptr;
};

FirmwareTableLookup& FirmwareTable() {
    static FirmwareTableLookup lookup;
    return lookup;
}

win::GetSystemFirmwareTableFunction LookUpFirmwareTableFunction() {
    FirmwareTableLookup& lookup = FirmwareTable();
    std::lock_guard<std::mutex> lock(lookup.mutex);
    if (!lookup.done) {
        lookup.done = true;
        lookup.module = win::GetModuleHandleA("kernel32.dll");
        if (lookup.module != nullptr) {
            lookup.function = reinterpret_cast<win::GetSystemFirmwareTableFunction>(
                win::GetProcAddress(lookup.module, "GetSystemFirmwareTable"));
        }
    }
    return lookup.function;
}

} // namespace

bool IsStoragePropertySupported(const DeviceAddressFields& fields, std::uint32_t propertyId) {
    const win::HANDLE handle =
        win::CreateFileA(fields[AddressField::Node].c_str(), win::GENERIC_READ,
                         win::FILE_SHARE_READ | win::FILE_SHARE_WRITE, nullptr, win::OPEN_EXISTING, 0, nullptr);
    if (handle == win::INVALID_HANDLE_VALUE)
        return false;
    win::STORAGE_PROPERTY_QUERY query{};
    query.PropertyId = static_cast<win::STORAGE_PROPERTY_ID>(propertyId);
    query.QueryType = win::PropertyExistsQuery;
    std::uint8_t answer[512] = {};
    win::DWORD returned = 0;
    const win::BOOL result = win::DeviceIoControl(handle, win::IOCTL_STORAGE_QUERY_PROPERTY, &query, sizeof query,
                                                  answer, sizeof answer, &returned, nullptr);
    win::CloseHandle(handle);
    return result == 1;
}

std::string FormatAdapterLocationText(std::optional<std::uint32_t> uiNumber) {
    if (!uiNumber || *uiNumber == 0)
        return "S:0";
    const std::uint32_t v = *uiNumber;
    if (IsCellBasedSystem()) {
        if (v > 99999)
            return "C:UNKNOWN:UNKNOWN:UNKNOWN:UNKNOWN:UNKNOWN:UNKNOWN";
        char digits[8];
        std::snprintf(digits, sizeof digits, "%05u", v);
        return std::string("C:0:0:") + digits[0] + ":" + digits[1] + ":" + digits[2] + ":" + digits[3] + digits[4];
    }
    if ((v & 0xFF) > 128) {
        return "M:" + Common::UInt64ToString(v >> 24) + ":" + Common::UInt64ToString((v >> 16) & 0xFF) + ":" + Common::UInt64ToString((v >> 12) & 0xF) + ":" +
               Common::UInt64ToString((v >> 8) & 0xF) + ":" + Common::UInt64ToString(v & 0xFF);
    }
    if (v <= 255)
        return "S:" + Common::UInt64ToString(v);
    return "T:" + Common::UInt64ToString((v >> 8) & 0xFF) + ":" + Common::UInt64ToString((v >> 16) & 0xFF);
}

void GetAdapterLocationText(win::HDEVINFO set, win::SP_DEVINFO_DATA* element, DeviceAddressFields& fields) {
    std::uint8_t buffer[4] = {};
    win::DWORD type = 0;
    win::DWORD size = 0;
    std::optional<std::uint32_t> uiNumber;
    // Only a 4-byte number counts; anything else reads as "no slot".
    if (win::SetupDiGetDeviceRegistryPropertyA(set, element, win::SPDRP_UI_NUMBER, &type, buffer, sizeof buffer,
                                               &size) != 0 &&
        size == sizeof buffer) {
        std::uint32_t value = 0;
        std::memcpy(&value, buffer, sizeof value);
        uiNumber = value;
    }
    fields[AddressField::SlotText] = FormatAdapterLocationText(uiNumber);
}

bool ReadLegacyBiosRegion(std::uint64_t start, std::uint8_t* output, std::uint32_t length) {
    const win::GetSystemFirmwareTableFunction function = LookUpFirmwareTableFunction();
    // Written so that no sum can wrap.
    if (function == nullptr || output == nullptr || start < kLegacyRegionStart || start > kLegacyRegionLast + 1 ||
        length > kLegacyRegionLast + 1 - start)
        return false;
    std::vector<std::uint8_t> region(kLegacyRegionSize);
    if (function(win::FIRMWARE_TABLE_PROVIDER_FIRM, static_cast<win::DWORD>(kLegacyRegionStart), region.data(),
                 kLegacyRegionSize) != kLegacyRegionSize)
        return false;
    std::memcpy(output, region.data() + (start - kLegacyRegionStart), length);
    return true;
}

void ResetLegacyBiosLookupForTests() {
    FirmwareTableLookup& lookup = FirmwareTable();
    std::lock_guard<std::mutex> lock(lookup.mutex);
    lookup.done = false;
    lookup.module = nullptr;
    lookup.function = nullptr;
}

} // namespace Interface::SysMod
