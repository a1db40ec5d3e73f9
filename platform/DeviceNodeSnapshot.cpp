#include "platform/DeviceNodeSnapshot.h"

#include <cctype>
#include <cstring>

namespace win {

namespace {

std::string Upper(const std::string& text)
{
    std::string upper = text;
    for (char& c : upper) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return upper;
}

const std::vector<std::size_t>& NoNodes()
{
    static const std::vector<std::size_t> none;
    return none;
}

} // namespace

bool DeviceNodeSnapshot::GuidLess::operator()(const GUID& a, const GUID& b) const
{
    return std::memcmp(&a, &b, sizeof(GUID)) < 0;
}

DeviceNodeSnapshot::DeviceNodeSnapshot(std::vector<DeviceNode> nodes)
    : nodes_(std::move(nodes)), nextSibling_(nodes_.size(), kNone)
{
    std::unordered_map<DEVINST, std::size_t> lastChild;
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        const DeviceNode& node = nodes_[i];
        byDevInst_.emplace(node.devInst, i);
        const std::string id = Upper(node.instanceId);
        byInstanceId_[id].push_back(i);
        if (const std::size_t slash = id.find('\\'); slash != std::string::npos) {
            byEnumerator_[id.substr(0, slash)].push_back(i);
        }
        if (node.parent == 0) {
            if (root_ == kNone) {
                root_ = i;
            }
        } else if (auto last = lastChild.find(node.parent); last != lastChild.end()) {
            nextSibling_[last->second] = i;
            last->second = i;
        } else {
            firstChild_.emplace(node.parent, i);
            lastChild.emplace(node.parent, i);
        }
        for (const DeviceInterface& entry : node.interfaces) {
            std::vector<std::size_t>& list = byInterface_[entry.interfaceClass];
            if (list.empty() || list.back() != i) {
                list.push_back(i);
            }
        }
        bySetupClass_[node.setupClass].push_back(i);
    }
}

const DeviceNode* DeviceNodeSnapshot::Find(DEVINST devInst) const
{
    const auto found = byDevInst_.find(devInst);
    return found == byDevInst_.end() ? nullptr : &nodes_[found->second];
}

const std::vector<std::size_t>& DeviceNodeSnapshot::WithInstanceId(const std::string& instanceId) const
{
    const auto found = byInstanceId_.find(Upper(instanceId));
    return found == byInstanceId_.end() ? NoNodes() : found->second;
}

const std::vector<std::size_t>& DeviceNodeSnapshot::OfEnumerator(const std::string& enumerator) const
{
    const auto found = byEnumerator_.find(Upper(enumerator));
    return found == byEnumerator_.end() ? NoNodes() : found->second;
}

const DeviceNode* DeviceNodeSnapshot::Root() const
{
    return root_ == kNone ? nullptr : &nodes_[root_];
}

const DeviceNode* DeviceNodeSnapshot::FirstChild(DEVINST devInst) const
{
    const auto found = firstChild_.find(devInst);
    return found == firstChild_.end() ? nullptr : &nodes_[found->second];
}

const DeviceNode* DeviceNodeSnapshot::NextSibling(DEVINST devInst) const
{
    const auto found = byDevInst_.find(devInst);
    if (found == byDevInst_.end() || nodes_[found->second].parent == 0) {
        return nullptr;
    }
    const std::size_t next = nextSibling_[found->second];
    return next == kNone ? nullptr : &nodes_[next];
}

const std::vector<std::size_t>& DeviceNodeSnapshot::WithInterface(const GUID& interfaceClass) const
{
    const auto found = byInterface_.find(interfaceClass);
    return found == byInterface_.end() ? NoNodes() : found->second;
}

const std::vector<std::size_t>& DeviceNodeSnapshot::OfSetupClass(const GUID& setupClass) const
{
    const auto found = bySetupClass_.find(setupClass);
    return found == bySetupClass_.end() ? NoNodes() : found->second;
}

} // namespace win
