#include "platform/DeviceInstallation.h"

#include "common/FileTimeDate.h"
#include "common/TextConversion.h"
#include "platform/DeviceInfoSet.h"
#include "platform/GuidText.h"
#include "platform/Machine.h"
#include "platform/SetupInf.h"
#include "platform/TextCompare.h"
#include "platform/Utf16.h"
#include "platform/WinErrors.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace win {

namespace {

struct StandardClass {
    const char* name;
    const char* guid;
};

// The setup classes a machine here knows by name.
constexpr StandardClass kStandardClasses[] = {
    {"SCSIAdapter", "{4D36E97B-E325-11CE-BFC1-08002BE10318}"},
    {"DiskDrive", "{4D36E967-E325-11CE-BFC1-08002BE10318}"},
    {"HDC", "{4D36E96A-E325-11CE-BFC1-08002BE10318}"},
    {"System", "{4D36E97D-E325-11CE-BFC1-08002BE10318}"},
    {"Net", "{4D36E972-E325-11CE-BFC1-08002BE10318}"},
    {"Ports", "{4D36E978-E325-11CE-BFC1-08002BE10318}"},
    {"Unknown", "{4D36E97E-E325-11CE-BFC1-08002BE10318}"},
    {"LegacyDriver", "{8ECC055D-047F-11D1-A537-0000F8753ED1}"},
};

// Node numbers of devices a list created, apart from the machine's own.
std::atomic<DEVINST> nextCreatedNode{0x00100000};

// "w.x.y.z" (the second field of "DriverVer"): four 16-bit numbers, the
// first most significant; missing parts count as 0.
std::uint64_t DriverVersionOf(const std::string& text)
{
    std::uint64_t value = 0;
    std::size_t at = 0;
    for (int part = 0; part < 4; ++part) {
        std::uint64_t number = 0;
        while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) != 0) {
            number = std::min<std::uint64_t>(number * 10 + static_cast<unsigned>(text[at] - '0'), 0xFFFF);
            ++at;
        }
        value = value << 16 | number;
        if (at < text.size() && text[at] == '.') {
            ++at;
        }
    }
    return value;
}

// Adds the node to a list of SetupDiCreateDeviceInfoList and fills the
// caller's record.
void AddOwnNode(DeviceInfoSet& set, DeviceNode node, SP_DEVINFO_DATA* data)
{
    const DEVINST devInst = node.devInst;
    const GUID setupClass = node.setupClass;
    set.ownNodes.push_back(std::move(node));
    set.snapshot = std::make_shared<const DeviceNodeSnapshot>(set.ownNodes);
    set.memberOf.emplace(devInst, set.members.size());
    set.members.push_back(set.ownNodes.size() - 1);
    if (data != nullptr) {
        data->ClassGuid = setupClass;
        data->DevInst = devInst;
        data->Reserved = 0;
    }
}

bool InstanceIdInUse(const DeviceInfoSet& set, const std::string& instanceId)
{
    if (!GetMachine().GetDeviceNodeSnapshot()->WithInstanceId(instanceId).empty()) {
        return true;
    }
    for (const DeviceNode& node : set.ownNodes) {
        if (EqualsIgnoreCase(node.instanceId, instanceId)) {
            return true;
        }
    }
    return false;
}

} // namespace

namespace {

// A driver an INF's model section lists, with the hardware and compatible
// ids of its line.
struct InfModel {
    InstalledDriver driver;
    std::string installSection;
    std::vector<std::string> ids;
};

// "mm/dd/yyyy" (the first field of "DriverVer") as a file time; 0 when it
// is no date.
std::uint64_t DriverDateOf(const std::string& text)
{
    unsigned month = 0;
    unsigned day = 0;
    int year = 0;
    char end = 0;
    if (std::sscanf(text.c_str(), "%2u/%2u/%4d%c", &month, &day, &year, &end) != 3 || year < 1601 || month < 1 ||
        month > 12 || day < 1 || day > 31) {
        return 0;
    }
    return Common::FileTimeOfDate(year, month, day);
}

// Every model line of the INF in file order; nothing, with the open's
// error as the last error, when the INF does not open.
std::optional<std::vector<InfModel>> ModelsOfInf(const std::u16string& infPath)
{
    const HINF inf = SetupOpenInfFileW(infPath.c_str(), nullptr, INF_STYLE_WIN4, nullptr);
    if (inf == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    std::vector<InfModel> models;
    INFCONTEXT line{};
    const std::string provider = SetupFindFirstLineW(inf, u"Version", u"Provider", &line) ? SetupFieldText(line, 1) : "";
    std::uint64_t version = 0;
    std::uint64_t date = 0;
    if (SetupFindFirstLineW(inf, u"Version", u"DriverVer", &line)) {
        date = DriverDateOf(SetupFieldText(line, 1));
        version = DriverVersionOf(SetupFieldText(line, 2));
    }
    const std::u16string path(infPath);
    const std::size_t slash = path.find_last_of(u"/\\");
    const std::string infName = Utf16ToUtf8(slash == std::u16string::npos ? path : path.substr(slash + 1));
    // Each maker names its model section, and the decorations after it
    // name variants ("Models.NTamd64") tried before the plain section.
    for (bool found = SetupFindFirstLineW(inf, u"Manufacturer", nullptr, &line); found;
         found = SetupFindNextLine(&line, &line)) {
        const std::string maker = SetupFieldText(line, 0);
        const std::string modelSection = SetupFieldText(line, 1);
        std::u16string section = Utf8ToUtf16(modelSection);
        INFCONTEXT model{};
        for (DWORD field = 2; field <= SetupGetFieldCount(&line); ++field) {
            const std::u16string decorated = Utf8ToUtf16(modelSection + "." + SetupFieldText(line, field));
            if (SetupFindFirstLineW(inf, decorated.c_str(), nullptr, &model)) {
                section = decorated;
                break;
            }
        }
        for (bool listed = SetupFindFirstLineW(inf, section.c_str(), nullptr, &model); listed;
             listed = SetupFindNextLine(&model, &model)) {
            InfModel entry;
            entry.driver.description = SetupFieldText(model, 0);
            entry.driver.manufacturer = maker;
            entry.driver.provider = provider;
            entry.driver.infName = infName;
            entry.driver.date = date;
            entry.driver.version = version;
            entry.installSection = SetupFieldText(model, 1);
            for (DWORD field = 2; field <= SetupGetFieldCount(&model); ++field) {
                entry.ids.push_back(SetupFieldText(model, field));
            }
            models.push_back(std::move(entry));
        }
    }
    SetupCloseInfFile(inf);
    return models;
}

// Whether a file of the package can be read: itself, or its compressed form
// ("name.sy_", "name._" without an extension, "readme.h_"), beside the INF.
bool PackageHasFile(const std::string& folder, const std::string& name)
{
    const std::size_t dot = name.rfind('.');
    std::string compressed = name;
    if (dot == std::string::npos) {
        compressed += "._";
    } else if (name.size() - dot > 3) {
        compressed.back() = '_';
    } else {
        compressed += '_';
    }
    struct stat status {};
    for (const std::string& candidate : {name, compressed}) {
        const std::string path = folder + candidate;
        if (::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && ::access(path.c_str(), R_OK) == 0) {
            return true;
        }
    }
    return false;
}

// Whether the files the model's install section copies are all in the
// package, beside its INF: "CopyFiles" names single files ("@name") and
// sections of "destination[, source]" lines. The install section is the
// first of "<name>.NTamd64", "<name>.NT" and "<name>" the INF has.
// ERROR_FILE_NOT_FOUND for a file that is not there or cannot be read.
DWORD CheckPackageFiles(const std::u16string& infPath, const std::string& installSection)
{
    const HINF inf = SetupOpenInfFileW(infPath.c_str(), nullptr, INF_STYLE_WIN4, nullptr);
    if (inf == INVALID_HANDLE_VALUE) {
        return GetLastError();
    }
    const std::string path = Utf16ToUtf8(infPath);
    const std::size_t slash = path.find_last_of("/\\");
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::u16string section;
    INFCONTEXT line{};
    for (const char* decoration : {".NTamd64", ".NT", ""}) {
        section = Utf8ToUtf16(installSection + decoration);
        if (SetupFindFirstLineW(inf, section.c_str(), nullptr, &line)) {
            break;
        }
    }
    std::vector<std::string> files;
    for (bool found = SetupFindFirstLineW(inf, section.c_str(), u"CopyFiles", &line); found;
         found = SetupFindNextMatchLineW(&line, u"CopyFiles", &line)) {
        for (DWORD field = 1; field <= SetupGetFieldCount(&line); ++field) {
            const std::string name = SetupFieldText(line, field);
            if (!name.empty() && name.front() == '@') {
                files.push_back(name.substr(1));
                continue;
            }
            const std::u16string list = Utf8ToUtf16(name);
            INFCONTEXT entry{};
            for (bool listed = !name.empty() && SetupFindFirstLineW(inf, list.c_str(), nullptr, &entry); listed;
                 listed = SetupFindNextLine(&entry, &entry)) {
                const std::string source = SetupFieldText(entry, 2);
                files.push_back(source.empty() ? SetupFieldText(entry, 1) : source);
            }
        }
    }
    SetupCloseInfFile(inf);
    for (const std::string& file : files) {
        if (!file.empty() && !PackageHasFile(folder, file)) {
            return ERROR_FILE_NOT_FOUND;
        }
    }
    return ERROR_SUCCESS;
}

// Whether the node's hardware or compatible ids hold the id.
bool NodeHasId(const DeviceNode& node, const std::string& id)
{
    for (const DWORD property : {SPDRP_HARDWAREID, SPDRP_COMPATIBLEIDS}) {
        const auto ids = node.properties.find(property);
        if (ids != node.properties.end() &&
            std::any_of(ids->second.strings.begin(), ids->second.strings.end(),
                        [&](const std::string& listed) { return EqualsIgnoreCase(listed, id); })) {
            return true;
        }
    }
    return false;
}

} // namespace

std::vector<InstalledDriver> ClassDriversOfInf(const std::u16string& infPath)
{
    std::vector<InstalledDriver> drivers;
    for (InfModel& model : ModelsOfInf(infPath).value_or(std::vector<InfModel>())) {
        drivers.push_back(std::move(model.driver));
    }
    return drivers;
}

BOOL UpdateDriverForPlugAndPlayDevicesW(HWND, LPCWSTR hardwareId, LPCWSTR fullInfPath, DWORD installFlags,
                                        BOOL* rebootRequired)
{
    if (rebootRequired != nullptr) {
        *rebootRequired = FALSE; // the simulated machine changes drivers at once
    }
    if (hardwareId == nullptr || *hardwareId == u'\0' || fullInfPath == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const auto models = ModelsOfInf(fullInfPath);
    if (!models) {
        return FALSE; // the open's error
    }
    const std::string id = Utf16ToUtf8(hardwareId);
    const auto model = std::find_if(models->begin(), models->end(), [&](const InfModel& entry) {
        return std::any_of(entry.ids.begin(), entry.ids.end(),
                           [&](const std::string& listed) { return EqualsIgnoreCase(listed, id); });
    });
    if (model == models->end()) {
        SetLastError(ERROR_NO_DRIVER_SELECTED); // the INF has no driver for the id
        return FALSE;
    }
    const auto nodes = GetMachine().GetDeviceNodeSnapshot();
    bool present = false;
    bool updated = false;
    for (const DeviceNode& node : nodes->Nodes()) {
        if (!node.present || !NodeHasId(node, id)) {
            continue;
        }
        present = true;
        // Without force a driver never replaces a newer one.
        if ((installFlags & INSTALLFLAG_FORCE) == 0 && node.driver && node.driver->version > model->driver.version) {
            continue;
        }
        // As setup copies the driver's files before it changes a device,
        // a package that lacks one changes none.
        if (!updated) {
            if (const DWORD error = CheckPackageFiles(fullInfPath, model->installSection); error != ERROR_SUCCESS) {
                SetLastError(error);
                return FALSE;
            }
        }
        if (const DWORD error = GetMachine().UpdateDeviceDriver(node.instanceId, model->driver);
            error != ERROR_SUCCESS) {
            SetLastError(error);
            return FALSE;
        }
        updated = true;
    }
    if (!updated) {
        SetLastError(present ? ERROR_NO_MORE_ITEMS : ERROR_NO_SUCH_DEVINST);
        return FALSE;
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

HDEVINFO SetupDiCreateDeviceInfoList(const GUID* classGuid, HWND)
{
    auto set = std::make_shared<DeviceInfoSet>();
    set->installSet = true;
    if (classGuid != nullptr) {
        set->installClass = *classGuid;
    }
    set->snapshot = std::make_shared<const DeviceNodeSnapshot>(std::vector<DeviceNode>());
    SetLastError(ERROR_SUCCESS);
    return DeviceInfoSets().Add(std::move(set));
}

BOOL SetupDiClassGuidsFromNameW(LPCWSTR className, GUID* classGuidList, DWORD classGuidListSize, PDWORD requiredSize)
{
    const std::string name = className == nullptr ? std::string() : Utf16ToUtf8(className);
    for (const StandardClass& standard : kStandardClasses) {
        if (!EqualsIgnoreCase(name, standard.name)) {
            continue;
        }
        if (requiredSize != nullptr) {
            *requiredSize = 1;
        }
        if (classGuidList == nullptr || classGuidListSize < 1) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return FALSE;
        }
        classGuidList[0] = *GuidFromText(standard.guid);
        SetLastError(ERROR_SUCCESS);
        return TRUE;
    }
    if (requiredSize != nullptr) {
        *requiredSize = 0;
    }
    SetLastError(ERROR_INVALID_CLASS);
    return FALSE;
}

BOOL SetupDiCreateDeviceInfoW(HDEVINFO handle, LPCWSTR deviceName, const GUID* classGuid, LPCWSTR deviceDescription,
                              HWND, DWORD creationFlags, SP_DEVINFO_DATA* deviceInfoData)
{
    auto set = DeviceInfoSets().Find(handle);
    if (!set || !set->installSet) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (classGuid == nullptr || (deviceInfoData != nullptr && deviceInfoData->cbSize != sizeof(SP_DEVINFO_DATA))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (set->installClass && !(*set->installClass == *classGuid)) {
        SetLastError(ERROR_CLASS_MISMATCH);
        return FALSE;
    }
    const std::string name = deviceName == nullptr ? std::string() : Utf16ToUtf8(deviceName);
    const bool generate = (creationFlags & DICD_GENERATE_ID) != 0;
    if (name.empty() || (generate && name.find('\\') != std::string::npos)) {
        SetLastError(ERROR_INVALID_DEVINST_NAME);
        return FALSE;
    }
    std::string instanceId = name;
    if (generate) {
        for (unsigned number = 0;; ++number) {
            char suffix[8];
            std::snprintf(suffix, sizeof suffix, "%04u", number);
            instanceId = "ROOT\\" + Common::ToUpper(name) + "\\" + suffix;
            if (!InstanceIdInUse(*set, instanceId)) {
                break;
            }
        }
    } else if (InstanceIdInUse(*set, instanceId)) {
        SetLastError(ERROR_DEVINST_ALREADY_EXISTS);
        return FALSE;
    }
    DeviceNode node;
    node.devInst = nextCreatedNode++;
    node.instanceId = instanceId;
    node.setupClass = *classGuid;
    node.present = false;
    node.properties[SPDRP_DEVICEDESC] =
        RegistryValue::Text(deviceDescription == nullptr ? std::string() : Utf16ToUtf8(deviceDescription));
    if (generate) {
        node.properties[SPDRP_HARDWAREID] = RegistryValue::MultiText({Common::ToUpper(name)});
    }
    set->unregistered.insert(set->members.size());
    AddOwnNode(*set, std::move(node), deviceInfoData);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL SetupDiRegisterDeviceInfo(HDEVINFO handle, SP_DEVINFO_DATA* deviceInfoData, DWORD, void*, void*, SP_DEVINFO_DATA*)
{
    std::size_t member = 0;
    auto set = ResolveSetMember(handle, deviceInfoData, member);
    if (!set) {
        return FALSE;
    }
    if (set->unregistered.count(member) == 0) {
        SetLastError(ERROR_DEVINST_ALREADY_EXISTS);
        return FALSE;
    }
    const DeviceNode& node = set->Member(member);
    RootDevice device;
    device.instanceId = node.instanceId;
    device.setupClass = node.setupClass;
    const auto description = node.properties.find(SPDRP_DEVICEDESC);
    if (description != node.properties.end() && !description->second.strings.empty()) {
        device.description = description->second.strings.front();
    }
    if (const DWORD error = GetMachine().RegisterRootDevice(device); error != ERROR_SUCCESS) {
        SetLastError(error);
        return FALSE;
    }
    set->unregistered.erase(member);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL SetupDiOpenDeviceInfoW(HDEVINFO handle, LPCWSTR deviceInstanceId, HWND, DWORD, SP_DEVINFO_DATA* deviceInfoData)
{
    auto set = DeviceInfoSets().Find(handle);
    if (!set || !set->installSet) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (deviceInfoData != nullptr && deviceInfoData->cbSize != sizeof(SP_DEVINFO_DATA)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::string instanceId = deviceInstanceId == nullptr ? std::string() : Utf16ToUtf8(deviceInstanceId);
    const auto machineNodes = GetMachine().GetDeviceNodeSnapshot();
    const std::vector<std::size_t>& found = machineNodes->WithInstanceId(instanceId);
    if (found.empty()) {
        SetLastError(ERROR_NO_SUCH_DEVINST);
        return FALSE;
    }
    const DeviceNode& node = machineNodes->Nodes()[found.front()];
    if (set->installClass && !(*set->installClass == node.setupClass)) {
        SetLastError(ERROR_CLASS_MISMATCH);
        return FALSE;
    }
    if (const auto listed = set->memberOf.find(node.devInst); listed != set->memberOf.end()) {
        if (deviceInfoData != nullptr) {
            deviceInfoData->ClassGuid = node.setupClass;
            deviceInfoData->DevInst = node.devInst;
        }
    } else {
        AddOwnNode(*set, node, deviceInfoData);
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL SetupDiSetSelectedDriverW(HDEVINFO handle, SP_DEVINFO_DATA* deviceInfoData, SP_DRVINFO_DATA_V2_W* driverInfoData)
{
    std::size_t member = 0;
    auto set = ResolveSetMember(handle, deviceInfoData, member);
    if (!set) {
        return FALSE;
    }
    std::lock_guard<std::mutex> lock(set->driverMutex);
    if (driverInfoData == nullptr) {
        set->selectedDriver.erase(member);
        SetLastError(ERROR_SUCCESS);
        return TRUE;
    }
    const auto list = set->infDrivers.find(member);
    if (list == set->infDrivers.end() || driverInfoData->cbSize != sizeof(SP_DRVINFO_DATA_V2_W) ||
        driverInfoData->Reserved == 0 || driverInfoData->Reserved > list->second.size()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    set->selectedDriver[member] = driverInfoData->Reserved - 1;
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL SetupDiCallClassInstaller(DI_FUNCTION installFunction, HDEVINFO handle, SP_DEVINFO_DATA* deviceInfoData)
{
    std::size_t member = 0;
    auto set = ResolveSetMember(handle, deviceInfoData, member);
    if (!set) {
        return FALSE;
    }
    const std::string instanceId = set->Member(member).instanceId;
    DWORD error = ERROR_DI_DO_DEFAULT;
    if (installFunction == DIF_INSTALLDEVICE) {
        std::optional<InstalledDriver> driver;
        {
            std::lock_guard<std::mutex> lock(set->driverMutex);
            const auto selected = set->selectedDriver.find(member);
            if (selected != set->selectedDriver.end()) {
                driver = set->infDrivers.at(member).at(selected->second);
            }
        }
        error = set->unregistered.count(member) != 0 ? ERROR_NO_SUCH_DEVINST
                                                     : GetMachine().InstallRootDevice(instanceId, driver);
    } else if (installFunction == DIF_REMOVE) {
        error = GetMachine().RemoveRootDevice(instanceId);
    }
    SetLastError(error);
    return error == ERROR_SUCCESS ? TRUE : FALSE;
}

BOOL SetupDiRemoveDevice(HDEVINFO set, SP_DEVINFO_DATA* deviceInfoData)
{
    return SetupDiCallClassInstaller(DIF_REMOVE, set, deviceInfoData);
}

} // namespace win
