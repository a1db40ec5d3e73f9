#include "plugins/compinst/Source/ServiceEntry.h"

#include "plugins/compinst/Source/RegistryKey.h"

#include "platform/DeviceInstallation.h"
#include "platform/SystemServices.h"
#include "platform/Utf16.h"
#include "plugins/compinst/Source/WideText.h"

#include <string>

namespace {

constexpr win::DWORD kDisabledStart = 4;
constexpr win::DWORD kMarkedForDeletion = 1;
// A legacy device whose removal waits for the next restart.
constexpr win::DWORD kLegacyDeviceRemovalPending = 0x40008;
constexpr const char16_t* kServicesKey = u"System\\CurrentControlSet\\Services\\";
constexpr const char16_t* kRootEnumKey = u"System\\CurrentControlSet\\Enum\\Root\\";
constexpr const char16_t* kEventSourcesKey = u"System\\CurrentControlSet\\Services\\EventLog\\System\\";
constexpr win::DWORD kStatePollMilliseconds = 100;
constexpr int kStatePolls = 600;
constexpr win::DWORD kErrorNormal = 1;

CompInst::WideString Joined(const char16_t* head, const CStr& name, const char16_t* tail = u"")
{
    return CompInst::WideString(head) + name.Text() + tail;
}

bool LocalKeyExists(const CompInst::WideString& path)
{
    CRegistryKey key(path.c_str());
    key.SetAccessMask(win::KEY_READ);
    return key.Exists();
}

} // namespace

CServiceEntry::CServiceEntry() : CServiceEntry(nullptr, nullptr) {}

CServiceEntry::CServiceEntry(const win::WCHAR* serviceName) : CServiceEntry(nullptr, serviceName) {}

CServiceEntry::CServiceEntry(const win::WCHAR* machine, const win::WCHAR* serviceName)
    : name_(serviceName), machine_(machine), connection_(machine)
{
    connection_.Open();
}

CServiceEntry::~CServiceEntry()
{
    Close();
}

bool CServiceEntry::Open()
{
    if (name_.IsEmpty() || !connection_.Open()) {
        return false;
    }
    if (service_ == nullptr) {
        service_ =
            win::OpenServiceA(connection_.GetHandle(), win::Utf16ToUtf8(name_.Text()).c_str(), win::SERVICE_ALL_ACCESS);
    }
    return service_ != nullptr;
}

void CServiceEntry::Close()
{
    if (service_ != nullptr && win::CloseServiceHandle(service_)) {
        service_ = nullptr;
    }
    connection_.Close();
}

CStr CServiceEntry::UpperName() const
{
    CStr upper(name_);
    upper.MakeUpper();
    return upper;
}

bool CServiceEntry::IsRegistered()
{
    const bool opens = Open();
    if (service_ != nullptr && win::CloseServiceHandle(service_)) {
        service_ = nullptr;
    }
    if (!opens) {
        return false;
    }
    CRegistryKey key(machine_.c_str(), Joined(kServicesKey, name_).c_str());
    return key.Exists();
}

bool CServiceEntry::IsDisabled()
{
    if (!IsRegistered()) {
        return false;
    }
    CRegistryKey key(machine_.c_str(), Joined(kServicesKey, name_).c_str());
    win::DWORD start = 0;
    return key.ReadDword(u"Start", start) && start == kDisabledStart;
}

bool CServiceEntry::IsMarkedForDeletion()
{
    if (IsRegistered()) {
        CRegistryKey key(machine_.c_str(), Joined(kServicesKey, name_).c_str());
        win::DWORD flag = 0;
        if (key.ReadDword(u"DeleteFlag", flag) && flag == kMarkedForDeletion) {
            return true;
        }
    }
    CRegistryKey legacy(Joined(kRootEnumKey, CStr(CompInst::WideString(u"LEGACY_") + name_.Text()), u"\\0000").c_str());
    legacy.SetAccessMask(win::KEY_READ);
    win::DWORD flags = 0;
    return legacy.ReadDword(u"StatusFlags", flags) && flags == kLegacyDeviceRemovalPending;
}

bool CServiceEntry::IsRunning()
{
    if (!Open()) {
        return false;
    }
    win::SERVICE_STATUS status{};
    return win::QueryServiceStatus(service_, &status) && status.dwCurrentState != win::SERVICE_STOPPED;
}

bool CServiceEntry::HasLegacyDevice()
{
    return LocalKeyExists(Joined(kRootEnumKey, CStr(CompInst::WideString(u"LEGACY_") + UpperName().Text()), u"\\0000"));
}

bool CServiceEntry::HasRootDevice()
{
    return LocalKeyExists(Joined(kRootEnumKey, UpperName(), u"\\0000"));
}

bool CServiceEntry::HasRemoteLegacyDeviceKey()
{
    CRegistryKey key(machine_.c_str(),
                     Joined(kRootEnumKey, CStr(CompInst::WideString(u"LEGACY_") + UpperName().Text())).c_str());
    key.SetAccessMask(win::KEY_READ);
    return key.Exists();
}

bool CServiceEntry::HasEnumeratedDevices()
{
    CRegistryKey key(Joined(kServicesKey, UpperName(), u"\\Enum").c_str());
    key.SetAccessMask(win::KEY_READ);
    win::DWORD count = 0;
    return key.ReadDword(u"Count", count) && count != 0;
}

bool CServiceEntry::Create(const win::WCHAR* displayName, const win::WCHAR* executablePath, win::DWORD serviceType,
                           win::DWORD startType, const win::WCHAR* loadOrderGroup, const win::WCHAR* dependencies)
{
    if (name_.IsEmpty() || !connection_.Open() || !LockServiceDatabaseWithRetry(connection_)) {
        return false;
    }
    std::string dependencyList;
    for (const win::WCHAR* at = dependencies; at != nullptr && *at != u'\0'; at += CompInst::WideLength(at) + 1) {
        dependencyList += win::Utf16ToUtf8(at) + '\0';
    }
    dependencyList += '\0';
    const auto narrow = [](const win::WCHAR* text) { return win::Utf16ToUtf8(text == nullptr ? u"" : text); };
    const std::string group = narrow(loadOrderGroup);
    win::SC_HANDLE created = win::CreateServiceA(
        connection_.GetHandle(), narrow(name_.c_str()).c_str(), narrow(displayName).c_str(), win::SERVICE_ALL_ACCESS,
        serviceType, startType, kErrorNormal, narrow(executablePath).c_str(), group.empty() ? nullptr : group.c_str(),
        nullptr, dependencyList.c_str(), nullptr, nullptr);
    connection_.UnlockServiceDatabase();
    if (created == nullptr) {
        return false;
    }
    win::CloseServiceHandle(created);
    return true;
}

bool CServiceEntry::Delete(bool force)
{
    if (!force && IsRunning()) {
        return Disable();
    }
    bool deleted = true;
    if (Open()) {
        deleted = win::DeleteService(service_) != 0;
        Close();
    }
    CRegistryKey source(machine_.c_str(), Joined(kEventSourcesKey, name_).c_str());
    source.DeleteTree();
    return deleted;
}

bool CServiceEntry::Start()
{
    if (IsRunning()) {
        return true;
    }
    if (!Open()) {
        return false;
    }
    const bool started = win::StartServiceA(service_, 0, nullptr) != 0;
    for (int poll = 0; started && poll < kStatePolls; ++poll) {
        win::SERVICE_STATUS status{};
        if (!win::QueryServiceStatus(service_, &status) || status.dwCurrentState == win::SERVICE_RUNNING) {
            break;
        }
        win::Sleep(kStatePollMilliseconds);
    }
    return started;
}

bool CServiceEntry::Stop()
{
    if (!Open()) {
        return false;
    }
    win::SERVICE_STATUS status{};
    if (!win::ControlService(service_, win::SERVICE_CONTROL_STOP, &status)) {
        return false;
    }
    // Bounded: a service that never stops does not hold the installer.
    for (int poll = 0; poll < kStatePolls; ++poll) {
        if (!win::QueryServiceStatus(service_, &status) || status.dwCurrentState == win::SERVICE_STOPPED) {
            return true;
        }
        win::Sleep(kStatePollMilliseconds);
    }
    return false;
}

bool CServiceEntry::Control(win::DWORD code)
{
    if (!Open()) {
        return false;
    }
    win::SERVICE_STATUS status{};
    return win::ControlService(service_, code, &status) != 0;
}

bool CServiceEntry::SetStartType(win::DWORD startType)
{
    if (!IsRegistered()) {
        return false;
    }
    CRegistryKey key(machine_.c_str(), Joined(kServicesKey, name_).c_str());
    key.DeleteValue(u"DeleteFlag");
    return key.WriteDword(u"Start", startType);
}

bool CServiceEntry::Disable()
{
    CRegistryKey key(machine_.c_str(), Joined(kServicesKey, name_).c_str());
    return key.WriteDword(u"Start", kDisabledStart);
}

bool RemoveLegacyDevice(const CServiceEntry& service, const win::WCHAR* setupClassName)
{
    win::GUID setupClass{};
    win::DWORD classes = 0;
    if (service.GetName().IsEmpty() || !win::SetupDiClassGuidsFromNameW(setupClassName, &setupClass, 1, &classes)) {
        return false;
    }
    const win::HDEVINFO set = win::SetupDiCreateDeviceInfoList(&setupClass, nullptr);
    if (set == win::INVALID_HANDLE_VALUE) {
        return false;
    }
    const CompInst::WideString instanceId = u"Root\\LEGACY_" + service.GetName().Text() + u"\\0000";
    win::SP_DEVINFO_DATA device{};
    device.cbSize = sizeof device;
    const bool removed = win::SetupDiOpenDeviceInfoW(set, instanceId.c_str(), nullptr, 0, &device) &&
                         win::SetupDiRemoveDevice(set, &device);
    win::SetupDiDestroyDeviceInfoList(set);
    return removed;
}
