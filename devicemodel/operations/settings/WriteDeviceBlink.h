#pragma once
// Lights the identification LEDs of drives so that an administrator can find
// them: every drive of a controller, the drives of an array or logical drive,
// one drive, the bays of a cage or of an enclosure. The controller does the
// blinking; the operation reads its maintenance structure, marks the chosen
// drive numbers, sets the duration and writes the structure back. No device
// attribute changes.
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

class PhysicalDriveMap;

namespace Interface::SysMod {
class BMICDevice;
}

namespace Operations {

extern const OperationRow kWriteDeviceBlink;

class WriteDeviceBlink : public Schema::VisitorArrayController,
                         public Schema::VisitorArray,
                         public Schema::VisitorDriveCage,
                         public Schema::VisitorLogicalDrive,
                         public Schema::VisitorPhysicalDrive,
                         public Schema::VisitorStorageEnclosure,
                         public CatalogueOperation<kWriteDeviceBlink>,
                         public Core::CapabilityPublisher {
public:
    // Arguments: "ATTR_NAME_BLINK_INTERVAL" (seconds, 0 when absent) and
    // "ATTR_NAME_CONCATENATE" ("ATTR_VALUE_CONCATENATE_TRUE" keeps the drives
    // already blinking; anything else replaces them). Interval 0 with
    // concatenation stops the chosen drives.
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    Core::OperationReturn visit(Schema::Array& array) override;
    Core::OperationReturn visit(Schema::DriveCage& cage) override;
    Core::OperationReturn visit(Schema::LogicalDrive& drive) override;
    Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;
    Core::OperationReturn visit(Schema::StorageEnclosure& enclosure) override;
    using CatalogueOperation<kWriteDeviceBlink>::visit;

    // The interval (0 to 86400) and the concatenation choice, for every class.
    Common::shared_ptr<Core::Capability> GetCapability(Core::DevicePtr device) override;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

private:
    // Reads the controller's maintenance structure through the transport,
    // marks the drives and writes it back.
    Core::OperationReturn SendBlink(Interface::SysMod::BMICDevice& transport, const PhysicalDriveMap& drives);
    // The drives of `source` that are not on a port in HBA mode (all of them
    // unless the controller supports mixed mode).
    static void RemoveHbaPortDrives(const Core::DevicePtr& device, const PhysicalDriveMap& source,
                                    PhysicalDriveMap& target);
};

// Refused on a controller in HBA mode or going there, and on a mixed-mode
// controller without a RAID port or for a drive behind an HBA-mode port.
class WriteDeviceBlinkFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

} // namespace Operations
