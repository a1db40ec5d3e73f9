#include "devicemodel/operations/read/ControllerModeAttributes.h"

#include "common/TextConversion.h"
#include "devicemodel/core/DeviceAssociation.h"
#include "devicemodel/core/OperationReturn.h"
#include "devicemodel/operations/create/DeviceListHelpers.h"
#include "devicemodel/operations/maintenance/FindDevicesBelow.h"
#include "devicemodel/operations/read/AnswerFields.h"
#include "devicemodel/operations/read/IdentifyControllerPresence.h"
#include "devicemodel/schema/Array.h"
#include "devicemodel/sysmod/ControllerCommand.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"

#include <cstdint>

namespace Operations {

namespace {

// bCurrentControllerMode is part of the answer.
bool HasCurrentControllerMode(const Schema::IdentifyControllerBuffer& identify)
{
    return BitSet(IdentifyField(identify, "dwYetMoreControllerFlags"), 20) &&
           IdentifyField(identify, "dwFixedStructureLength") > 292;
}

// The mode the controller takes at the next restart, from the NVRAM flags
// that SENSE CONTROLLER PARAMETERS reports.
void PublishNextMode(Schema::ArrayController& controller, const Schema::IdentifyControllerBuffer& identify,
                     std::uint64_t nvramFlags, bool orrinHbaSupported)
{
    const bool mixedEnabled = BitSet(nvramFlags, 2);
    const bool hbaEnabled = BitSet(nvramFlags, 3);
    PublishFlag(controller, "ATTR_NAME_HBA_MODE_CHANGED", IdentifyField(identify, "bPowerUpNVRAMFlags") != nvramFlags);
    if (!orrinHbaSupported) {
        PublishFlag(controller, "ATTR_NAME_HBA_MODE_ENABLED", hbaEnabled || mixedEnabled);
        return;
    }
    PublishFlag(controller, "ATTR_NAME_HBA_MODE_ENABLED", hbaEnabled);
    PublishFlag(controller, "ATTR_NAME_HBA_MIXED_MODE_ENABLED", mixedEnabled);
    SetValue(controller, "ATTR_NAME_PENDING_CONTROLLER_MODE",
        mixedEnabled  ? "ATTR_VALUE_PENDING_CONTROLLER_MODE_UNKNOWN"
        : hbaEnabled  ? "ATTR_VALUE_PENDING_CONTROLLER_MODE_HBA"
                      : "ATTR_VALUE_PENDING_CONTROLLER_MODE_ORRINARRAY");
}

std::string CountText(std::uint16_t count)
{
    return Common::UInt64ToString(count);
}

void SetCount(Core::AttributeSubscriber& device, const char* name, std::uint16_t count)
{
    device.SetAttributeUnlessEmpty(Core::NamedAttribute(name, CountText(count)));
}

bool HasEncryptedLogicalDrive(const Core::DevicePtr& array)
{
    for (const Core::DevicePtr& drive : FindLogicalDrives(array))
        if (drive->HasAttributeWithValue("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION", "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON"))
            return true;
    return false;
}

// A data drive of a cache array is a cache drive.
bool IsCacheArrayDrive(Core::Device& drive)
{
    Core::DeviceAssociationPtr arrays = drive.GetAssociation("ASSOCIATION_DATA_DRIVE");
    if (!arrays)
        return false;
    for (auto it = arrays->DevicesBegin(); it != arrays->DevicesEnd(); ++it)
        if ((*it)->HasAttributeWithValue("ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE"))
            return true;
    return false;
}

struct DriveCounts {
    std::uint16_t data = 0;
    std::uint16_t cache = 0;
    std::uint16_t spare = 0;
    std::uint16_t unassigned = 0;
    std::uint16_t hbaMode = 0;
};

DriveCounts CountPhysicalDrives(const Core::DevicePtr& controller)
{
    DriveCounts counts;
    const Core::DeviceList drives =
        FindDevicesBelow(controller, Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"));
    for (const Core::DevicePtr& drive : drives) {
        const std::string type = drive->GetValueFor("ATTR_NAME_DRIVE_TYPE");
        const bool exposed =
            drive->HasAttributeWithValue("ATTR_NAME_DRIVE_EXPOSED_TO_OS", "ATTR_VALUE_DRIVE_EXPOSED_TO_OS_TRUE");
        if (type == "ATTR_VALUE_DRIVE_TYPE_DATA") {
            ++(IsCacheArrayDrive(*drive) ? counts.cache : counts.data);
        } else if (type == "ATTR_VALUE_DRIVE_TYPE_SPARE") {
            ++counts.spare;
        } else if (type == "ATTR_VALUE_DRIVE_TYPE_HBA_MODE") {
            ++counts.hbaMode;
        } else if (type == "ATTR_VALUE_DRIVE_TYPE_HBA_MODE_PENDING") {
            counts.hbaMode += exposed ? 1 : 0;
        } else if (type == "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED") {
            ++counts.unassigned;
            counts.hbaMode += exposed ? 1 : 0;
        }
    }
    return counts;
}

// Write-back caching on an SSD caching volume loses data on power loss when
// no battery backs the controller cache.
void PublishNoBatteryWarning(Schema::ArrayController& controller, const Core::DevicePtr& self)
{
    controller.RemoveAttribute("ATTR_NAME_SSD_CACHING_NOBATTERY_WARNING");
    const bool applies =
        controller.HasAttributeWithValue("ATTR_NAME_NO_BATTERY_WRITE_CACHE", "ATTR_VALUE_NO_BATTERY_WRITE_CACHE_ENABLED") &&
        !controller.HasAttributeWithValue("ATTR_NAME_BATTERY_STATUS", "ATTR_VALUE_BATTERY_STATUS_OK") &&
        controller.HasAttributeWithValue("ATTR_NAME_SSD_CACHING_ENABLED", "ATTR_VALUE_SSD_CACHING_ENABLED_TRUE") &&
        !controller.HasAttributeWithValue("ATTR_NAME_SSD_CACHING_VERSION", "1");
    if (!applies)
        return;
    for (const Core::DevicePtr& drive : FindLogicalDrives(self)) {
        if (drive->HasAttributeWithValue("ATTR_NAME_CACHE_WRITE_POLICY", "ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK")) {
            controller.SetAttributeUnlessEmpty(Core::NamedAttribute("ATTR_NAME_SSD_CACHING_NOBATTERY_WARNING",
                                                                    "ATTR_VALUE_SSD_CACHING_NOBATTERY_WARNING_TRUE"));
            return;
        }
    }
}

} // namespace

void PublishControllerMode(Core::DeviceOperation&, Schema::ArrayController& controller,
                           const Schema::IdentifyControllerBuffer& identify)
{
    const bool hbaSupported = BitSet(IdentifyField(identify, "dwYetMoreControllerFlags"), 25);
    const std::uint64_t extra = HasExtraControllerFlags(identify) ? IdentifyField(identify, "dwExtraControllerFlags") : 0;
    const bool orrinHbaSupported = BitSet(extra, 5);
    const bool mixedSupported = BitSet(extra, 12);
    PublishFlag(controller, "ATTR_NAME_HBA_MODE_SUPPORTED", hbaSupported);
    PublishFlag(controller, "ATTR_NAME_ORRIN_HBA_MODE_SUPPORTED", orrinHbaSupported);
    PublishFlag(controller, "ATTR_NAME_HBA_MIXED_MODE_SUPPORTED", mixedSupported);

    if (mixedSupported) {
        SetValue(controller, "ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_MIXED");
    } else if (HasCurrentControllerMode(identify)) {
        switch (IdentifyField(identify, "bCurrentControllerMode")) {
        case 0:
            SetValue(controller, "ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_ORRINARRAY");
            break;
        case 1:
            SetValue(controller, "ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA");
            break;
        default:
            // A mode this system does not know: the read reports it and
            // leaves the controller alone.
            SetValue(controller, "ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_UNKNOWN");
            return;
        }
    }

    if (!hbaSupported && !orrinHbaSupported && !mixedSupported)
        return;
    Interface::SysMod::SenseControllerCommand<Interface::SysMod::SenseControllerParametersTrait> parameters(0);
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    if (!Interface::SysMod::ExecuteBmicAndReportFailure(parameters, controller, result) || mixedSupported)
        return;
    PublishNextMode(controller, identify, AnswerField("CONTROLLER_PARAMETERS", parameters.Data(), "bNVRAMFlags"),
                    orrinHbaSupported);
}

void PublishDisabledConfigStatus(Core::DeviceOperation&, Schema::ArrayController& controller,
                                 const Schema::IdentifyControllerBuffer& identify)
{
    const std::uint64_t swapped = IdentifyField(identify, "bSwappedCableFlags");
    const std::uint64_t moreSwapped = IdentifyField(identify, "bMoreSwappedCableFlags");
    const std::uint64_t yetMoreSwapped = IdentifyField(identify, "wYetMoreSwappedCableFlags");

    // A row replaces the value when its bit is set; within a group only the
    // first set bit counts, and a later row or group wins over earlier ones.
    struct Row {
        std::uint64_t word;
        unsigned bit;
        const char* value;
    };
    using Group = std::initializer_list<Row>;
    const std::initializer_list<Group> groups = {
        {{swapped, 2, "ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_HAS_UNSUPPORTED_CONFIG"}},
        {{swapped, 5, "ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_MAX_VOLUMES_REACHED"},
         {swapped, 6, "ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_MAX_PDRIVES_REACHED"},
         {swapped, 7, "ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_NOT_BACKWARDS_COMPATIBLE"}},
        {{moreSwapped, 3, "ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_HAS_UNSUPPORTED_PARITY_RAID"},
         {moreSwapped, 4, "ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_HAS_UNSUPPORTED_PARITY_RAID"}},
        {{moreSwapped, 6, "ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_REDUNDANT_PATHS_NOT_SUPPORTED"}},
        {{yetMoreSwapped, 2, "ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_EXPANDER_FOUND_ON_ZMR"},
         {yetMoreSwapped, 3, "ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_HAS_EXCEEDED_ZMR_MAX_VOLUMES"},
         {yetMoreSwapped, 4, "ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_BAD_VOLUME_POS_ON_ZMR"},
         {yetMoreSwapped, 5, "ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_HAS_UNSUPPORTED_ZMR_RAID"},
         {yetMoreSwapped, 6, "ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_BAD_DRIVE_INDEX_ON_ZMR"}},
    };
    std::string status = "ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_OK";
    for (const Group& group : groups) {
        for (const Row& row : group) {
            if (BitSet(row.word, row.bit)) {
                status = row.value;
                break;
            }
        }
    }

    PublishFlag(controller, "ATTR_NAME_CONTROLLER_HAS_UNSUPPORTED_SAS_DRIVES", BitSet(yetMoreSwapped, 9));
    if (BitSet(yetMoreSwapped, 10))
        PublishFlag(controller, "ATTR_NAME_CONTROLLER_HAS_R5_WITHOUT_CACHE", true);
    SetValue(controller, "ATTR_NAME_CONTROLLER_DISABLED_CONFIG_STATUS", status);
}

void PublishConfigurationCounts(Core::DeviceOperation&, Schema::ArrayController& controller)
{
    for (const char* name :
         {"ATTR_NAME_ARRAY_COUNT", "ATTR_NAME_DATA_LOGICAL_DRIVE_COUNT", "ATTR_NAME_CACHE_ARRAY_COUNT",
          "ATTR_NAME_CACHE_LOGICAL_DRIVE_COUNT", "ATTR_NAME_DATA_PHYSICAL_DRIVE_COUNT",
          "ATTR_NAME_CACHE_PHYSICAL_DRIVE_COUNT", "ATTR_NAME_SPARE_PHYSICAL_DRIVE_COUNT",
          "ATTR_NAME_UNASSIGNED_PHYSICAL_DRIVE_COUNT", "ATTR_NAME_ENCRYPTION_PHYSICAL_DRIVE_COUNT",
          "ATTR_NAME_HBA_MODE_PHYSICAL_DRIVE_COUNT"})
        controller.RemoveAttribute(name);

    const Core::DevicePtr self = controller.GetSharedThis();
    std::uint16_t arrays = 0;
    std::uint16_t cacheArrays = 0;
    std::uint16_t encryptionDrives = 0;
    for (const Core::DevicePtr& array : FindArrays(self)) {
        ++arrays;
        if (array->HasAttributeWithValue("ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE"))
            ++cacheArrays;
        auto* typed = dynamic_cast<Schema::Array*>(array.get());
        if (typed != nullptr && HasEncryptedLogicalDrive(array))
            encryptionDrives = static_cast<std::uint16_t>(encryptionDrives + typed->GetDataDriveMap().CountDrives());
    }

    std::uint16_t dataLogicalDrives = 0;
    std::uint16_t encryptedDataLogicalDrives = 0;
    std::uint16_t cacheLogicalDrives = 0;
    for (const Core::DevicePtr& drive : FindLogicalDrives(self)) {
        const std::string type = drive->GetValueFor("ATTR_NAME_LOGICAL_DRIVE_TYPE");
        if (type == "ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA") {
            ++dataLogicalDrives;
            if (drive->HasAttributeWithValue("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION", "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON"))
                ++encryptedDataLogicalDrives;
        } else if (type == "ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE") {
            ++cacheLogicalDrives;
        }
    }
    SetCount(controller, "ATTR_NAME_ARRAY_COUNT", arrays);
    SetCount(controller, "ATTR_NAME_DATA_LOGICAL_DRIVE_COUNT", dataLogicalDrives);
    SetCount(controller, "ATTR_NAME_CACHE_ARRAY_COUNT", cacheArrays);
    SetCount(controller, "ATTR_NAME_CACHE_LOGICAL_DRIVE_COUNT", cacheLogicalDrives);
    SetCount(controller, "ATTR_NAME_ENCRYPTED_DATA_LOGICAL_DRIVE_COUNT", encryptedDataLogicalDrives);

    controller.RemoveAttribute("ATTR_NAME_CACHE_ARRAY_COUNT_ERROR");
    if (cacheArrays > 1)
        controller.SetAttributeUnlessEmpty(
            Core::NamedAttribute("ATTR_NAME_CACHE_ARRAY_COUNT_ERROR", "ATTR_VALUE_CACHE_ARRAY_COUNT_ERROR_TRUE"));

    const DriveCounts drives = CountPhysicalDrives(self);
    SetCount(controller, "ATTR_NAME_DATA_PHYSICAL_DRIVE_COUNT", drives.data);
    SetCount(controller, "ATTR_NAME_CACHE_PHYSICAL_DRIVE_COUNT", drives.cache);
    SetCount(controller, "ATTR_NAME_SPARE_PHYSICAL_DRIVE_COUNT", drives.spare);
    SetCount(controller, "ATTR_NAME_UNASSIGNED_PHYSICAL_DRIVE_COUNT", drives.unassigned);
    SetCount(controller, "ATTR_NAME_HBA_MODE_PHYSICAL_DRIVE_COUNT", drives.hbaMode);
    if (controller.HasAttributeWithValue("ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE"))
        SetCount(controller, "ATTR_NAME_ENCRYPTION_PHYSICAL_DRIVE_COUNT", encryptionDrives);

    PublishNoBatteryWarning(controller, self);
}

} // namespace Operations
