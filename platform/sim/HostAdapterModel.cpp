#include "platform/sim/HostAdapterModel.h"

namespace Sim {

const SasLink* HostBusAdapter::LinkTo(SasNode node) const
{
    for (const auto& link : links) {
        if (link.target.kind == node.kind && link.target.index == node.index) {
            return &link;
        }
    }
    return nullptr;
}

std::uint64_t HostBusAdapter::NodeAddress(SasNode node) const
{
    switch (node.kind) {
    case SasNodeKind::Drive:
        return node.index < drives.size() ? drives[node.index].sasAddress : 0;
    case SasNodeKind::Expander:
        return node.index < expanders.size() ? expanders[node.index].sasAddress : 0;
    case SasNodeKind::Enclosure:
        return node.index < enclosures.size() ? enclosures[node.index].sasAddress : 0;
    case SasNodeKind::Tape:
        return node.index < tapes.size() ? tapes[node.index].sasAddress : 0;
    }
    return 0;
}

std::optional<SasNode> HostBusAdapter::FindNode(std::uint64_t sasAddress) const
{
    if (sasAddress == 0) {
        return std::nullopt;
    }
    for (const auto& link : links) {
        if (NodeAddress(link.target) == sasAddress) {
            return link.target;
        }
    }
    return std::nullopt;
}

} // namespace Sim
