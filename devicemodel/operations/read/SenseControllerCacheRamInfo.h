#pragma once
// The SSD-cache sense that tells how much controller memory SSD caching uses
// and may use, and the caching algorithms the firmware offers
// (LU_CACHE_RAM_INFO).
#include "devicemodel/sysmod/ControllerCommand.h"

#include <cstdint>

namespace Operations {

class SenseControllerCacheRamInfo
    : public Interface::SysMod::SenseControllerCommand<Interface::SysMod::SenseSSDCacheLUNTrait> {
public:
    // Information kind 3 of the SSD-cache sense, for one logical unit.
    static constexpr std::uint32_t kRamInformation = 3;

    // The SSD-cache form of the sense (CDB byte 1 is 1).
    explicit SenseControllerCacheRamInfo(std::uint16_t logicalUnit);
};

} // namespace Operations
