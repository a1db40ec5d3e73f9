#include "devicemodel/schema/LogicalDriveAttributes.h"

#include "common/TextConversion.h"
#include "devicemodel/core/DeviceAssociation.h"

namespace Schema {

std::uint16_t GetLogicalDriveNumber(Core::Device& logicalDrive)
{
    return Common::StringToUInt16(logicalDrive.GetValueFor("ATTR_NAME_DRIVE_NUMBER"));
}

std::uint16_t GetLogicalDriveBlockSize(Core::Device& logicalDrive)
{
    return Common::StringToUInt16(logicalDrive.GetValueFor("ATTR_NAME_BLOCK_SIZE"));
}

bool IsLogicalDriveAccessible(Core::Device& logicalDrive)
{
    static const char* const kInaccessibleStates[] = {
        "ATTR_VALUE_STATUS_FAILED",
        "ATTR_VALUE_STATUS_NOT_CONFIGURED",
        "ATTR_VALUE_STATUS_WRONG_DRIVE_REPLACED",
        "ATTR_VALUE_STATUS_NOT_YET_AVAILABLE",
        "ATTR_VALUE_STATUS_DRIVE_IMPROPERLY_CONNECTED",
        "ATTR_VALUE_STATUS_EJECTED",
        "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS",
        "ATTR_VALUE_STATUS_RPI_IN_PROGRESS",
    };
    const std::string status = logicalDrive.GetValueFor("ATTR_NAME_STATUS");
    for (const char* state : kInaccessibleStates) {
        if (status == state)
            return false;
    }
    return true;
}

bool IsLogicalDriveVolumeInUse(Core::Device& logicalDrive)
{
    Core::DeviceAssociationPtr volumes = logicalDrive.GetAssociation("ASSOCIATION_STORAGE_VOLUME_DEVICE");
    if (!volumes || volumes->DevicesBegin() == volumes->DevicesEnd())
        return false;
    const Core::DevicePtr& volume = *volumes->DevicesBegin();
    return volume && volume->HasAttributeWithValue("ATTR_NAME_VOLUME_IN_USE", "ATTR_VALUE_VOLUME_IN_USE_TRUE");
}

void AppendStateValue(Core::Device& logicalDrive, const std::string& state)
{
    Core::AttributeValueList states = logicalDrive.GetAttribute("ATTR_NAME_STATE").ToList();
    states.PushBack(Core::AttributeValue(state));
    logicalDrive.SetAttribute(Core::NamedAttribute("ATTR_NAME_STATE", Core::AttributeValue(states)));
}

} // namespace Schema
