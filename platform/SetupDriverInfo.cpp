#include "platform/SetupDriverInfo.h"

#include "platform/DeviceInfoSet.h"
#include "platform/Utf16.h"
#include "platform/WinErrors.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>

namespace win {

namespace {

// Copies UTF-8 text into a fixed wide field, cut to fit, always terminated.
template <std::size_t N>
void CopyText(WCHAR (&field)[N], const std::string& text)
{
    const std::u16string wide = Utf8ToUtf16(text);
    const std::size_t count = std::min(wide.size(), N - 1);
    std::memcpy(field, wide.data(), count * sizeof(WCHAR));
    field[count] = u'\0';
}

// The installed driver of a member whose list is built; null (last error
// ERROR_NO_MORE_ITEMS) when there is none.
const InstalledDriver* ListedDriver(DeviceInfoSet& set, std::size_t member)
{
    std::lock_guard<std::mutex> lock(set.driverMutex);
    const DeviceNode& node = set.Member(member);
    if (set.driverLists.count(member) == 0 || !node.driver) {
        SetLastError(ERROR_NO_MORE_ITEMS);
        return nullptr;
    }
    return &*node.driver;
}

// The set and member of a call on a device's install parameters; null
// (last error set) for a bad set, device or record.
std::shared_ptr<DeviceInfoSet> ResolveParams(HDEVINFO handle, const SP_DEVINFO_DATA* device,
                                             const SP_DEVINSTALL_PARAMS_W* params, std::size_t& member)
{
    auto set = ResolveSetMember(handle, device, member);
    if (set && (params == nullptr || params->cbSize != sizeof(SP_DEVINSTALL_PARAMS_W))) {
        SetLastError(ERROR_INVALID_USER_BUFFER);
        return nullptr;
    }
    return set;
}

// The driver record a caller passes back must be one this list gave out.
bool IsListedRecord(const SP_DRVINFO_DATA_V2_W* driver)
{
    return driver != nullptr && driver->cbSize == sizeof(SP_DRVINFO_DATA_V2_W) && driver->Reserved == 1;
}

// The installed driver a call on a listed driver record names, with its set
// and member; null (last error set) for a bad set, device or record, or a
// device whose list holds no driver.
const InstalledDriver* ResolveListed(HDEVINFO handle, const SP_DEVINFO_DATA* device, const SP_DRVINFO_DATA_V2_W* driver,
                                     std::shared_ptr<DeviceInfoSet>& set, std::size_t& member)
{
    set = ResolveSetMember(handle, device, member);
    if (!set) {
        return nullptr;
    }
    bool fromInf = false;
    {
        std::lock_guard<std::mutex> lock(set->driverMutex);
        fromInf = set->infDrivers.count(member) != 0;
    }
    // Only the installed driver's parameters and detail are known.
    if (!IsListedRecord(driver) || fromInf) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const InstalledDriver* installed = ListedDriver(*set, member);
    if (installed == nullptr) {
        SetLastError(ERROR_NO_DRIVER_SELECTED);
    }
    return installed;
}

} // namespace

BOOL SetupDiGetDeviceInstallParamsW(HDEVINFO handle, SP_DEVINFO_DATA* device, SP_DEVINSTALL_PARAMS_W* params)
{
    std::size_t member = 0;
    auto set = ResolveParams(handle, device, params, member);
    if (!set) {
        return FALSE;
    }
    std::lock_guard<std::mutex> lock(set->driverMutex);
    const auto kept = set->installParams.find(member);
    *params = kept == set->installParams.end() ? SP_DEVINSTALL_PARAMS_W{} : kept->second;
    params->cbSize = sizeof(SP_DEVINSTALL_PARAMS_W);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL SetupDiSetDeviceInstallParamsW(HDEVINFO handle, SP_DEVINFO_DATA* device, SP_DEVINSTALL_PARAMS_W* params)
{
    std::size_t member = 0;
    auto set = ResolveParams(handle, device, params, member);
    if (!set) {
        return FALSE;
    }
    std::lock_guard<std::mutex> lock(set->driverMutex);
    SP_DEVINSTALL_PARAMS_W& kept = set->installParams[member];
    kept = SP_DEVINSTALL_PARAMS_W{};
    kept.cbSize = sizeof(SP_DEVINSTALL_PARAMS_W);
    kept.Flags = params->Flags;
    kept.FlagsEx = params->FlagsEx;
    std::copy(std::begin(params->DriverPath), std::end(params->DriverPath), std::begin(kept.DriverPath));
    kept.DriverPath[std::size(kept.DriverPath) - 1] = u'\0';
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL SetupDiBuildDriverInfoList(HDEVINFO handle, SP_DEVINFO_DATA* device, DWORD driverType)
{
    std::size_t member = 0;
    auto set = ResolveSetMember(handle, device, member);
    if (!set) {
        return FALSE;
    }
    if (driverType != SPDIT_CLASSDRIVER && driverType != SPDIT_COMPATDRIVER) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::mutex> lock(set->driverMutex);
    set->driverLists.insert(member);
    // A class list of the one INF the parameters name lists that INF's
    // drivers; any other list, the driver the device has installed.
    const auto params = set->installParams.find(member);
    if (driverType == SPDIT_CLASSDRIVER && params != set->installParams.end() &&
        (params->second.Flags & DI_ENUMSINGLEINF) != 0 && params->second.DriverPath[0] != u'\0') {
        set->infDrivers[member] = ClassDriversOfInf(params->second.DriverPath);
        set->selectedDriver.erase(member);
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL SetupDiEnumDriverInfoW(HDEVINFO handle, SP_DEVINFO_DATA* device, DWORD driverType, DWORD index,
                            SP_DRVINFO_DATA_V2_W* driver)
{
    std::size_t member = 0;
    auto set = ResolveSetMember(handle, device, member);
    if (!set) {
        return FALSE;
    }
    if (driver == nullptr || driver->cbSize != sizeof(SP_DRVINFO_DATA_V2_W)) {
        SetLastError(ERROR_INVALID_USER_BUFFER);
        return FALSE;
    }
    const InstalledDriver* installed = nullptr;
    {
        std::lock_guard<std::mutex> lock(set->driverMutex);
        const auto fromInf = set->infDrivers.find(member);
        if (fromInf != set->infDrivers.end() && driverType == SPDIT_CLASSDRIVER) {
            installed = index < fromInf->second.size() ? &fromInf->second[index] : nullptr;
        }
    }
    if (installed == nullptr && index == 0) {
        installed = ListedDriver(*set, member);
    }
    if (installed == nullptr) {
        SetLastError(ERROR_NO_MORE_ITEMS);
        return FALSE;
    }
    driver->DriverType = driverType;
    driver->Reserved = index + 1; // which entry of the list
    CopyText(driver->Description, installed->description);
    CopyText(driver->MfgName, installed->manufacturer);
    CopyText(driver->ProviderName, installed->provider);
    driver->DriverDate.dwLowDateTime = static_cast<DWORD>(installed->date);
    driver->DriverDate.dwHighDateTime = static_cast<DWORD>(installed->date >> 32);
    driver->DriverVersion = installed->version;
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL SetupDiGetDriverInstallParamsW(HDEVINFO handle, SP_DEVINFO_DATA* device, SP_DRVINFO_DATA_V2_W* driver,
                                    SP_DRVINSTALL_PARAMS* params)
{
    std::size_t member = 0;
    std::shared_ptr<DeviceInfoSet> set;
    const InstalledDriver* installed = ResolveListed(handle, device, driver, set, member);
    if (installed == nullptr) {
        return FALSE;
    }
    if (params == nullptr || params->cbSize != sizeof(SP_DRVINSTALL_PARAMS)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *params = SP_DRVINSTALL_PARAMS{};
    params->cbSize = sizeof(SP_DRVINSTALL_PARAMS);
    params->Rank = installed->rank;
    params->Flags = installed->flags;
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL SetupDiGetDriverInfoDetailW(HDEVINFO handle, SP_DEVINFO_DATA* device, SP_DRVINFO_DATA_V2_W* driver,
                                 SP_DRVINFO_DETAIL_DATA_W* detail, DWORD detailSize, PDWORD requiredSize)
{
    std::size_t member = 0;
    std::shared_ptr<DeviceInfoSet> set;
    const InstalledDriver* installed = ResolveListed(handle, device, driver, set, member);
    if (installed == nullptr) {
        return FALSE;
    }
    // The hardware identifiers the driver matches: the device's own.
    std::u16string ids;
    const DeviceNode& node = set->Member(member);
    if (const auto found = node.properties.find(SPDRP_HARDWAREID); found != node.properties.end()) {
        for (const std::string& id : found->second.strings) {
            ids += Utf8ToUtf16(id);
            ids.push_back(u'\0');
        }
    }
    ids.push_back(u'\0');
    const DWORD fixed = offsetof(SP_DRVINFO_DETAIL_DATA_W, HardwareID);
    const DWORD needed = static_cast<DWORD>(fixed + ids.size() * sizeof(WCHAR));
    if (requiredSize != nullptr) {
        *requiredSize = needed;
    }
    if (detail == nullptr || detailSize < sizeof(SP_DRVINFO_DETAIL_DATA_W) ||
        detail->cbSize != sizeof(SP_DRVINFO_DETAIL_DATA_W)) {
        SetLastError(detail == nullptr ? ERROR_INSUFFICIENT_BUFFER : ERROR_INVALID_USER_BUFFER);
        return FALSE;
    }
    detail->InfDate.dwLowDateTime = static_cast<DWORD>(installed->date);
    detail->InfDate.dwHighDateTime = static_cast<DWORD>(installed->date >> 32);
    detail->CompatIDsOffset = 0;
    detail->CompatIDsLength = 0;
    CopyText(detail->SectionName, "Install");
    CopyText(detail->InfFileName, installed->infName);
    CopyText(detail->DrvDescription, installed->description);
    // The fixed part always holds the first character of the list.
    detail->HardwareID[0] = ids[0];
    if (detailSize < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(detail->HardwareID, ids.data(), ids.size() * sizeof(WCHAR));
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL SetupDiDestroyDriverInfoList(HDEVINFO handle, SP_DEVINFO_DATA* device, DWORD)
{
    std::size_t member = 0;
    auto set = ResolveSetMember(handle, device, member);
    if (!set) {
        return FALSE;
    }
    std::lock_guard<std::mutex> lock(set->driverMutex);
    set->driverLists.erase(member);
    set->infDrivers.erase(member);
    set->selectedDriver.erase(member);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

} // namespace win
