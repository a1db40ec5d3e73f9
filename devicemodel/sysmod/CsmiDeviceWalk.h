#pragma once
// The walk behind a CSMI host bus adapter: each adapter phy leads to an end
// device (asked with INQUIRY over the SSP pass-through) or an expander
// (asked with SMP REPORT GENERAL and DISCOVER over the SMP pass-through,
// and walked in turn). A SAS address is recorded once, which also cuts
// expander loops.
#include <cstdint>
#include <map>

namespace Interface::SysMod {
struct IoControlContext;
struct DeviceNodeHandle;
} // namespace Interface::SysMod

namespace Core::SysMod {

// One device found behind a CSMI adapter.
struct CSMIPhysicalDeviceInfo {
    std::uint8_t typeCode = 0;  // 0x10 disk, 0x1D enclosure processor, 0x20/0x30 expander
    std::uint8_t phy = 0;       // the adapter phy through which it is reached
    std::uint8_t sasAddress[8] = {};
    std::uint8_t parentPhy = 0;  // the expander in front of it; zero when attached directly
    std::uint8_t parentSasAddress[8] = {};
    std::uint32_t phyIndex = 0;  // phy of the adapter or parent expander where it was found
};

} // namespace Core::SysMod

namespace Interface::SysMod {

// The type code under which the walk records an enclosure processor (the
// other codes are those of the phy information's identify blocks).
inline constexpr std::uint8_t kCsmiSesDevice = 0x1D;

// The attached side of a phy, as the walk hands it on.
struct CsmiAttachedDevice {
    std::uint8_t phy = 0;   // adapter phy
    std::uint8_t port = 0;  // adapter port
    std::uint8_t linkRate = 0;
    std::uint8_t deviceType = 0;
    std::uint8_t targetProtocols = 0;
    std::uint8_t sasAddress[8] = {};
};

// The expander in front of a device.
struct CsmiParent {
    std::uint8_t phy = 0;
    std::uint8_t sasAddress[8] = {};
};

// Keyed by the SAS address read as a little-endian 64-bit value.
using CsmiDeviceMap = std::map<std::uint64_t, Core::SysMod::CSMIPhysicalDeviceInfo>;

// Records an end device of type disk or enclosure processor (tapes and
// others are left out).
void RecordCsmiEndDevice(IoControlContext& context, const DeviceNodeHandle& node, const CsmiAttachedDevice& device,
                         const CsmiParent* parent, CsmiDeviceMap& devices, std::uint32_t index);
// Records an expander and, the first time it is met, walks its phys and the
// expanders behind them, at most 16 deep and 16,384 devices in all.
void RecordCsmiExpander(IoControlContext& context, const DeviceNodeHandle& node, const CsmiAttachedDevice& device,
                        const CsmiParent* parent, CsmiDeviceMap& devices, std::uint32_t index);

} // namespace Interface::SysMod
