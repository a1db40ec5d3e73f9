#pragma once
// The SAS wiring behind a simulated host bus adapter, as its phys and the
// expanders' phys see it: what each phy is attached to. An expander's
// upstream port (towards the adapter) uses its highest phys that none of its
// own links use.
#include "platform/sim/MachineModel.h"

#include <cstdint>
#include <span>
#include <vector>

namespace Sim {

struct PhyPeer {
    std::uint8_t deviceType = 0;  // 0 none, 1 end device, 2 edge expander, 3 fanout expander
    std::uint8_t initiatorProtocols = 0;  // 0x02 SMP, 0x04 STP, 0x08 SSP
    std::uint8_t targetProtocols = 0;     // 0x01 SATA, 0x02 SMP, 0x04 STP, 0x08 SSP
    std::uint64_t sasAddress = 0;
    std::uint8_t phy = 0;       // the peer's phy
    std::uint8_t port = 0;      // the wide port this phy belongs to on its own side
    bool virtualPhy = false;
};

PhyPeer AdapterPhyPeer(const HostBusAdapter& hba, std::uint8_t phy);
PhyPeer ExpanderPhyPeer(const HostBusAdapter& hba, std::size_t expander, std::uint8_t phy);
std::vector<std::uint8_t> UpstreamPhys(const HostBusAdapter& hba, std::size_t expander);

struct SmpAnswer {
    bool delivered = false;  // an expander with that address answered
    std::vector<std::uint8_t> response;  // from the frame type on, without CRC
};

// An SMP request (from its frame type on) to the expander with this SAS
// address: REPORT GENERAL, REPORT MANUFACTURER INFORMATION and DISCOVER.
SmpAnswer AnswerSmp(const HostBusAdapter& hba, std::uint64_t sasAddress, std::span<const std::uint8_t> request,
                    bool failFunction);

} // namespace Sim
