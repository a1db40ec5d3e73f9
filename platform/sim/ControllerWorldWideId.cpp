#include "platform/sim/ControllerWorldWideId.h"

#include "platform/sim/ByteFields.h"

namespace Sim {

namespace {

// Beside the bases of the ports' and devices' SAS addresses.
constexpr std::uint64_t kControllerWwidBase = 0x5F3A1C0000500000ull;

} // namespace

std::uint64_t ControllerWorldWideId(const Adapter& adapter)
{
    return kControllerWwidBase | (std::uint64_t(adapter.pci.segment & 0xF) << 16) |
           (std::uint64_t(adapter.pci.bus) << 8) | (std::uint64_t(adapter.pci.device & 0x1F) << 3) |
           (adapter.pci.function & 0x7);
}

std::vector<std::uint8_t> ControllerIdentificationPage(const Adapter& adapter)
{
    std::vector<std::uint8_t> page = {0x0C, 0x83, 0x00, 12};
    // Code set 1 (binary), identifier type 3 (NAA), association 0, 8 bytes.
    const std::vector<std::uint8_t> designator = {0x01, 0x03, 0x00, 0x08};
    page.insert(page.end(), designator.begin(), designator.end());
    const auto wwid = Bytes::BigBytes(ControllerWorldWideId(adapter));
    page.insert(page.end(), wwid.begin(), wwid.end());
    return page;
}

} // namespace Sim
