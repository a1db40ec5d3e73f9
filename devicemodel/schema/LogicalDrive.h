#pragma once
// One logical drive (volume) configured on a controller, a child of its
// array. Controller commands go to the controller above; SCSI commands and
// block reads and writes go to its operating-system disk. Its state is all
// in its attributes.
#include "devicemodel/core/CloneableInherit.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/core/OperationRegistry.h"
#include "devicemodel/schema/BMICForwardDevice.h"
#include "devicemodel/schema/DeviceTransports.h"

#include <cstdint>
#include <string>

namespace Schema {

class LogicalDrive : public Common::CloneableInherit<Core::DeviceComposite, Core::DevicePtr, LogicalDrive>,
                     public BMICForwardDevice,
                     public ScsiTransport,
                     public LogicalIOTransport,
                     public Core::DeviceOperationRegistry<LogicalDrive> {
public:
    LogicalDrive(std::uint16_t driveNumber, const std::string& address);
    LogicalDrive(const LogicalDrive& other) = default;

    // A logical drive with the same "ATTR_NAME_DRIVE_NUMBER" text (a mirror
    // or parity group of that number is not one).
    bool IsSameDevice(Core::DevicePtr other) override;
    // The controller's identifier, ",LD:" and the drive number: the drive
    // keeps it when it moves to another array of its controller.
    std::string BuildUniqueId() override;
    Core::OperationReturn AcceptOperation(Core::VisitorDevice& operation) override;
};

} // namespace Schema
