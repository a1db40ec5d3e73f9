#pragma once
// The device nodes of the machine as one enumeration saw them, indexed so
// that the configuration manager's and SetupAPI's per-node calls cost O(1)
// instead of a walk (and a copy) of the whole list: by node, by instance
// identifier, by parent, by interface class and by setup class.
#include "platform/Machine.h"

#include <cstddef>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace win {

class DeviceNodeSnapshot {
public:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    explicit DeviceNodeSnapshot(std::vector<DeviceNode> nodes);

    // In the machine's order.
    const std::vector<DeviceNode>& Nodes() const { return nodes_; }
    // The first node of that number; null when there is none.
    const DeviceNode* Find(DEVINST devInst) const;
    // The nodes whose instance identifier equals `instanceId` ignoring case, in order.
    const std::vector<std::size_t>& WithInstanceId(const std::string& instanceId) const;
    // The first node without a parent; null when there is none.
    const DeviceNode* Root() const;
    // The first child of a node, and the node after one among its parent's
    // children, in the machine's order; null when there is none (a node
    // without a parent has no siblings).
    const DeviceNode* FirstChild(DEVINST devInst) const;
    const DeviceNode* NextSibling(DEVINST devInst) const;
    // The nodes with an interface of that class, and those of that setup
    // class, in order.
    const std::vector<std::size_t>& WithInterface(const GUID& interfaceClass) const;
    const std::vector<std::size_t>& OfSetupClass(const GUID& setupClass) const;
    // The nodes whose instance identifier starts with `enumerator` and a
    // backslash ("PCI" gives PCI\...), ignoring case, in order.
    const std::vector<std::size_t>& OfEnumerator(const std::string& enumerator) const;

private:
    struct GuidLess {
        bool operator()(const GUID& a, const GUID& b) const;
    };

    std::vector<DeviceNode> nodes_;
    std::unordered_map<DEVINST, std::size_t> byDevInst_;
    std::unordered_map<std::string, std::vector<std::size_t>> byInstanceId_;  // upper-cased keys
    std::unordered_map<std::string, std::vector<std::size_t>> byEnumerator_;  // upper-cased keys
    std::unordered_map<DEVINST, std::size_t> firstChild_;
    std::vector<std::size_t> nextSibling_;
    std::size_t root_ = kNone;
    std::map<GUID, std::vector<std::size_t>, GuidLess> byInterface_;
    std::map<GUID, std::vector<std::size_t>, GuidLess> bySetupClass_;
};

} // namespace win
