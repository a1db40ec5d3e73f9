#pragma once
// The controller's IDENTIFY PHYSICAL DRIVE request for one drive number. The
// physical-drive reads use it, and the expander, enclosure-processor and phy
// discoveries identify those devices the same way by their device numbers.
#include "common/CopyPtr.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/sysmod/ControllerCommandTraits.h"

#include <cstdint>

namespace Interface::SysMod {
class BMICDevice;
}

namespace Schema {

// The controller's 2560-byte PHYSICAL_DRIVE_STATUS answer.
using PhysicalDriveStatusBuffer = Common::copy_ptr<Interface::SysMod::IdentifyPhysicalDriveTrait::Structure>;

// Sends the request through the transport (a device's forwarding part or a
// controller's own channel) and copies the answer into the status buffer
// (also when the command failed: then it holds what arrived, zeros when
// nothing did; a buffer that is not there yet is made). The result is a
// success, or a failure with the command's low-level or SCSI status; check
// it before trusting the buffer. The controller is held for the call only.
Core::OperationReturn IdentifyPhysicalDrive(Core::DevicePtr controller, Interface::SysMod::BMICDevice* transport,
                                            const std::uint16_t& driveNumber, PhysicalDriveStatusBuffer& status);

} // namespace Schema
