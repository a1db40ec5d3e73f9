/*
 * Gives the transports their base behaviour. Sends, rescans and the expander question answer false
 * and do nothing else, so a caller sees a failed command. The controller-command transport also
 * keeps its address, its drive limits and a table of transfer sizes.
 */
#include "devicemodel/schema/DeviceTransports.h"

namespace Schema {

BmicTransport::BmicTransport(const std::string& address, std::uint16_t maxLogicalDevices,
                             std::uint16_t maxPhysicalDevices)
    : address_(address), maxLogicalDevices_(maxLogicalDevices), maxPhysicalDevices_(maxPhysicalDevices)
{
}

bool BmicTransport::Send(Interface::SysMod::BmicCommand&)
{
    // The command is not touched, so its buffers hold whatever the caller put there.
    return false;
}

std::uint32_t BmicTransport::GetTransferSize(std::uint8_t opcode)
{
    // The opcode itself is the index, so each opcode has its own size.
    return transferSizes_[opcode];
}

void BmicTransport::SetTransferSize(std::uint8_t opcode, std::uint32_t size)
{
    transferSizes_[opcode] = size;
}

bool ScsiTransport::Send(Interface::SysMod::ScsiCommand&)
{
    return false;
}

bool ScsiTransport::RescanBus()
{
    return false;
}

bool ScsiTransport::IsExpander()
{
    return false;
}

bool ScsiTransport::SendSmp(Interface::SysMod::SMPCommand&)
{
    return false;
}

bool AtaTransport::Send(Interface::SysMod::ATACommand&)
{
    return false;
}

bool CsmiTransport::Send(Interface::SysMod::Command::CSMIParameterBlock&)
{
    return false;
}

bool NvmeTransport::Send(Interface::SysMod::NVMECommand&)
{
    return false;
}

bool LogicalIOTransport::Send(Interface::SysMod::LogicalIOCommand&)
{
    return false;
}

} // namespace Schema
