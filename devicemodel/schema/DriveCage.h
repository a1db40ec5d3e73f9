#pragma once
// A drive cage: the bays of one enclosure reached through one controller
// port. A child of its storage enclosure, parent of the physical drives and
// tape drives in its bays.
#include "devicemodel/core/CloneableInherit.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/core/OperationRegistry.h"
#include "devicemodel/schema/BMICForwardDevice.h"
#include "devicemodel/structures/DriveMap.h"

#include <cstdint>
#include <string>

namespace Schema {

class DriveCage : public Common::CloneableInherit<Core::DeviceComposite, Core::DevicePtr, DriveCage>,
                  public BMICForwardDevice,
                  public Core::DeviceOperationRegistry<DriveCage> {
public:
    // The two bytes are the enclosure's bus address under which the cage was
    // reported (second * 256 + first); the port text names the controller
    // port ("ATTR_NAME_PORT"); the bay map has drive n set for each drive in
    // a bay of this cage.
    DriveCage(std::uint8_t idByte0, std::uint8_t idByte1, const std::string& port, const PhysicalDriveMap& bays);
    DriveCage(const DriveCage& other) = default;

    const PhysicalDriveMap& GetDriveMap() const { return bays_; }
    std::uint8_t GetIdByte0() const { return idByte0_; }
    std::uint8_t GetIdByte1() const { return idByte1_; }
    const std::string& GetPortText() const { return port_; }

    // Both bytes and the port text are equal.
    bool IsSameDevice(Core::DevicePtr other) override;
    // Takes the twin's bytes, port text and bay map.
    void UpdateFrom(Core::DevicePtr twin) override;
    // The controller's identifier (not the enclosure's), ",DC:", then both
    // bytes and the port text joined by "_", so bytes (1, 12) and (11, 2)
    // stay apart.
    std::string BuildUniqueId() override;
    Core::OperationReturn AcceptOperation(Core::VisitorDevice& operation) override;

private:
    std::uint8_t idByte0_;
    std::uint8_t idByte1_;
    std::string port_;
    PhysicalDriveMap bays_;
};

} // namespace Schema
