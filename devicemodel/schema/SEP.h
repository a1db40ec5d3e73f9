#pragma once
// An enclosure processor (the enclosure-services device of a backplane or an
// enclosure): reached by SCSI and CSMI requests over its address and by
// controller commands through the controller above it.
#include "devicemodel/core/CloneableInherit.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/core/OperationRegistry.h"
#include "devicemodel/schema/BMICForwardDevice.h"
#include "devicemodel/schema/DeviceTransports.h"

#include <cstdint>
#include <string>

namespace Schema {

class SEP : public Common::CloneableInherit<Core::DeviceComposite, Core::DevicePtr, SEP>,
            public BMICForwardDevice,
            public ScsiTransport,
            public CsmiTransport,
            public Core::DeviceOperationRegistry<SEP> {
public:
    explicit SEP(const std::string& address);
    SEP(const SEP& other) = default;

    std::uint16_t GetDeviceNumber() const { return deviceNumber_; }

    // Whether the processor's zoning, and its configuration mode, can be read
    // and changed: a supported enclosure model ("ATTR_NAME_PRODUCT_ID", all 16
    // characters) at a firmware revision of at least 3.1, respectively 2.0.
    bool IsZoningSupported() const;
    bool IsConfigurationModeSupported() const;

    // Same device node and transport address.
    bool IsSameDevice(Core::DevicePtr other) override;
    // Controller prefix, ",S:" and the device number of the address.
    std::string BuildUniqueId() override;
    Core::OperationReturn AcceptOperation(Core::VisitorDevice& operation) override;

private:
    std::uint16_t deviceNumber_;
};

// The processor type text of a type code of the controller's bus parameters;
// unknown codes read as a simple processor.
std::string GetSEPTypeValue(std::uint8_t typeCode);

} // namespace Schema
