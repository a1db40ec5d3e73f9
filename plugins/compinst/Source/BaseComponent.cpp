#include "plugins/compinst/Source/BaseComponent.h"

#include "plugins/compinst/Source/EditionCodes.h"
#include "plugins/compinst/Source/FileSearch.h"
#include "plugins/compinst/Source/SystemUtilities.h"
#include "plugins/compinst/Source/TextUtilities.h"

#include "platform/CommandLine.h"
#include "platform/OsIdentity.h"
#include "platform/SystemServices.h"
#include "platform/Utf16.h"

#include <cstdlib>

namespace {

constexpr std::size_t kHardwareIdBytes = 2048;
// Component file names are "<number>.<three-letter extension>".
constexpr std::size_t kShortestFileName = 4;
constexpr std::size_t kLongestFileName = 127;

bool IsDecimal(const win::WCHAR* text)
{
    if (text == nullptr || *text == u'\0') {
        return false;
    }
    for (const win::WCHAR* c = text; *c != u'\0'; ++c) {
        if (*c < u'0' || *c > u'9') {
            return false;
        }
    }
    return true;
}

// A decimal attribute; `fallback` when it is missing or not a number.
long DecimalAttribute(const CBrdXMLNode* element, const win::WCHAR* name, long fallback)
{
    const win::WCHAR* value = element->GetAttribute(name);
    if (!IsDecimal(value)) {
        return fallback;
    }
    return std::strtol(win::Utf16ToUtf8(value).c_str(), nullptr, 10);
}

bool IsYes(const win::WCHAR* value)
{
    return CompInst::CompareNoCase(value, u"yes") == 0;
}

int OsMajorVersion()
{
    win::OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof version;
    return win::GetVersionExW(&version) ? static_cast<int>(version.dwMajorVersion) : 0;
}

} // namespace

CBaseComponent::CBaseComponent() : ownLog_(std::make_unique<CCmpLog>()), log_(ownLog_.get()) {}

CBaseComponent::~CBaseComponent()
{
    CBaseComponent::Term();
}

void CBaseComponent::Term()
{
    packageReader_.reset();
}

int CBaseComponent::Init()
{
    int result = 1;
    const win::WCHAR* commandLine = win::GetCommandLineW();
    if (FindNoCase(commandLine, u"/verbose_log") >= 0) {
        log_->SetVerbose(1);
    }
    if (FindNoCase(commandLine, u"/consoleout") >= 0) {
        OpenConsoleWindow();
    }
    if (FindNoCase(commandLine, u"/no_overwrite") >= 0) {
        noOverwrite_ = 1;
    }
    log_->Open();
    COMPONENT_LOG(*log_, 1, noOverwrite_ ? u"\r\n/no_overwrite DETECTED\r\n" : u"\r\n/no_overwrite ABSENT\r\n");
    COMPONENT_LOG(*log_, 1, u"Detecting if 64-bit operating system... \r\n");
    Is64BitOS();

    win::WCHAR definition[CompInst::kMaxPath] = {};
    COMPONENT_LOG(*log_, 1, u"Locating package definition file %s... ", definition);
    if (FindPackageDefinition(definition, CompInst::kMaxPath)) {
        COMPONENT_LOG(*log_, 2, u"Done.\r\n");
        COMPONENT_LOG(*log_, 1, u"    - Reading package definition file %s... ", definition);
        if (ReadPackageDefinition(definition) == 0) {
            COMPONENT_LOG(*log_, 2, u"Done.\r\n");
        } else {
            COMPONENT_LOG(*log_, 2, u"Failed!\r\n");
            result = 0;
        }
    } else {
        COMPONENT_LOG(*log_, 2, u"Failed!\r\n");
    }

    COMPONENT_LOG(*log_, 1, u"Checking for install.xml... ");
    if (!IsFile(u"install.xml")) {
        COMPONENT_LOG(*log_, 2, u"Not found.\r\n");
    } else {
        COMPONENT_LOG(*log_, 2, u"Found.\r\n");
        COMPONENT_LOG(*log_, 1, u"    - Reading installer XML %s... ", u"install.xml");
        if (ReadInstallXml(u"install.xml") == 0) {
            COMPONENT_LOG(*log_, 2, u"Done.\r\n");
        } else {
            COMPONENT_LOG(*log_, 2, u"Failed!\r\n");
            result = 0;
        }
    }

    if (supportedDevices_.empty()) {
        return result;
    }
    COMPONENT_LOG(*log_, 1, u"Building PnP device list... ");
    BuildPnpDeviceList(false);
    COMPONENT_LOG(*log_, 2, u"Done.\r\n");
    return result;
}

int CBaseComponent::Is64BitOS()
{
    win::WCHAR system[CompInst::kMaxPath] = {};
    win::GetSystemDirectoryW(system, CompInst::kMaxPath);
    const CompInst::WideString path = CompInst::WideString(system) + u"/kernel32.dll";
    const win::HMODULE kernel = win::LoadLibraryW(path.c_str());
    if (kernel == nullptr) {
        return 0;
    }
    using NativeInfo = void (*)(win::SYSTEM_INFO*);
    const auto native = reinterpret_cast<NativeInfo>(win::GetProcAddress(kernel, "GetNativeSystemInfo"));
    win::OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof version;
    win::GetVersionExW(&version);
    win::SYSTEM_INFO info{};
    constexpr win::DWORD kPlatformNt = 2;
    if (version.dwPlatformId == kPlatformNt) {
        if (native != nullptr) {
            native(&info);
        } else {
            win::GetSystemInfo(&info);
        }
    }
    int result = 0;
    switch (info.wProcessorArchitecture) {
    case win::PROCESSOR_ARCHITECTURE_INTEL:
        COMPONENT_LOG(*log_, 1, u"    - Operating system is not 64-bit but 32-bit.\r\n");
        break;
    case win::PROCESSOR_ARCHITECTURE_IA64:
        COMPONENT_LOG(*log_, 1, u"    - Operating system is 64-bit IA-64 based.\r\n");
        result = 1;
        break;
    case win::PROCESSOR_ARCHITECTURE_AMD64:
        COMPONENT_LOG(*log_, 1, u"    - Operating system is 64-bit x64 based.\r\n");
        result = 1;
        break;
    case win::PROCESSOR_ARCHITECTURE_IA32_ON_WIN64:
        COMPONENT_LOG(*log_, 1, u"    - Operating system is 64-bit SysWOW64 based .\r\n");
        result = 1;
        break;
    default:
        break;
    }
    win::FreeLibrary(kernel);
    return result;
}

int CBaseComponent::FindPackageDefinition(win::WCHAR* buffer, std::size_t capacity)
{
    for (const CompInst::WideString& name : CompInst::FindFilesInCurrentDirectory(u"cp*.xml")) {
        CBrdXMLReader reader;
        if (reader.Parse(name.c_str()) == CBrdXMLReader::kParsed &&
            ChildOf(reader, reader.GetRoot(), u"brd_package") != nullptr) {
            CompInst::CopyBounded(buffer, capacity, name);
            return 1;
        }
    }
    return 0;
}

int CBaseComponent::ReadPackageDefinition(const win::WCHAR* path)
{
    if (path == nullptr || *path == u'\0') {
        return 4;
    }
    if (packageReader_) {
        return 1;
    }
    packageReader_ = std::make_unique<CBrdXMLReader>();
    if (const int code = packageReader_->Parse(path); code != CBrdXMLReader::kParsed) {
        return code;
    }
    if (!packageReader_->IsParsed()) {
        return CBrdXMLReader::kCannotOpen;
    }
    CBrdXMLNode* package = ChildOf(*packageReader_, packageReader_->GetRoot(), u"brd_package");
    if (package == nullptr) {
        return 0;
    }
    if (const win::WCHAR* fileName = FirstText(ChildOf(*packageReader_, package, u"filename"))) {
        const std::size_t length = CompInst::WideLength(fileName);
        if (length < kShortestFileName || length > kLongestFileName) {
            log_->Write(1, CCmpLog::kWarning, u"" __FILE__, __LINE__,
                        u"\r\n    - The component file name \"%s\" is not 4 to 127 characters long; ignored.\r\n",
                        fileName);
        } else {
            CompInst::CopyBounded(componentNumber_, kComponentNumberLength, CompInst::WideView(fileName, length - 4));
        }
    }
    ReadKeyFile(package);
    ReadInstallCaps(package);
    ReadPrerequisites(package);
    return 0;
}

CBrdXMLNode* CBaseComponent::ChildOf(const CBrdXMLReader& reader, CBrdXMLNode* parent, const win::WCHAR* name,
                                     const win::WCHAR* attributeName, const win::WCHAR* attributeValue)
{
    return parent == nullptr ? nullptr : reader.FindChild(parent, name, attributeName, attributeValue);
}

const win::WCHAR* CBaseComponent::FirstText(const CBrdXMLNode* element)
{
    if (element == nullptr || element->GetFirstChild() == nullptr ||
        element->GetFirstChild()->GetKind() != CBrdXMLNode::kText) {
        return nullptr;
    }
    return element->GetFirstChild()->GetValue();
}

void CBaseComponent::ReadKeyFile(CBrdXMLNode* package)
{
    CBrdXMLNode* keys = ChildOf(*packageReader_, ChildOf(*packageReader_, package, u"sw_keys"), u"sw_keys_and");
    for (CBrdXMLNode* group = keys; group != nullptr; group = group->GetNextSibling()) {
        CBrdXMLNode* key = ChildOf(*packageReader_, group, u"sw_key");
        if (key == nullptr) {
            continue;
        }
        const win::WCHAR* name = key->GetAttribute(u"name");
        const win::WCHAR* folder = FirstText(ChildOf(*packageReader_, key, u"sw_key_expectedpath"));
        if (name == nullptr || folder == nullptr) {
            continue;
        }
        CompInst::WideString candidate(folder);
        if (candidate.empty() || (candidate.back() != u'/' && candidate.back() != u'\\')) {
            candidate += u'/';
        }
        candidate += name;
        CompInst::WideString expanded;
        if (!ExpandEnvironment(candidate.c_str(), CompInst::kMaxPath, expanded)) {
            continue;
        }
        if (keyFile_.IsEmpty()) {
            keyFile_ = CStr(expanded);
        }
        if (IsFile(expanded.c_str())) {
            keyFile_ = CStr(expanded);
            return;
        }
    }
}

void CBaseComponent::ReadInstallCaps(CBrdXMLNode* package)
{
    CBrdXMLNode* install = ChildOf(*packageReader_, ChildOf(*packageReader_, package, u"installation"), u"install");
    if (install == nullptr) {
        return;
    }
    if (CBrdXMLNode* caps = ChildOf(*packageReader_, install, u"install_caps")) {
        if (const win::WCHAR* silent = caps->GetAttribute(u"silent")) {
            silent_ = IsYes(silent) ? 1 : 0;
        }
    }
    if (CBrdXMLNode* reboot = ChildOf(*packageReader_, install, u"reboot_required")) {
        rebootRequired_ = IsYes(reboot->GetAttribute(u"value")) ? 1 : 0;
    }
}

void CBaseComponent::ReadPrerequisites(CBrdXMLNode* package)
{
    CBrdXMLNode* prerequisites = ChildOf(*packageReader_, package, u"prerequisites");
    if (prerequisites == nullptr) {
        return;
    }
    if (CBrdXMLNode* disk = ChildOf(*packageReader_, prerequisites, u"required_diskspace")) {
        requiredDiskSpaceKb_ = static_cast<std::uint32_t>(DecimalAttribute(disk, u"size_kb", requiredDiskSpaceKb_));
    }
    ReadSupportedDevices(prerequisites);
    ReadSupportedOperatingSystems(prerequisites);
}

void CBaseComponent::ReadSupportedDevices(CBrdXMLNode* prerequisites)
{
    CBrdXMLNode* first = ChildOf(*packageReader_, ChildOf(*packageReader_, prerequisites, u"supported_devices"),
                                 u"supported_devices_and");
    for (CBrdXMLNode* group = first; group != nullptr; group = group->GetNextSibling()) {
        if (CompInst::WideView(group->GetName()) != u"supported_devices_and") {
            continue;
        }
        CBrdXMLNode* device = ChildOf(*packageReader_, group, u"supported_device");
        if (device == nullptr) {
            continue;
        }
        const win::WCHAR* type = device->GetAttribute(u"type");
        if (CompInst::CompareNoCase(type, u"pci") == 0) {
            CompInst::WideString digits;
            for (const char16_t* part : {u"ven", u"dev", u"subven", u"subdev"}) {
                if (const win::WCHAR* text =
                        FirstText(ChildOf(*packageReader_, device, u"supported_device_data", u"name", part))) {
                    digits += text;
                }
            }
            supportedDevices_.push_back(FormatPciDeviceId(digits.c_str()));
            continue;
        }
        CBrdXMLNode* data = ChildOf(*packageReader_, device, u"supported_device_data");
        const win::WCHAR* text = FirstText(data);
        if (text == nullptr) {
            continue;
        }
        if (CompInst::CompareNoCase(type, u"eisa") == 0) {
            if (CompInst::CompareNoCase(data->GetAttribute(u"name"), u"id") == 0) {
                supportedDevices_.push_back(FormatPciDeviceId(text));
            }
        } else if (CompInst::CompareNoCase(type, u"pnp") == 0) {
            supportedDevices_.emplace_back(text);
        } else if (CompInst::CompareNoCase(type, u"scsi") == 0) {
            scsiIds_.emplace_back(text);
        }
    }
}

void CBaseComponent::ReadSupportedOperatingSystems(CBrdXMLNode* prerequisites)
{
    CBrdXMLNode* first =
        ChildOf(*packageReader_, ChildOf(*packageReader_, prerequisites, u"supported_operating_systems"),
                u"supported_operating_system");
    for (CBrdXMLNode* system = first; system != nullptr; system = system->GetNextSibling()) {
        if (CompInst::WideView(system->GetName()) != u"supported_operating_system") {
            continue;
        }
        SupportedOsEntry entry{};
        entry.major = entry.minor = entry.servicePack = entry.editionMask = -1;
        if (const win::WCHAR* platform = system->GetAttribute(u"platform")) {
            if (CompInst::WideLength(platform) >= sizeof entry.platform / sizeof entry.platform[0]) {
                log_->Write(1, CCmpLog::kWarning, u"" __FILE__, __LINE__,
                            u"\r\n    - The operating system platform \"%s\" is too long; entry ignored.\r\n",
                            platform);
                continue;
            }
            CompInst::CopyBounded(entry.platform, 64, platform);
        }
        entry.major = static_cast<int>(DecimalAttribute(system, u"major", -1));
        entry.minor = static_cast<int>(DecimalAttribute(system, u"minor", -1));
        entry.servicePack = static_cast<int>(DecimalAttribute(system, u"sr", -1));
        if (const win::WCHAR* edition = system->GetAttribute(u"edition")) {
            entry.editionMask = CompInst::GetEditionCode(edition);
        }
        supportedOs_.push_back(entry);
    }
}

int CBaseComponent::ReadInstallXml(const win::WCHAR* path)
{
    if (path == nullptr || *path == u'\0') {
        return 4;
    }
    CBrdXMLReader reader;
    if (const int code = reader.Parse(path); code != CBrdXMLReader::kParsed) {
        return code;
    }
    if (!reader.IsParsed()) {
        return CBrdXMLReader::kCannotOpen;
    }
    CBrdXMLNode* install = ChildOf(reader, reader.GetRoot(), u"brd_install");
    if (install == nullptr) {
        return 0;
    }
    const int major = OsMajorVersion();
    const win::WCHAR* infElement = major == 4 ? u"inf_file_nt4" : major == 5 ? u"inf_file_nt5" : u"inf_file";
    CBrdXMLNode* information = ChildOf(reader, install, u"inf_information");
    CBrdXMLNode* inf = ChildOf(reader, information, infElement);
    if (inf == nullptr) {
        inf = ChildOf(reader, information, u"inf_file");
    }
    if (inf != nullptr) {
        if (const win::WCHAR* fileName = inf->GetAttribute(u"filename")) {
            infPath_ = fileName;
        }
        const win::WCHAR* type = inf->GetAttribute(u"type");
        if (CompInst::CompareNoCase(type, u"LEGACY") == 0) {
            installType_ = kLegacy;
        } else if (CompInst::CompareNoCase(type, u"PNP") == 0) {
            installType_ = kPnp;
        } else if (CompInst::CompareNoCase(type, u"VIRTUAL") == 0) {
            installType_ = kVirtual;
        }
        if (const win::WCHAR* section = inf->GetAttribute(u"section")) {
            installSection_ = section;
        }
        if (const win::WCHAR* service = inf->GetAttribute(u"service_name")) {
            serviceName_ = service;
        }
    }
    if (CBrdXMLNode* shell = ChildOf(reader, ChildOf(reader, install, u"ShellExecute"), u"ShellExecute_Info")) {
        CompInst::WideString expanded;
        if (const win::WCHAR* file = shell->GetAttribute(u"file");
            file != nullptr && ExpandEnvironment(file, CompInst::kMaxPath, expanded)) {
            CompInst::CopyBounded(shellExecuteFile_, CompInst::kMaxPath, expanded);
        }
        if (const win::WCHAR* folder = shell->GetAttribute(u"DefaultDir");
            folder != nullptr && ExpandEnvironment(folder, CompInst::kMaxPath, expanded)) {
            CompInst::CopyBounded(shellExecuteFolder_, CompInst::kMaxPath, expanded);
        }
    }
    return 0;
}

void CBaseComponent::SetInfFile(const win::WCHAR* path, int installType)
{
    infPath_ = path;
    installType_ = installType;
}

int CBaseComponent::BuildPnpDeviceList(bool firstIdOnly)
{
    // The entries hold records of the list: drop them before the list.
    pnpDevices_.clear();
    deviceList_.Clear();
    deviceList_.Enumerate(true);
    for (std::size_t index = 0; index < deviceList_.GetDeviceCount(); ++index) {
        win::BYTE buffer[kHardwareIdBytes] = {};
        win::DWORD size = sizeof buffer;
        if (!deviceList_.GetHardwareIds(index, buffer, &size)) {
            continue;
        }
        const auto* id = reinterpret_cast<const win::WCHAR*>(buffer);
        const auto* end = id + sizeof buffer / sizeof(win::WCHAR);
        bool first = true;
        while (id < end && *id != u'\0') {
            const std::size_t length = std::char_traits<win::WCHAR>::length(id);
            CStr text(CompInst::WideView(id, length));
            id += length + 1;
            if (firstIdOnly) {
                pnpDevices_.push_back({*deviceList_.GetDevice(index), text});
                break;
            }
            // The system's first id is taken as given; later ones upper-cased.
            if (!first) {
                text.MakeUpper();
            }
            first = false;
            const CompInst::WideView view(text.Text());
            if (view.find(u"&REV") == CompInst::WideView::npos && view.find(u"&CC") == CompInst::WideView::npos) {
                pnpDevices_.push_back({*deviceList_.GetDevice(index), text});
            }
        }
    }
    return 1;
}

int CBaseComponent::FindSupportedDevice(const win::WCHAR* hardwareId, PnpDeviceEntry* entry)
{
    if (pnpDevices_.empty()) {
        BuildPnpDeviceList(false);
    }
    for (const PnpDeviceEntry& device : pnpDevices_) {
        if (device.hardwareId.CompareNoCase(hardwareId) == 0) {
            if (entry != nullptr) {
                *entry = device;
            }
            return 1;
        }
    }
    return 0;
}

int CBaseComponent::CountMatchingDevices(const win::WCHAR* text)
{
    BuildPnpDeviceList(true);
    int count = 0;
    for (const PnpDeviceEntry& device : pnpDevices_) {
        if (device.hardwareId.FindNoCase(text) >= 0) {
            ++count;
        }
    }
    return count;
}

CStr FormatPciDeviceId(const win::WCHAR* digits)
{
    const CompInst::WideView text(digits == nullptr ? u"" : digits);
    switch (text.size()) {
    case 7:
        return CStr(u"*" + CompInst::WideString(text));
    case 8:
        return CStr(CompInst::WideString(u"PCI\\VEN_") + CompInst::WideString(text.substr(0, 4)) + u"&DEV_" +
                    CompInst::WideString(text.substr(4, 4)));
    case 16:
        // The subsystem id names the device before its vendor.
        return CStr(CompInst::WideString(u"PCI\\VEN_") + CompInst::WideString(text.substr(0, 4)) + u"&DEV_" +
                    CompInst::WideString(text.substr(4, 4)) + u"&SUBSYS_" + CompInst::WideString(text.substr(12, 4)) +
                    CompInst::WideString(text.substr(8, 4)));
    default:
        return CStr();
    }
}
