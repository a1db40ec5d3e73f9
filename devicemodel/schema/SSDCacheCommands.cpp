#include "devicemodel/schema/SSDCacheCommands.h"

namespace Schema {

namespace {

// CDB byte 1 of the SSD-cache configuration commands.
constexpr std::uint16_t kSSDCacheConfigTarget16 = 1;

} // namespace

SetSSDCacheConfigBase::SetSSDCacheConfigBase(const Structure& data, std::uint32_t subFunction, std::uint16_t volume)
    : SetControllerCommand(data, (subFunction << 16) | volume), subFunction_(subFunction), volume_(volume)
{
    SetCdbByte1(kSSDCacheConfigTarget16);
}

SetSSDCacheDestroy::SetSSDCacheDestroy(std::uint32_t operation, std::uint16_t volume)
    : SetSSDCacheConfigBase(Structure{}, operation, volume)
{
}

} // namespace Schema
