#include "plugins/compinst/Source/Win2000DeviceList.h"

#include "plugins/compinst/Source/TextUtilities.h"

#include "platform/WinErrors.h"

#include <cstring>

namespace {

constexpr win::GUID Guid(std::uint32_t a, std::uint16_t b, std::uint16_t c, std::uint64_t d)
{
    return {a,
            b,
            c,
            {static_cast<std::uint8_t>(d >> 56), static_cast<std::uint8_t>(d >> 48), static_cast<std::uint8_t>(d >> 40),
             static_cast<std::uint8_t>(d >> 32), static_cast<std::uint8_t>(d >> 24), static_cast<std::uint8_t>(d >> 16),
             static_cast<std::uint8_t>(d >> 8), static_cast<std::uint8_t>(d)}};
}

// The standard setup classes, in the order they are listed.
constexpr std::uint64_t kStandardTail = 0xBFC108002BE10318ull;
const win::GUID kStandardClasses[] = {
    Guid(0x4D36E97B, 0xE325, 0x11CE, kStandardTail),         Guid(0x4D36E972, 0xE325, 0x11CE, kStandardTail),
    Guid(0x4D36E96A, 0xE325, 0x11CE, kStandardTail),         Guid(0x4D36E968, 0xE325, 0x11CE, kStandardTail),
    Guid(0x4D36E97D, 0xE325, 0x11CE, kStandardTail),         Guid(0x4D36E978, 0xE325, 0x11CE, kStandardTail),
    Guid(0x4D36E971, 0xE325, 0x11CE, kStandardTail),         Guid(0x36FC9E60, 0xC465, 0x11CF, 0x8056444553540000ull),
    Guid(0x6BDD1FC1, 0x810F, 0x11D0, 0xBEC708002BE2092Full), Guid(0x4D36E964, 0xE325, 0x11CE, kStandardTail),
    Guid(0x4D36E966, 0xE325, 0x11CE, kStandardTail),         Guid(0x4D36E969, 0xE325, 0x11CE, kStandardTail),
    Guid(0x30EF7132, 0xD858, 0x4A0C, 0xAC24B9028A5CCA3Full), Guid(0x4D36E970, 0xE325, 0x11CE, kStandardTail),
    Guid(0x4D36E976, 0xE325, 0x11CE, kStandardTail),         Guid(0x50127DC3, 0x0F36, 0x415E, 0xA6CC4CB3BE910B65ull),
    Guid(0x4D36E97E, 0xE325, 0x11CE, kStandardTail),
};
static_assert(sizeof(kStandardClasses) / sizeof(kStandardClasses[0]) == 17);

// The identifiers of a multi-text list.
std::vector<CompInst::WideString> SplitList(const std::vector<win::BYTE>& bytes)
{
    std::vector<CompInst::WideString> texts;
    CompInst::WideString current;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto unit = static_cast<win::WCHAR>(bytes[i] | (bytes[i + 1] << 8));
        if (unit != u'\0') {
            current.push_back(unit);
            continue;
        }
        if (current.empty()) {
            break;
        }
        texts.push_back(std::move(current));
        current.clear();
    }
    return texts;
}

win::WCHAR* NewText(const CompInst::WideString& text)
{
    auto* copy = new win::WCHAR[text.size() + 1];
    std::memcpy(copy, text.c_str(), (text.size() + 1) * sizeof(win::WCHAR));
    return copy;
}

} // namespace

bool W2KDEVINST::GetRegistryProperty(win::DWORD property, win::DWORD* type, win::BYTE* buffer, win::DWORD bufferSize,
                                     win::DWORD* requiredSize) const
{
    if (set == nullptr) {
        return false;
    }
    win::SP_DEVINFO_DATA data = device;
    return win::SetupDiGetDeviceRegistryPropertyW(set, &data, property, type, buffer, bufferSize, requiredSize) != 0;
}

win::DWORD W2KDEVINST::HasDriverFlag(win::DWORD mask) const
{
    return set == nullptr ? 0 : (driverInstallParams.Flags & mask);
}

CStr W2KDEVINST::GetDriverVersionText() const
{
    if (set == nullptr) {
        return CStr();
    }
    const win::DWORDLONG version = driver.DriverVersion;
    return CStr(CompInst::FormatWide(u"%u.%u.%u.%u", static_cast<unsigned>((version >> 48) & 0xFFFF),
                                     static_cast<unsigned>((version >> 32) & 0xFFFF),
                                     static_cast<unsigned>((version >> 16) & 0xFFFF),
                                     static_cast<unsigned>(version & 0xFFFF)));
}

CWin2000DeviceList::~CWin2000DeviceList()
{
    Clear();
}

void CWin2000DeviceList::Enumerate(bool allClasses)
{
    if (allClasses) {
        EnumerateClass(nullptr);
        return;
    }
    for (const win::GUID& setupClass : kStandardClasses) {
        EnumerateClass(&setupClass);
    }
}

void CWin2000DeviceList::EnumerateClass(const win::GUID* setupClass)
{
    const win::DWORD flags = win::DIGCF_PRESENT | (setupClass == nullptr ? win::DIGCF_ALLCLASSES : 0);
    const win::HDEVINFO set = win::SetupDiGetClassDevsA(setupClass, nullptr, nullptr, flags);
    sets_.push_back(set); // kept even when the call failed; releasing it then does nothing
    if (set == win::INVALID_HANDLE_VALUE) {
        return;
    }
    for (win::DWORD index = 0;; ++index) {
        W2KDEVINST record;
        record.set = set;
        record.device.cbSize = sizeof(win::SP_DEVINFO_DATA);
        if (!win::SetupDiEnumDeviceInfo(set, index, &record.device)) {
            break;
        }
        // Driver lists built with this flag hold only the installed driver.
        win::SP_DEVINSTALL_PARAMS_W install{};
        install.cbSize = sizeof install;
        win::SP_DRVINFO_DATA_V2_W driver{};
        driver.cbSize = sizeof driver;
        const bool listed = win::SetupDiGetDeviceInstallParamsW(set, &record.device, &install) &&
                            ((install.FlagsEx |= win::DI_FLAGSEX_INSTALLEDDRIVER),
                             win::SetupDiSetDeviceInstallParamsW(set, &record.device, &install)) &&
                            win::SetupDiBuildDriverInfoList(set, &record.device, win::SPDIT_COMPATDRIVER) &&
                            win::SetupDiEnumDriverInfoW(set, &record.device, win::SPDIT_COMPATDRIVER, 0, &driver);
        if (listed) {
            record.driver = driver;
            win::SP_DRVINSTALL_PARAMS params{};
            params.cbSize = sizeof params;
            if (win::SetupDiGetDriverInstallParamsW(set, &record.device, &driver, &params)) {
                record.driverInstallParams = params;
            }
            win::SP_DRVINFO_DETAIL_DATA_W detail{};
            detail.cbSize = sizeof detail;
            win::DWORD needed = 0;
            if (win::SetupDiGetDriverInfoDetailW(set, &record.device, &driver, &detail, sizeof detail, &needed) ||
                win::GetLastError() == win::ERROR_INSUFFICIENT_BUFFER) {
                record.driverDetail = detail;
            }
        }
        devices_.push_back(record);
    }
}

const W2KDEVINST* CWin2000DeviceList::GetDevice(std::size_t index) const
{
    return index < devices_.size() ? &devices_[index] : nullptr;
}

bool CWin2000DeviceList::GetHardwareIds(std::size_t index, win::BYTE* buffer, win::DWORD* size) const
{
    if (size == nullptr || index >= devices_.size()) {
        return false;
    }
    const W2KDEVINST& record = devices_[index];
    win::DWORD needed = 0;
    record.GetRegistryProperty(win::SPDRP_HARDWAREID, nullptr, nullptr, 0, &needed);
    if (buffer != nullptr && *size >= needed && needed != 0) {
        return record.GetRegistryProperty(win::SPDRP_HARDWAREID, nullptr, buffer, *size, nullptr);
    }
    *size = needed;
    return false;
}

win::WCHAR** CWin2000DeviceList::FindMatchingHardwareIds(const win::WCHAR* pattern) const
{
    const std::size_t patternLength = CompInst::WideLength(pattern);
    std::vector<CompInst::WideString> found;
    for (std::size_t index = 0; index < devices_.size(); ++index) {
        win::DWORD size = 0;
        GetHardwareIds(index, nullptr, &size);
        std::vector<win::BYTE> bytes(size);
        if (size == 0 || !GetHardwareIds(index, bytes.data(), &size)) {
            continue;
        }
        const std::vector<CompInst::WideString> ids = SplitList(bytes);
        std::size_t chosen = ids.size();
        for (std::size_t i = 0; i < ids.size(); ++i) {
            if (FindNoCase(ids[i].c_str(), pattern) < 0 || FindNoCase(ids[i].c_str(), u"&REV") >= 0 ||
                FindNoCase(ids[i].c_str(), u"&CC") >= 0) {
                continue;
            }
            if (chosen == ids.size()) {
                chosen = i;
            } else if (ids[i].size() == patternLength) {
                chosen = i; // an exact-length identifier says the pattern best
                break;
            }
        }
        if (chosen < ids.size()) {
            found.push_back(ids[chosen]);
        }
    }
    if (found.empty()) {
        return nullptr;
    }
    auto** strings = new win::WCHAR*[found.size() + 1];
    for (std::size_t i = 0; i < found.size(); ++i) {
        strings[i] = NewText(found[i]);
    }
    strings[found.size()] = nullptr;
    return strings;
}

void CWin2000DeviceList::Clear()
{
    for (win::HDEVINFO set : sets_) {
        if (set != win::INVALID_HANDLE_VALUE) {
            win::SetupDiDestroyDeviceInfoList(set);
        }
    }
    sets_.clear();
    devices_.clear();
}

void FreeStringArray(win::WCHAR** strings)
{
    if (strings == nullptr) {
        return;
    }
    for (win::WCHAR** entry = strings; *entry != nullptr; ++entry) {
        delete[] * entry;
    }
    delete[] strings;
}
