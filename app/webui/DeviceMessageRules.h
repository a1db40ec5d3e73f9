#pragma once
// The status-message rule tables of the browser interface, one per device
// kind, run by GenerateDeviceStatusMessages in table order. They are kept
// apart from the REST health tables, which differ in keys, ids and order.
#include "app/startup/StatusRule.h"

namespace VWDOPL_PRIVATE {

using VWDCOMMON::StatusRules;

// An array controller runs the cache rows, then the state rows.
StatusRules ControllerCacheMessageRules();
StatusRules ControllerStateMessageRules();
// A controller's encryption manager, the pseudo-device "<controller id>:EM".
StatusRules EncryptionManagerMessageRules();
StatusRules ArrayMessageRules();
StatusRules LogicalDriveMessageRules();
// Drives behind an array controller, 4 KiB-native ones included.
StatusRules PhysicalDriveMessageRules();
// Drives behind a plain host bus adapter.
StatusRules NonArrayDriveMessageRules();
StatusRules EnclosureMessageRules();
StatusRules TapeDriveMessageRules();
StatusRules FailedControllerMessageRules();

} // namespace VWDOPL_PRIVATE
