#include "devicemodel/operations/read/SenseControllerCacheRamInfo.h"

namespace Operations {

namespace {

constexpr std::uint16_t kSSDCacheForm = 1;

} // namespace

SenseControllerCacheRamInfo::SenseControllerCacheRamInfo(std::uint16_t logicalUnit)
    : SenseControllerCommand((kRamInformation << 16) | logicalUnit)
{
}

bool SenseControllerCacheRamInfo::Execute(Interface::SysMod::BMICDevice& transport)
{
    using Trait = Interface::SysMod::SenseSSDCacheLUNTrait;
    Interface::SysMod::Command::BMICRequest& request = Request();
    request.opcode = Trait::kOpcode;
    request.target16 = kSSDCacheForm;
    request.target = GetTarget();
    request.direction = GetDirection();
    request.blockCount = GetBlockCount();
    return CarryWithData(transport, Data(), Trait::kSize, Trait::kProbeOffset, true, false);
}

} // namespace Operations
