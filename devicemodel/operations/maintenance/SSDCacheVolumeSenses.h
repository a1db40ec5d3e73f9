#pragma once
// The per-volume forms of the SSD-cache sense (controller command 0xC1 with
// CDB byte 1 set to 1): the 32-bit target carries (sub-function << 16) |
// volume number, and the answer is the structure of that sub-function.
#include "devicemodel/sysmod/ControllerCommand.h"

#include <cstdint>

namespace Operations {

class SenseControllerCacheConfigStatusBase
    : public Interface::SysMod::SenseControllerCommand<Interface::SysMod::SenseSSDCacheLUNTrait> {
public:
    std::uint16_t GetVolume() const { return volume_; }
    std::uint32_t GetSubFunction() const { return subFunction_; }

protected:
    SenseControllerCacheConfigStatusBase(std::uint32_t subFunction, std::uint16_t volume);

private:
    std::uint16_t volume_;
    std::uint32_t subFunction_;
};

// LU_CACHE_SENSE: the write policy and line size of a caching pair.
class SenseControllerCacheConfigSettings : public SenseControllerCacheConfigStatusBase {
public:
    static constexpr std::uint32_t kSettings = 0;
    explicit SenseControllerCacheConfigSettings(std::uint16_t volume)
        : SenseControllerCacheConfigStatusBase(kSettings, volume)
    {
    }
};

// LU_CACHE_STATS: the state, dirty lines and hit counters of a caching pair.
class SenseControllerCacheConfigStatistics : public SenseControllerCacheConfigStatusBase {
public:
    static constexpr std::uint32_t kStatistics = 1;
    explicit SenseControllerCacheConfigStatistics(std::uint16_t volume)
        : SenseControllerCacheConfigStatusBase(kStatistics, volume)
    {
    }
};

} // namespace Operations
