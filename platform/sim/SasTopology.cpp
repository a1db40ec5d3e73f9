#include "platform/sim/SasTopology.h"

#include "platform/sim/ByteFields.h"

#include <algorithm>

namespace Sim {

namespace {

bool Has(const std::vector<std::uint8_t>& phys, std::uint8_t phy)
{
    return std::find(phys.begin(), phys.end(), phy) != phys.end();
}

std::size_t Position(const std::vector<std::uint8_t>& phys, std::uint8_t phy)
{
    return static_cast<std::size_t>(std::find(phys.begin(), phys.end(), phy) - phys.begin());
}

// A link's index among the links of its owner: the owner's wide-port number.
std::uint8_t PortOf(const HostBusAdapter& hba, const SasLink& link)
{
    std::uint8_t port = 0;
    for (const auto& other : hba.links) {
        if (&other == &link) {
            break;
        }
        if (other.expander == link.expander) {
            ++port;
        }
    }
    return port;
}

// The peer seen through a link from its owner's phy.
PhyPeer TargetPeer(const HostBusAdapter& hba, const SasLink& link, std::uint8_t phy)
{
    PhyPeer peer;
    peer.sasAddress = hba.NodeAddress(link.target);
    peer.port = PortOf(hba, link);
    peer.virtualPhy = link.virtualPhy;
    switch (link.target.kind) {
    case SasNodeKind::Drive:
        peer.deviceType = 1;
        peer.targetProtocols = hba.drives[link.target.index].sata ? 0x01 : 0x08;
        break;
    case SasNodeKind::Enclosure:
    case SasNodeKind::Tape:
        peer.deviceType = 1;
        peer.targetProtocols = 0x08;
        break;
    case SasNodeKind::Expander: {
        const Expander& x = hba.expanders[link.target.index];
        peer.deviceType = x.fanout ? 3 : 2;
        peer.initiatorProtocols = 0x02;
        peer.targetProtocols = 0x02;
        const auto upstream = UpstreamPhys(hba, link.target.index);
        const std::size_t k = Position(link.phys, phy);
        peer.phy = k < upstream.size() ? upstream[k] : 0;
        break;
    }
    }
    return peer;
}

constexpr std::uint16_t kRouteIndexes = 256;

// The enclosure an expander sits in is named as its enclosure processor
// names it; an expander without one behind it names itself.
std::uint64_t EnclosureLogicalIdentifier(const HostBusAdapter& hba, std::size_t expander)
{
    for (const auto& link : hba.links) {
        if (link.expander == expander && link.target.kind == SasNodeKind::Enclosure) {
            return hba.enclosures[link.target.index].sasAddress;
        }
    }
    return hba.expanders[expander].sasAddress;
}

std::vector<std::uint8_t> DiscoverResponse(const HostBusAdapter& hba, std::size_t expander, std::uint8_t phy)
{
    const Expander& x = hba.expanders[expander];
    const PhyPeer peer = ExpanderPhyPeer(hba, expander, phy);
    std::vector<std::uint8_t> r(96, 0);
    r[0] = 0x41;
    r[1] = 0x10;
    r[3] = static_cast<std::uint8_t>((r.size() - 4) / 4);
    r[9] = phy;
    r[12] = static_cast<std::uint8_t>(peer.deviceType << 4);
    r[13] = peer.deviceType != 0 ? 0x0A : 0x00;  // 6 Gbit/s, or unknown
    r[14] = peer.initiatorProtocols;
    r[15] = peer.targetProtocols;
    Bytes::PutBig(r, 16, 8, x.sasAddress);
    Bytes::PutBig(r, 24, 8, peer.sasAddress);
    r[32] = peer.phy;
    r[40] = 0x88;  // programmed and hardware minimum rates: 1.5 Gbit/s
    r[41] = 0xAA;  // maximum: 6 Gbit/s
    r[43] = peer.virtualPhy ? 0x80 : 0x00;
    // Routing: subtractive toward the adapter, table toward an expander
    // further down, direct to end devices.
    const auto upstream = UpstreamPhys(hba, expander);
    if (Has(upstream, phy)) {
        r[44] = 0x01;
    } else if (peer.deviceType == 2 || peer.deviceType == 3) {
        r[44] = 0x02;
    } else {
        r[44] = 0x00;
    }
    return r;
}

} // namespace

std::vector<std::uint8_t> UpstreamPhys(const HostBusAdapter& hba, std::size_t expander)
{
    const SasLink* up = hba.LinkTo({SasNodeKind::Expander, expander});
    const Expander& x = hba.expanders[expander];
    std::vector<std::uint8_t> used;
    for (const auto& link : hba.links) {
        if (link.expander == expander) {
            used.insert(used.end(), link.phys.begin(), link.phys.end());
        }
    }
    std::vector<std::uint8_t> phys;
    for (int p = x.phyCount - 1; p >= 0 && up != nullptr && phys.size() < up->phys.size(); --p) {
        if (!Has(used, static_cast<std::uint8_t>(p))) {
            phys.insert(phys.begin(), static_cast<std::uint8_t>(p));
        }
    }
    return phys;
}

PhyPeer AdapterPhyPeer(const HostBusAdapter& hba, std::uint8_t phy)
{
    for (const auto& link : hba.links) {
        if (!link.expander && Has(link.phys, phy)) {
            return TargetPeer(hba, link, phy);
        }
    }
    return {};
}

PhyPeer ExpanderPhyPeer(const HostBusAdapter& hba, std::size_t expander, std::uint8_t phy)
{
    for (const auto& link : hba.links) {
        if (link.expander == expander && Has(link.phys, phy)) {
            return TargetPeer(hba, link, phy);
        }
    }
    const SasLink* up = hba.LinkTo({SasNodeKind::Expander, expander});
    const auto upstream = UpstreamPhys(hba, expander);
    if (up == nullptr || !Has(upstream, phy)) {
        return {};
    }
    // The phy leads back to the adapter or to the parent expander.
    PhyPeer peer;
    const std::size_t k = Position(upstream, phy);
    peer.phy = k < up->phys.size() ? up->phys[k] : 0;
    peer.port = 0xFF;
    if (up->expander) {
        const Expander& parent = hba.expanders[*up->expander];
        peer.deviceType = parent.fanout ? 3 : 2;
        peer.initiatorProtocols = 0x02;
        peer.targetProtocols = 0x02;
        peer.sasAddress = parent.sasAddress;
    } else {
        peer.deviceType = 1;
        peer.initiatorProtocols = 0x0E;
        peer.sasAddress = hba.sasAddress;
    }
    return peer;
}

SmpAnswer AnswerSmp(const HostBusAdapter& hba, std::uint64_t sasAddress, std::span<const std::uint8_t> request,
                    bool failFunction)
{
    SmpAnswer answer;
    std::size_t expander = hba.expanders.size();
    for (std::size_t i = 0; i < hba.expanders.size(); ++i) {
        if (hba.expanders[i].sasAddress == sasAddress && hba.LinkTo({SasNodeKind::Expander, i}) != nullptr) {
            expander = i;
        }
    }
    if (expander == hba.expanders.size() || request.size() < 2 || request[0] != 0x40) {
        return answer;
    }
    answer.delivered = true;
    const Expander& x = hba.expanders[expander];
    const std::uint8_t function = request[1];
    std::vector<std::uint8_t> r;
    if (failFunction) {
        r = {0x41, function, 0x02, 0x00};  // SMP function failed
    } else if (function == 0x00) {
        r.assign(32, 0);
        r[0] = 0x41;
        r[3] = static_cast<std::uint8_t>((r.size() - 4) / 4);
        Bytes::PutBig(r, 4, 2, 1);  // expander change count
        // A self-configuring route table (not configured from outside) of
        // as many entries as a table-routed phy may need.
        Bytes::PutBig(r, 6, 2, kRouteIndexes);
        r[9] = x.phyCount;
        r[10] = 0x00;
        Bytes::PutBig(r, 12, 8, EnclosureLogicalIdentifier(hba, expander));
    } else if (function == 0x01) {
        r.assign(60, 0);
        r[0] = 0x41;
        r[1] = 0x01;
        r[3] = static_cast<std::uint8_t>((r.size() - 4) / 4);
        r[8] = 0x01;  // SAS-1.1 format: the component fields are valid
        Bytes::PutText(r, 12, 8, x.vendor);
        Bytes::PutText(r, 20, 16, x.productId);
        Bytes::PutText(r, 36, 4, x.revision);
    } else if (function == 0x10) {
        const std::uint8_t phy = request.size() > 9 ? request[9] : 0;
        if (phy >= x.phyCount) {
            r = {0x41, 0x10, 0x10, 0x00};  // phy does not exist
        } else {
            r = DiscoverResponse(hba, expander, phy);
        }
    } else {
        r = {0x41, function, 0x01, 0x00};  // unknown SMP function
    }
    answer.response = std::move(r);
    return answer;
}

} // namespace Sim
