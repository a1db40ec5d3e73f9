// Browser status rules of an array: its status, its split-mirror role (with
// the partner's label when the partner is found) and unaligned logical
// drives.
#include "app/webui/DeviceMessageRules.h"

namespace VWDOPL_PRIVATE {

namespace {

using VWDCOMMON::KeyForm;
using VWDCOMMON::RuleGuard;
using VWDCOMMON::StatusRule;

const StatusRule arrayMessageRulesTable[] = {
    {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED", "STR_MSG_ARRAY_FAILED", 2, 299},
    {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_HAS_FAILED_PHYSICAL_DRIVE", "STR_MSG_ARRAY_HAS_FAILED_PHYSICAL_DRIVE", 2,
     298},
    {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_HAS_ERASING_DRIVE", "STR_MSG_ARRAY_HAS_ACTIVE_ERASE", 1, 801},
    {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_SPARE_DRIVE_SIZE_TOO_SMALL", "STR_WARN_ARRAY_SPARE_DRIVE_SIZE_TOO_SMALL", 1,
     802},
    {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_LOGICAL_DRIVES_NOT_CONTIGUOUS", "STR_MSG_ARRAY_GAPS", 1, 803},
    {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE", "STR_MSG_ARRAY_PARITY_RPI", 1, 808},
    // Primary or backup half; the key names the role and, when found, the
    // partner array's label.
    {nullptr, nullptr, "STR_MSG_ARRAY_IS_SPLIT_MIRROR_PRIMARY", 0, 804, RuleGuard::SplitMirrorHalf, nullptr, nullptr,
     KeyForm::SplitMirrorRole},
    {"ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN",
     "STR_MSG_ARRAY_IS_SPLIT_MIRROR_BACKUP_ORPHAN", 1, 805},
    {"ATTR_NAME_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES", "ATTR_VALUE_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES_TRUE",
     "STR_MSG_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES", 1, 855},
};

} // namespace

StatusRules ArrayMessageRules()
{
    return arrayMessageRulesTable;
}

} // namespace VWDOPL_PRIVATE
