/*
 * Relays controller commands and transfer sizes from a device to its parent in the tree. Each
 * public method looks the parent up afresh through Upstream and remembers nothing, so a device
 * that is moved uses its new parent from the next call on. When the parent is itself a forwarding
 * device, its own method repeats the step one level higher.
 */
#include "devicemodel/schema/BMICForwardDevice.h"

#include "devicemodel/core/Device.h"
#include "devicemodel/core/RememberedCast.h"

namespace Schema {

Interface::SysMod::BMICDevice* BMICForwardDevice::Upstream()
{
    // Every command a drive sends passes here: the parent is reached without
    // the search for its counted reference.
    auto* device = Core::RememberedCast<Core::Device>(this);
    Core::Device* parent = device != nullptr ? device->ParentPointer() : nullptr;
    // Null has three causes: this object is no Core::Device, it has no parent, or the parent lacks
    // the interface.
    return parent != nullptr ? Core::RememberedCast<Interface::SysMod::BMICDevice>(parent) : nullptr;
}

std::uint16_t BMICForwardDevice::GetMaxLogicalDevices()
{
    Interface::SysMod::BMICDevice* upstream = Upstream();
    return upstream != nullptr ? upstream->GetMaxLogicalDevices() : 0;
}

std::uint16_t BMICForwardDevice::GetMaxPhysicalDevices()
{
    Interface::SysMod::BMICDevice* upstream = Upstream();
    return upstream != nullptr ? upstream->GetMaxPhysicalDevices() : 0;
}

bool BMICForwardDevice::Send(Interface::SysMod::BmicCommand& command)
{
    Interface::SysMod::BMICDevice* upstream = Upstream();
    return upstream != nullptr && upstream->Send(command);
}

std::uint32_t BMICForwardDevice::GetTransferSize(std::uint8_t opcode)
{
    Interface::SysMod::BMICDevice* upstream = Upstream();
    return upstream != nullptr ? upstream->GetTransferSize(opcode) : 0;
}

void BMICForwardDevice::SetTransferSize(std::uint8_t opcode, std::uint32_t size)
{
    // Without an upstream the size is dropped, and GetTransferSize goes on answering 0.
    if (Interface::SysMod::BMICDevice* upstream = Upstream())
        upstream->SetTransferSize(opcode, size);
}

} // namespace Schema
