#include "devicemodel/operations/maintenance/SSDCacheVolumeSenses.h"

namespace Operations {

namespace {

// CDB byte 1 selects the per-volume form; without it the controller answers
// its whole cache configuration instead.
constexpr std::uint16_t kVolumeForm = 1;

} // namespace

SenseControllerCacheConfigStatusBase::SenseControllerCacheConfigStatusBase(std::uint32_t subFunction,
                                                                           std::uint16_t volume)
    : SenseControllerCommand((subFunction << 16) | volume), volume_(volume), subFunction_(subFunction)
{
    SetCdbByte1(kVolumeForm);
}

} // namespace Operations
