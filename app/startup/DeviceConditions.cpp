#include "app/startup/DeviceConditions.h"

#include "common/TextConversion.h"
#include "devicemodel/core/DeviceFinder.h"

#include <cstdint>

namespace VWDCOMMON {

namespace {

bool AttributeIs(const Core::Device& device, const char* name, const char* value)
{
    return device.HasAttributeWithValue(name, value);
}

void FindLogicalDrives(const Core::DevicePtr& controller, const char* type, const char* accelerator,
                       Core::DeviceList& found)
{
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_LOGICAL_DRIVE_TYPE", type));
    if (accelerator != nullptr)
        finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR", accelerator));
    finder.Find(found, Core::DeviceFinder::Subtree);
}

} // namespace

bool ControllerInHbaMode(const Core::Device& controller)
{
    if (AttributeIs(controller, "ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA"))
        return true;
    if (controller.HasAttribute("ATTR_NAME_CONTROLLER_MODE"))
        return false;
    return AttributeIs(controller, "ATTR_NAME_HBA_MODE_ENABLED", "ATTR_VALUE_HBA_MODE_ENABLED_TRUE");
}

bool ControllerNeedsFirmwareUpgrade(const Core::Device& controller)
{
    return AttributeIs(controller, "ATTR_NAME_CONTROLLER_STATE",
                       "ATTR_VALUE_CONTROLLER_STATE_OSTRAND_204_FIRMWARE_NEEDS_UPGRADE");
}

bool CacheNotEnabledForEligibleDrives(const Core::DevicePtr& controller)
{
    if (ControllerInHbaMode(*controller))
        return false;
    bool report = !AttributeIs(*controller, "ATTR_NAME_PHYSICAL_DRIVE_COUNT", "0");
    if (!controller->HasAttribute("ATTR_NAME_DATA_LOGICAL_DRIVE_COUNT"))
        return report;
    long long dataDrives = 0;
    Common::ParseInt64(controller->GetValueFor("ATTR_NAME_DATA_LOGICAL_DRIVE_COUNT"), dataDrives);
    Core::DeviceList primaries;
    FindLogicalDrives(controller, "ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_PRIMARY", nullptr, primaries);
    const long long total = dataDrives + static_cast<long long>(primaries.Size());
    if (total == 0)
        return false;
    Core::DeviceList bypassing;
    FindLogicalDrives(controller, "ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA",
                      "ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_IO_BYPASS", bypassing);
    FindLogicalDrives(controller, "ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_PRIMARY",
                      "ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_IO_BYPASS", bypassing);
    return report && total != static_cast<long long>(bypassing.Size());
}

bool LogicalDriveUnaligned(const Core::DevicePtr& drive)
{
    const Core::DevicePtr parent = drive->GetParent();
    if (!parent || !parent->HasAttribute("ATTR_NAME_ALIGNMENT_SIZE") || !drive->HasAttribute("ATTR_NAME_DATA_OFFSET"))
        return false;
    long long alignment = 0;
    long long offset = 0;
    Common::ParseInt64(parent->GetValueFor("ATTR_NAME_ALIGNMENT_SIZE"), alignment);
    Common::ParseInt64(drive->GetValueFor("ATTR_NAME_DATA_OFFSET"), offset);
    const std::uint64_t blocks = static_cast<std::uint64_t>(alignment) / 512;
    return blocks != 0 && static_cast<std::uint64_t>(offset) % blocks != 0;
}

} // namespace VWDCOMMON
