#include "devicemodel/operations/settings/FilterIsNotBackupLogicalDevice.h"

#include "devicemodel/core/Device.h"

namespace Operations {

Core::FilterReturn FilterIsNotBackupLogicalDevice::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    Core::FilterReturn answer;
    if (!device)
        return answer;
    const char* comment = nullptr;
    if (device->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY") &&
        device->HasAttributeWithValue("ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP"))
        comment =
            "This array is a backup array - ATTR_NAME_ARRAY_TYPE == ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP";
    else if (device->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE") &&
             device->HasAttributeWithValue("ATTR_NAME_LOGICAL_DRIVE_TYPE",
                                           "ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP"))
        comment = "This logical volume is a backup volume - ATTR_NAME_LOGICAL_DRIVE_TYPE == "
                  "ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP";
    if (comment != nullptr) {
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE");
        answer.SetUnavailableComment(comment);
    }
    return answer;
}

} // namespace Operations
