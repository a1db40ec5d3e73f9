#pragma once
// A physical drive attached to an array controller. It is addressed two ways
// at once: by its controller drive number (controller commands, forwarded to
// the controller above) and by its address (SCSI and ATA commands straight to
// the drive). A drive with 4096-byte native sectors is a PhysicalDrive4KN.
#include "devicemodel/core/CloneableInherit.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/core/OperationRegistry.h"
#include "devicemodel/schema/BMICForwardDevice.h"
#include "devicemodel/schema/DeviceTransports.h"

#include <cstdint>
#include <string>

namespace Schema {

class PhysicalDrive : public Common::CloneableInherit<Core::DeviceComposite, Core::DevicePtr, PhysicalDrive>,
                      public BMICForwardDevice,
                      public ScsiTransport,
                      public AtaTransport,
                      public Core::DeviceOperationRegistry<PhysicalDrive> {
public:
    // Keeps the low 16 bits of the drive number and the drive-type code as
    // given: 0 or 5 data, 1 or 6 spare, 2 unassigned, 3 HBA mode, 4 HBA mode
    // pending, 7 4KN; any other code publishes no "ATTR_NAME_DRIVE_TYPE".
    PhysicalDrive(const std::string& address, int driveNumber, int driveTypeCode);
    PhysicalDrive(const PhysicalDrive& other) = default;

    std::uint16_t GetDriveNumber() const { return driveNumber_; }
    int GetDriveTypeCode() const { return driveTypeCode_; }
    // Built as a PhysicalDrive4KN (also true for its clones).
    bool Is4KN() const { return is4KN_; }

    // The same drive number; address, type and attributes play no part.
    bool IsSameDevice(Core::DevicePtr other) override;
    // Drops every attribute (the new discovery republishes what still holds)
    // and takes the twin's drive-type code.
    void UpdateFrom(Core::DevicePtr twin) override;
    // Controller prefix, ",PD:" and "ATTR_NAME_DEVICE_NUMBER".
    std::string BuildUniqueId() override;
    Core::OperationReturn AcceptOperation(Core::VisitorDevice& operation) override;

protected:
    void Mark4KN() { is4KN_ = true; }

private:
    bool is4KN_ = false;
    std::uint16_t driveNumber_;
    int driveTypeCode_;
};

// Differs from a PhysicalDrive only in its type attribute and flag: it offers
// the physical drive's operations and is served by VisitorPhysicalDrive. Its
// clone is a PhysicalDrive that keeps the 4KN flag and type attribute.
class PhysicalDrive4KN : public PhysicalDrive {
public:
    PhysicalDrive4KN(const std::string& address, int driveNumber, int driveTypeCode);
};

} // namespace Schema
