#pragma once
// Set SSD Cache LUN commands: one controller command (code 0xC0, data out)
// whose sub-function and cache volume travel in the 32-bit target.
#include "devicemodel/sysmod/ControllerCommand.h"

#include <cstdint>

namespace Schema {

class SetSSDCacheConfigBase
    : public Interface::SysMod::SetControllerCommand<Interface::SysMod::SetSSDCacheLUNTrait> {
public:
    // The target carries (sub-function << 16) | volume; CDB byte 1 is 1.
    SetSSDCacheConfigBase(const Structure& data, std::uint32_t subFunction, std::uint16_t volume);

    std::uint32_t GetSubFunction() const { return subFunction_; }
    std::uint16_t GetVolume() const { return volume_; }

private:
    std::uint32_t subFunction_;
    std::uint16_t volume_;
};

// Pairs a cache volume (the target's volume) with the primary volume that
// the LU_CACHE_CREATE buffer names.
class SetSSDCacheConfigCreate : public SetSSDCacheConfigBase {
public:
    static constexpr std::uint32_t kSubFunction = 1;

    SetSSDCacheConfigCreate(const Structure& data, std::uint16_t cacheVolume)
        : SetSSDCacheConfigBase(data, kSubFunction, cacheVolume)
    {
    }
};

// Changes the write policy and command limits of a pairing: the target's
// volume is the cache volume, the LU_CACHE_CREATE buffer names the primary
// and repeats the pairing's algorithm and line size.
class SetSSDCacheChangeParameters : public SetSSDCacheConfigBase {
public:
    static constexpr std::uint32_t kSubFunction = 5;

    SetSSDCacheChangeParameters(const Structure& data, std::uint16_t cacheVolume)
        : SetSSDCacheConfigBase(data, kSubFunction, cacheVolume)
    {
    }
};

// Ends the pairing of a primary volume with its cache volume; the volume
// number is the cache volume's (or the primary's when the command is sent
// for a cache volume itself). A zeroed buffer goes with it.
class SetSSDCacheDestroy : public SetSSDCacheConfigBase {
public:
    static constexpr std::uint32_t kForced = 2; // drop the cache contents
    static constexpr std::uint32_t kSafe = 3;   // flush the cache first

    SetSSDCacheDestroy(std::uint32_t operation, std::uint16_t volume);
};

} // namespace Schema
