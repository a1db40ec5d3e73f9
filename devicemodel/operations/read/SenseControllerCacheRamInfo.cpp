/*
 * Packs information kind 3 above the 16-bit logical unit: unit 5 gives 0x00030005.
 */
#include "devicemodel/operations/read/SenseControllerCacheRamInfo.h"

namespace Operations {

namespace {

constexpr std::uint16_t kSSDCacheForm = 1;

} // namespace

SenseControllerCacheRamInfo::SenseControllerCacheRamInfo(std::uint16_t logicalUnit)
    : SenseControllerCommand((kRamInformation << 16) | logicalUnit)
{
    SetCdbByte1(kSSDCacheForm);
}

} // namespace Operations
