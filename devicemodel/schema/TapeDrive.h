#pragma once
// A tape drive attached to an array controller: numbered by the controller,
// reached by SCSI requests over its address.
#include "devicemodel/core/CloneableInherit.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/core/OperationRegistry.h"
#include "devicemodel/schema/BMICForwardDevice.h"
#include "devicemodel/schema/DeviceTransports.h"

#include <cstdint>
#include <string>

namespace Schema {

class TapeDrive : public Common::CloneableInherit<Core::DeviceComposite, Core::DevicePtr, TapeDrive>,
                  public BMICForwardDevice,
                  public ScsiTransport,
                  public Core::DeviceOperationRegistry<TapeDrive> {
public:
    // Keeps the low 16 bits of the number.
    TapeDrive(const std::string& address, int deviceNumber);
    TapeDrive(const TapeDrive& other) = default;

    std::uint16_t GetDeviceNumber() const { return deviceNumber_; }

    bool IsSameDevice(Core::DevicePtr other) override;
    // Controller prefix, ",TD:" and the device number.
    std::string BuildUniqueId() override;
    Core::OperationReturn AcceptOperation(Core::VisitorDevice& operation) override;

private:
    std::uint16_t deviceNumber_;
};

} // namespace Schema
