#include "devicemodel/operations/settings/WriteSetBootVolume.h"

#include "common/TextConversion.h"
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/create/ChoiceCapability.h"
#include "devicemodel/operations/create/DeviceListHelpers.h"
#include "devicemodel/operations/flash/FilterControllerStatus.h"
#include "devicemodel/operations/maintenance/FindDevicesBelow.h"
#include "devicemodel/operations/settings/ControllerParametersCommands.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/structures/StructureFieldAccess.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <vector>

namespace Operations {

namespace {

constexpr const char* kBootUniqueIdName = "ATTR_NAME_UNIQUE_ID";
constexpr const char* kPrecedence = "ATTR_NAME_BOOT_VOLUME_PRECEDENCE";
constexpr const char* kBootPrimaryName = "ATTR_NAME_BOOT_VOLUME_PRIMARY";
constexpr const char* kSecondary = "ATTR_NAME_BOOT_VOLUME_SECONDARY";
constexpr const char* kVolumeId = "ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER";
constexpr const char* kDriveId = "ATTR_NAME_DRIVE_UNIQUE_ID";
constexpr const char* kNoBootVolume = "00000000000000000000000000000000";
constexpr const char* kRemoteVolume = "ATTR_VALUE_TYPE_REMOTE_VOLUME";

using BootIdentifier = std::array<std::uint8_t, 16>;
using CapabilityPtr = Common::shared_ptr<Core::Capability>;

std::optional<BootIdentifier> ParseBootIdentifier(const std::string& text)
{
    if (text.size() != 32 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
        return std::nullopt;
    BootIdentifier bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(std::stoul(text.substr(2 * i, 2), nullptr, 16));
    return bytes;
}

Core::DeviceList OfType(const Core::DevicePtr& root, const char* type)
{
    return FindDevicesBelow(root, Core::NamedAttribute("ATTR_NAME_TYPE", type));
}

// Both sector-size kinds of physical drive.
Core::DeviceList PhysicalDrivesBelow(const Core::DevicePtr& root)
{
    Core::DeviceList drives = OfType(root, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE");
    for (const Core::DevicePtr& drive : OfType(root, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN"))
        drives.PushBack(drive);
    return drives;
}

bool MixedModeSupported(const Core::Device& controller)
{
    return controller.IsAttributeTrue("ATTR_NAME_HBA_MIXED_MODE_SUPPORTED");
}

bool IsOneOf(const std::string& value, std::initializer_list<const char*> texts)
{
    return std::any_of(texts.begin(), texts.end(), [&value](const char* text) { return value == text; });
}

// A drive shown to the operating system that can boot.
bool IsBootableExposedDrive(const Core::Device& drive)
{
    return drive.IsAttributeTrue("ATTR_NAME_DRIVE_EXPOSED_TO_OS") &&
           !IsOneOf(drive.GetValueFor("ATTR_NAME_STATUS"),
                    {"ATTR_VALUE_STATUS_NOT_SUPPORTED", "ATTR_VALUE_STATUS_QUEUED_FOR_ERASE",
                     "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS", "ATTR_VALUE_STATUS_ERASE_COMPLETED",
                     "ATTR_VALUE_STATUS_ERASE_FAILED", "ATTR_VALUE_STATUS_ERASE_ABORTED",
                     "ATTR_VALUE_STATUS_SIZE_NOT_VALID", "ATTR_VALUE_STATUS_FAILED"});
}

CapabilityPtr IdentifierList()
{
    return CapabilityPtr(new Core::CapabilityClass(kBootUniqueIdName, "ATTR_VALUE_INSTANCE_TYPE_STRING",
                                                   "ATTR_VALUE_CARDINALITY_SINGLE", "ATTR_VALUE_ACTION_ABSOLUTE",
                                                   "ATTR_VALUE_INSTANCE_RANGE_CLOSED"));
}

void AddIdentifier(Core::Capability& list, const std::string& identifier, const std::string& current)
{
    list.AddSubCapability(CapabilityPtr(new Core::CapabilityInstance(identifier, false, identifier == current)));
}

// A drive whose identifier the operating system cannot see: the visibility
// check looks only at drives, since volumes are shown by the controller.
bool IsHiddenDrive(const Core::DevicePtr& controller, const std::string& identifier)
{
    const Core::DeviceList volumes = FindDevicesBelow(controller, Core::NamedAttribute(kVolumeId, identifier));
    if (volumes.Size() != 0)
        return false;
    const Core::DeviceList drives = FindDevicesBelow(controller, Core::NamedAttribute(kDriveId, identifier));
    return drives.Size() != 0 && !(*drives.begin())->IsAttributeTrue("ATTR_NAME_DRIVE_EXPOSED_TO_OS");
}

} // namespace

bool WriteSetBootVolume::HasSelectableStatus(const Core::Device& device)
{
    if (!device.HasAttribute("ATTR_NAME_STATUS"))
        return true;
    return !IsOneOf(device.GetValueFor("ATTR_NAME_STATUS"),
                    {"ATTR_VALUE_STATUS_FAILED", "ATTR_VALUE_STATUS_NOT_CONFIGURED",
                     "ATTR_VALUE_STATUS_WRONG_DRIVE_REPLACED", "ATTR_VALUE_STATUS_DRIVE_IMPROPERLY_CONNECTED",
                     "ATTR_VALUE_STATUS_NOT_YET_AVAILABLE", "ATTR_VALUE_STATUS_DISABLED_FROM_SCSI_ID_CONFLICT",
                     "ATTR_VALUE_STATUS_EJECTED", "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS"});
}

Common::shared_ptr<Core::Capability> WriteSetBootVolume::BuildBootVolumeChoices(const Core::DevicePtr& device,
                                                                               const std::string& current)
{
    CapabilityPtr local = IdentifierList();
    CapabilityPtr remote = IdentifierList();
    CapabilityPtr location(new Core::CapabilityClass("ATTR_NAME_VOLUME_LOCATION", "ATTR_VALUE_INSTANCE_TYPE_STRING",
                                                     "ATTR_VALUE_CARDINALITY_SINGLE", "ATTR_VALUE_ACTION_NONE",
                                                     "ATTR_VALUE_INSTANCE_RANGE_CLOSED"));
    CapabilityPtr localChoice(new Core::CapabilityInstance("ATTR_VALUE_VOLUME_LOCATION_LOCAL", false, false));
    localChoice->SetAttribute(Core::NamedAttribute("ATTR_NAME_DEFAULT_VALUE", "ATTR_VALUE_DEFAULT_VALUE_TRUE"));
    localChoice->AddSubCapability(local);
    CapabilityPtr remoteChoice(new Core::CapabilityInstance("ATTR_VALUE_VOLUME_LOCATION_REMOTE", false, false));
    remoteChoice->AddSubCapability(remote);
    location->AddSubCapability(localChoice);
    location->AddSubCapability(remoteChoice);
    if (!device || device->GetValueFor("ATTR_NAME_TYPE") != "ATTR_VALUE_TYPE_ARRAY_CONTROLLER")
        return location;

    const Core::DeviceList logicalDrives = FindLogicalDrives(device);
    for (const Core::DevicePtr& volume : logicalDrives) {
        if (IsOneOf(volume->GetValueFor("ATTR_NAME_LOGICAL_DRIVE_TYPE"),
                    {"ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP",
                     "ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN"}) ||
            !HasSelectableStatus(*volume))
            continue;
        AddIdentifier(*local, volume->GetValueFor(kVolumeId), current);
    }
    const Core::DeviceList remoteVolumes = OfType(device, kRemoteVolume);
    for (const Core::DevicePtr& volume : remoteVolumes) {
        if (HasSelectableStatus(*volume))
            AddIdentifier(*remote, volume->GetValueFor(kVolumeId), current);
    }
    const Core::DeviceList drives = PhysicalDrivesBelow(device);
    if (MixedModeSupported(*device)) {
        for (const Core::DevicePtr& drive : drives) {
            const std::string identifier = drive->GetValueFor(kDriveId);
            if (IsBootableExposedDrive(*drive) && identifier != kNoBootVolume)
                AddIdentifier(*local, identifier, current);
        }
    }
    if (logicalDrives.Size() == 0 && remoteVolumes.Size() == 0 && drives.Size() == 0) {
        local->AddSubCapability(CapabilityPtr(new Core::CapabilityInstance(kNoBootVolume, true, current == kNoBootVolume)));
        return local;
    }
    return location;
}

Common::shared_ptr<Core::Capability> WriteSetBootVolume::GetCapability(Core::DevicePtr device)
{
    CapabilityPtr root(new Core::Capability);
    const Core::DevicePtr controller = Core::FindOwningController(device);
    const std::string primary = controller ? controller->GetValueFor(kBootPrimaryName) : std::string();
    const std::string secondary = controller ? controller->GetValueFor(kSecondary) : std::string();
    CapabilityPtr precedence(new Core::CapabilityClass(kPrecedence, "ATTR_VALUE_INSTANCE_TYPE_STRING",
                                                       "ATTR_VALUE_CARDINALITY_SINGLE", "ATTR_VALUE_ACTION_ABSOLUTE",
                                                       "ATTR_VALUE_INSTANCE_RANGE_CLOSED"));
    CapabilityPtr first(new Core::CapabilityInstance("ATTR_VALUE_BOOT_VOLUME_PRECEDENCE_PRIMARY", true, false));
    first->AddSubCapability(BuildBootVolumeChoices(device, primary));
    CapabilityPtr second(new Core::CapabilityInstance("ATTR_VALUE_BOOT_VOLUME_PRECEDENCE_SECONDARY", false, false));
    second->AddSubCapability(BuildBootVolumeChoices(device, secondary));
    precedence->AddSubCapability(first);
    precedence->AddSubCapability(second);
    root->AddSubCapability(precedence);
    return root;
}

Core::OperationReturn WriteSetBootVolume::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    // Which field each given identifier replaces, checked before anything
    // is sent: a shorter text has no 16 bytes to write.
    struct Change {
        const char* argument;
        const char* field;
        BootIdentifier bytes;
    };
    std::vector<Change> changes;
    auto take = [&](const char* argument, const char* field) {
        const std::optional<BootIdentifier> bytes = ParseBootIdentifier(GetArgument(argument));
        if (!bytes) {
            Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", argument, result);
            return false;
        }
        changes.push_back({argument, field, *bytes});
        return true;
    };
    if (HasArgument(kBootUniqueIdName)) {
        // Without a precedence the volume becomes the primary one; a text
        // that names neither is refused, not taken for primary.
        if (!IsAbsentOrChoice(
                *this, kPrecedence,
                {"ATTR_VALUE_BOOT_VOLUME_PRECEDENCE_PRIMARY", "ATTR_VALUE_BOOT_VOLUME_PRECEDENCE_SECONDARY"}, result))
            return result;
        const bool secondary = GetArgument(kPrecedence) == "ATTR_VALUE_BOOT_VOLUME_PRECEDENCE_SECONDARY";
        if (!take(kBootUniqueIdName, secondary ? "sSecondaryBootLUN" : "sPrimaryBootLUN"))
            return result;
    } else {
        if (HasArgument(kBootPrimaryName) && !take(kBootPrimaryName, "sPrimaryBootLUN"))
            return result;
        if (HasArgument(kSecondary) && !take(kSecondary, "sSecondaryBootLUN"))
            return result;
    }

    ControllerParameters parameters;
    if (!SenseControllerParameters(controller, parameters, result))
        return result;
    if (HasArgument(kBootUniqueIdName) && IsHiddenDrive(controller.GetSharedThis(), GetArgument(kBootUniqueIdName))) {
        result = Core::OperationReturn("ATTR_VALUE_STATUS_FAILED");
        result.SetAttribute(Core::NamedAttribute("ATTR_NAME_OPERATION_FAILURE_REASON",
                                                 "ATTR_VALUE_OPERATION_FAILURE_REASON_DRIVE_NOT_VISIBLE_TO_THE_OS"));
        return result;
    }
    for (const Change& change : changes)
        Structures::WriteFieldBytes("CONTROLLER_PARAMETERS", change.field, parameters.bytes, change.bytes);
    WriteControllerParameters(controller, parameters, result);
    return result;
}

Common::shared_ptr<Core::Filter> WriteSetBootVolume::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteSetBootVolumeFilter);
}

Core::FilterReturn WriteSetBootVolumeFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    if (!device || device->GetValueFor("ATTR_NAME_TYPE") != "ATTR_VALUE_TYPE_ARRAY_CONTROLLER") {
        Core::FilterReturn answer("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
        answer.SetUnavailableComment("Not an array controller");
        return answer;
    }
    Core::FilterReturn answer = FilterControllerStatus().Apply(device);
    if (!answer.IsAvailable())
        return answer;
    if (!device->HasAttributeWithValue("ATTR_NAME_BOOT_VOLUME_SUPPORTED", "ATTR_VALUE_BOOT_VOLUME_SUPPORTED_TRUE")) {
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
        answer.SetUnavailableComment("Boot volume is not supported by the controller- ATTR_NAME_BOOT_VOLUME_SUPPORTED");
        return answer;
    }
    if (OfType(device, kRemoteVolume).Size() != 0)
        return answer;
    const bool mixed = MixedModeSupported(*device);
    const bool volumes = FindArrays(device).Size() != 0 &&
                         Common::StringToUInt16(device->GetValueFor("ATTR_NAME_LOGICAL_DRIVE_COUNT")) != 0;
    const bool exposedDrives = mixed &&
                               device->GetValueFor("ATTR_NAME_CONTROLLER_MODE") !=
                                   "ATTR_VALUE_CONTROLLER_MODE_ORRINARRAY" &&
                               PhysicalDrivesBelow(device).Size() != 0;
    if (!volumes && !exposedDrives) {
        if (device->GetValueFor(kBootPrimaryName) == kNoBootVolume && device->GetValueFor(kSecondary) == kNoBootVolume)
            answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_NOT_CONFIGURED");
        return answer;
    }
    if (mixed)
        return answer;
    for (const Core::DevicePtr& array : FindArrays(device)) {
        if (!IsOneOf(array->GetValueFor("ATTR_NAME_ARRAY_TYPE"),
                     {"ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP",
                      "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN"}) &&
            array->HasAttribute("ATTR_NAME_STATUS") &&
            array->GetValueFor("ATTR_NAME_STATUS") != "ATTR_VALUE_STATUS_FAILED")
            return answer;
    }
    answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK");
    answer.SetUnavailableComment("All arrays have bad status or are split mirror set backups");
    return answer;
}

} // namespace Operations
