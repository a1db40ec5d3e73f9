#include "devicemodel/schema/SSDCacheCommands.h"

namespace Schema {

namespace {

// CDB byte 1 of the SSD-cache configuration commands.
constexpr std::uint16_t kSSDCacheConfigTarget16 = 1;

} // namespace

SetSSDCacheConfigBase::SetSSDCacheConfigBase(const Structure& data, std::uint32_t subFunction, std::uint16_t volume)
    : SetControllerCommand(data, (subFunction << 16) | volume), subFunction_(subFunction), volume_(volume)
{
}

bool SetSSDCacheConfigBase::Execute(Interface::SysMod::BMICDevice& transport)
{
    using Trait = Interface::SysMod::SetSSDCacheLUNTrait;
    Interface::SysMod::Command::BMICRequest& request = Request();
    request.opcode = Trait::kOpcode;
    request.target16 = kSSDCacheConfigTarget16;
    request.target = GetTarget();
    request.direction = GetDirection();
    request.blockCount = GetBlockCount();
    return CarryWithData(transport, Data(), Trait::kSize, Trait::kProbeOffset, false, false);
}

SetSSDCacheDestroy::SetSSDCacheDestroy(std::uint32_t operation, std::uint16_t volume)
    : SetSSDCacheConfigBase(Structure{}, operation, volume)
{
}

} // namespace Schema
