#pragma once
// One phy of an expander, a physical drive or an enclosure processor, shown
// under that device. Phys offer no operations.
#include "devicemodel/core/CloneableInherit.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/core/OperationRegistry.h"
#include "devicemodel/schema/BMICForwardDevice.h"

#include <cstdint>
#include <string>

namespace Schema {

class Phy : public Common::CloneableInherit<Core::DeviceComposite, Core::DevicePtr, Phy>,
            public BMICForwardDevice,
            public Core::DeviceOperationRegistry<Phy> {
public:
    // "ATTR_NAME_PHY_NUMBER" holds the number as a 16-bit value, so it
    // compares as a number while every text use sees its decimal text.
    explicit Phy(std::uint16_t phyNumber);
    Phy(const Phy& other) = default;

    std::uint16_t GetPhyNumber() const { return phyNumber_; }

    // The same phy number (the parent compares only its own children).
    bool IsSameDevice(Core::DevicePtr other) override;
    // The parent's identifier, ",PY:" and the number.
    std::string BuildUniqueId() override;
    Core::OperationReturn AcceptOperation(Core::VisitorDevice& operation) override;

private:
    std::uint16_t phyNumber_;
};

} // namespace Schema
