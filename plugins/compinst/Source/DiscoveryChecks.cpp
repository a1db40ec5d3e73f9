// The discovery status of property 5 and the checks behind it (the
// operating-system check has its own file).
#include "plugins/compinst/Source/BaseComponent.h"

#include "plugins/compinst/Source/FileVersionInfo.h"
#include "plugins/compinst/Source/Inf.h"
#include "plugins/compinst/Source/MessageTable.h"
#include "plugins/compinst/Source/RegistryKey.h"
#include "plugins/compinst/Source/ServiceEntry.h"
#include "plugins/compinst/Source/SystemUtilities.h"
#include "plugins/compinst/Source/WmiQuery.h"

#include "platform/OsIdentity.h"
#include "platform/Utf16.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr std::size_t kCheckMessageLength = 4096;
constexpr std::size_t kRecordMessageLength = sizeof(DiscoveryStatus::message) / sizeof(win::WCHAR);

enum Status {
    kSameVersion = 1,
    kOlderInstalled = 2,
    kNewerInstalled = 3,
    kInstalledWithoutHardware = 4,
    kNotInstalled = 5,
    kNothingPresent = 6,
    kCannotInstall = 7,
    kUndecided = 8,
};

// The package version "a.b.c.d" as the two words of a file version; parts
// after the fourth are ignored, missing ones are 0.
void PackageVersionWords(const win::WCHAR* text, win::DWORD& most, win::DWORD& least)
{
    win::DWORD parts[4] = {};
    const std::string narrow = win::Utf16ToUtf8(text);
    const char* at = narrow.c_str();
    for (int index = 0; index < 4 && *at != '\0'; ++index) {
        char* end = nullptr;
        parts[index] = static_cast<win::DWORD>(std::strtoul(at, &end, 10));
        at = end;
        if (*at != '.') {
            break;
        }
        ++at;
    }
    most = parts[0] << 16 | (parts[1] & 0xFFFF);
    least = parts[2] << 16 | (parts[3] & 0xFFFF);
}

bool ServiceCountsAsInstalled(const win::WCHAR* serviceName)
{
    CServiceEntry service(serviceName);
    return service.IsRegistered() && !service.IsDisabled() && !service.IsMarkedForDeletion();
}

} // namespace

// Not in the message table, whose rows every language shares: English only.
constexpr const win::WCHAR* kDiskSpaceUnreadable =
    u"The free disk space of the system drive cannot be read; the component cannot be installed.\r\n";

int CBaseComponent::GetDiscoveryStatus(void* buffer, unsigned size, const win::WCHAR* language)
{
    if (buffer == nullptr || size < sizeof(DiscoveryStatus)) {
        return 0;
    }
    auto* record = static_cast<DiscoveryStatus*>(buffer);
    const int column = CompInst::LanguageIndex(language);
    record->message[0] = u'\0';
    // Texts from derived checks may be longer than the record holds: they
    // are cut.
    const auto setMessage = [record](const win::WCHAR* text) {
        CompInst::CopyBounded(record->message, kRecordMessageLength, text == nullptr ? u"" : text);
    };

    // The system and the disk space end the discovery at once.
    const auto refuse = [&](int row) {
        record->status = kCannotInstall;
        setMessage(CompInst::MessageText(row, column));
        return 1;
    };

    COMPONENT_LOG(*log_, 3, u"    - Is operating system supported...\r\n ");
    if (!IsOSSupported()) {
        COMPONENT_LOG(*log_, 4, u"Operating System NOT Supported...\r\n\r\n");
        return refuse(CompInst::kOsNotSupported);
    }
    COMPONENT_LOG(*log_, 4, u"Operating System IS Supported\r\n");

    COMPONENT_LOG(*log_, 3, u"    - Is necessary disk space available... \r\n");
    std::uint64_t freeBytes = 0;
    if (requiredDiskSpaceKb_ != 0 && !ReadFreeSystemDiskSpace(nullptr, freeBytes)) {
        // No space to read is no proof of too little (the machine itself may
        // be missing): the status says what is known.
        COMPONENT_LOG(*log_, 4, u"Free disk space cannot be read\r\n\r\n");
        record->status = kCannotInstall;
        setMessage(kDiskSpaceUnreadable);
        return 1;
    }
    if (!HasEnoughDiskSpace(nullptr)) {
        COMPONENT_LOG(*log_, 4, u"Necessary disk space available - No\r\n\r\n");
        return refuse(CompInst::kNotEnoughDiskSpace);
    }
    COMPONENT_LOG(*log_, 4, u"Necessary disk space IS available\r\n");

    COMPONENT_LOG(*log_, 3, u"    - Is hardware present... \r\n");
    const int hardware = IsHardwarePresent();
    COMPONENT_LOG(*log_, 4, hardware ? u"Hardware IS present\r\n" : u"Hardware NOT present\r\n");

    COMPONENT_LOG(*log_, 3, u"    - Is component already installed... ");
    const int installed = IsInstalled();
    COMPONENT_LOG(*log_, 4, installed ? u"Component IS already installed\r\n" : u"Component NOT already installed\r\n");

    COMPONENT_LOG(*log_, 3, u"    - Is component marked for removal... ");
    const int marked = IsMarkedForRemoval();
    COMPONENT_LOG(*log_, 4, marked ? u"Component IS marked for removal\r\n" : u"Component NOT marked for removal\r\n");

    COMPONENT_LOG(*log_, 3, u"    - Installed component version status... ");
    const int version = CompareInstalledVersion();
    if (version == 0) {
        COMPONENT_LOG(*log_, 4, u"Component version is Older\r\n");
    } else if (version == 1) {
        COMPONENT_LOG(*log_, 4, u"Component version is Same\r\n");
    } else if (version == 2) {
        COMPONENT_LOG(*log_, 4, u"Component version is Newer\r\n");
    }

    win::WCHAR extraMessage[kCheckMessageLength] = {};
    const int extra = ExtraCheck(extraMessage, kCheckMessageLength, language);

    COMPONENT_LOG(*log_, 3, u"    - Checking dependency list... ");
    win::WCHAR dependencyMessage[kCheckMessageLength] = {};
    const int dependencies = CheckDependencies(dependencyMessage, kCheckMessageLength, language);
    COMPONENT_LOG(*log_, 4, dependencies ? u"Done.\r\n\r\n" : u"Failed!\r\n\r\n");

    record->status = kUndecided;
    if (hardware) {
        if (!extra && extraMessage[0] != u'\0') {
            setMessage(extraMessage);
        }
        if (!extra || marked) {
            record->status = kCannotInstall;
            if (marked) {
                setMessage(CompInst::MessageText(CompInst::kMarkedForRemoval, column));
            }
        } else if (installed) {
            if (version == 0) {
                record->status = kOlderInstalled;
            } else if (version == 1) {
                record->status = kSameVersion;
            } else if (version == 2) {
                record->status = kNewerInstalled;
            }
        } else {
            record->status = kNotInstalled;
        }
    } else {
        record->status = installed ? kInstalledWithoutHardware : kNothingPresent;
    }
    if (!dependencies) {
        record->status = kNothingPresent;
        if (dependencyMessage[0] != u'\0') {
            setMessage(dependencyMessage);
        }
    }
    return 1;
}

int CBaseComponent::HasEnoughDiskSpace(const win::WCHAR* folder)
{
    if (requiredDiskSpaceKb_ == 0) {
        return 1;
    }
    CompInst::WideString where;
    if (folder != nullptr && *folder != u'\0') {
        where = CompInst::WideString(folder) + u"/";
    }
    // Whole 64-bit KiB: a volume of 4 TiB or more has more than 32 bits of them.
    const std::uint64_t freeKb = FreeSystemDiskSpace(where.empty() ? nullptr : where.c_str()) / 1024;
    return requiredDiskSpaceKb_ > freeKb ? 0 : 1;
}

int CBaseComponent::IsHardwarePresent()
{
    if (supportedDevices_.empty()) {
        return 1;
    }
    for (const CStr& id : supportedDevices_) {
        if (FindSupportedDevice(id.c_str(), nullptr)) {
            return 1;
        }
    }
    return 0;
}

int CBaseComponent::IsInstalled()
{
    const CInf inf(infPath_.c_str());
    win::WCHAR service[CompInst::kMaxPath] = {};
    if (inf.IsOpen()) {
        if (!serviceName_.IsEmpty()) {
            CompInst::CopyBounded(service, CompInst::kMaxPath, serviceName_.Text());
        } else {
            inf.GetServiceName(nullptr, service, CompInst::kMaxPath);
        }
    }
    if (service[0] == u'\0') {
        return keyFile_.IsEmpty() ? 0 : IsFile(keyFile_.c_str());
    }
    int result = ServiceCountsAsInstalled(service) ? 1 : 0;
    win::OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof version;
    win::GetVersionExW(&version);
    if (result && version.dwMajorVersion > 4 && inf.GetClass() != nullptr && inf.GetClassGuid() != nullptr &&
        installType_ == kPnp) {
        result = AreDevicesBoundToService(service);
    }
    return result;
}

int CBaseComponent::AreDevicesBoundToService(const win::WCHAR* serviceName)
{
    if (supportedDevices_.empty()) {
        return 1;
    }
    const CompInst::WideString path =
        CompInst::FormatWide(u"SYSTEM\\CurrentControlSet\\Services\\%s\\Enum", serviceName);
    CRegistryKey key(win::HKEY_LOCAL_MACHINE, path.c_str());
    win::DWORD count = 0;
    if (!key.ReadDword(u"Count", count)) {
        return 0;
    }
    CStr first;
    if (count == 1 && key.ReadString(u"0", first) && first.FindNoCase(u"LEGACY_") >= 0) {
        return 0; // the only device is the service's own legacy root device
    }
    win::DWORD found = 0;
    for (const CStr& id : supportedDevices_) {
        found += FindSupportedDevice(id.c_str(), nullptr) ? 1 : 0;
    }
    return count >= found ? 1 : 0;
}

int CBaseComponent::IsMarkedForRemoval()
{
    const CInf inf(infPath_.c_str());
    win::WCHAR service[CompInst::kMaxPath] = {};
    if (!inf.IsOpen() || !inf.GetServiceName(nullptr, service, CompInst::kMaxPath) || service[0] == u'\0') {
        return 0;
    }
    CServiceEntry entry(service);
    return entry.IsMarkedForDeletion() ? 1 : 0;
}

int CBaseComponent::CompareInstalledVersion()
{
    const FileVersionInfo installed(keyFile_.c_str());
    if (keyFile_.IsEmpty() || !installed.IsFilled()) {
        return 0;
    }
    win::WCHAR packageVersion[255] = {};
    if (!GetPackageVersion(packageVersion, 255)) {
        return 0;
    }
    win::DWORD most = 0;
    win::DWORD least = 0;
    PackageVersionWords(packageVersion, most, least);
    const win::DWORD installedMost = installed.GetFileVersionMS();
    const win::DWORD installedLeast = installed.GetFileVersionLS();
    if (installedMost == most && installedLeast == least) {
        return 1;
    }
    if (installedMost > most || (installedMost == most && installedLeast > least)) {
        return 2;
    }
    return 0;
}

int CBaseComponent::ExtraCheck(win::WCHAR*, std::size_t, const win::WCHAR*)
{
    return 1;
}

int CBaseComponent::CheckDependencies(win::WCHAR* message, std::size_t capacity, const win::WCHAR*)
{
    CBrdXMLReader reader;
    // Without a readable "dependency.xml" there is nothing to depend on.
    if (reader.Parse(u"dependency.xml") != CBrdXMLReader::kParsed) {
        return 1;
    }
    CBrdXMLNode* platforms = ChildOf(
        reader, ChildOf(reader, ChildOf(reader, reader.GetRoot(), u"componentdependencies"), u"dependent_hardware"),
        u"platforms");
    for (CBrdXMLNode* platform = ChildOf(reader, platforms, u"platform"); platform != nullptr;
         platform = platform->GetNextSibling()) {
        const win::WCHAR* model = platform->GetAttribute(u"model");
        if (model != nullptr && QueryComputerModel(model)) {
            return 1;
        }
    }
    CompInst::CopyBounded(message, capacity, u"System model not supported.");
    return 0;
}
