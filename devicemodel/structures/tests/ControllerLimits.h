/*
 * Stands in for a controller whose two drive limits are constructor arguments, so code that
 * chooses a layout by those limits can be tested without a machine.
 */
#pragma once
// A controller transport that only answers its drive limits.
#include "devicemodel/sysmod/TransportInterfaces.h"

#include <cstdint>

namespace StructuresTest {

class ControllerLimits : public Interface::SysMod::BMICDevice {
public:
    ControllerLimits(std::uint16_t logical, std::uint16_t physical) : logical_(logical), physical_(physical) {}
    std::uint16_t GetMaxLogicalDevices() override { return logical_; }
    std::uint16_t GetMaxPhysicalDevices() override { return physical_; }
    // Refuses whatever is sent, so nothing built on this device can depend on an answer.
    bool Send(Interface::SysMod::BmicCommand&) override { return false; }
    std::uint32_t GetTransferSize(std::uint8_t) override { return 0; }
    void SetTransferSize(std::uint8_t, std::uint32_t) override {}

private:
    std::uint16_t logical_;
    std::uint16_t physical_;
};

} // namespace StructuresTest
