#pragma once
// The controller-command transport of every device below a controller. It
// holds nothing: each call goes to the device's parent when the parent
// carries controller commands, so it climbs through forwarding parents up
// to the controller's own channel. A device outside a controller's subtree
// (no parent, or a parent without that interface) answers 0 or false and
// sends nothing.
#include "devicemodel/sysmod/TransportInterfaces.h"

#include <cstdint>

namespace Schema {

class BMICForwardDevice : public Interface::SysMod::BMICDevice {
public:
    std::uint16_t GetMaxLogicalDevices() override;
    std::uint16_t GetMaxPhysicalDevices() override;
    bool Send(Interface::SysMod::BmicCommand& command) override;
    std::uint32_t GetTransferSize(std::uint8_t opcode) override;
    void SetTransferSize(std::uint8_t opcode, std::uint32_t size) override;

private:
    // The parent's controller-command interface, or null. The tree keeps the
    // parent alive after the pointer used to find it is released.
    Interface::SysMod::BMICDevice* Upstream();
};

} // namespace Schema
