#pragma once
// The SSD-cache sense that tells how much controller memory SSD caching uses
// and may use, and the caching algorithms the firmware offers
// (LU_CACHE_RAM_INFO).
#include "devicemodel/operations/maintenance/SSDCacheVolumeSenses.h"

#include <cstdint>

namespace Operations {

class SenseControllerCacheRamInfo : public SenseControllerCacheConfigStatusBase {
public:
    // Information kind 3 of the SSD-cache sense, for one logical unit.
    static constexpr std::uint32_t kRamInformation = 3;

    explicit SenseControllerCacheRamInfo(std::uint16_t logicalUnit)
        : SenseControllerCacheConfigStatusBase(kRamInformation, logicalUnit) {}
};

} // namespace Operations
