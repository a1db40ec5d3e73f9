// The boards whose controller-local NVRAM keeps the 1024-byte layout: the
// eight boards of the CORVELL family and the two of the PELORIN family, as
// the board table lists them.
#include "common/ProductData.h"

#include <iterator>

namespace Common::ProductData {

namespace {

constexpr std::uint32_t kTamberBoardIds[] = {
    0x1F3A1810, // CORVELL
    0x1F3A1812, // VENLOW
    0x1F3A1814, // PELLOW
    0x1F3A1816, // PELDEN
    0x1F3A1818, // SELSTEAD
    0x1F3A181A, // GLENDALE
    0x1F3A181C, // HALMOOR
    0x1F3A181E, // FENDEN
    0x1F3A1210, // PELORIN
    0x1F3A1212, // SALMOUTH
};
static_assert(std::size(kTamberBoardIds) == kTamberBoardIdCount);

} // namespace

std::span<const std::uint32_t> TamberBoardIds()
{
    return kTamberBoardIds;
}

} // namespace Common::ProductData
