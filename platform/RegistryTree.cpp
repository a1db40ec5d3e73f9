#include "platform/RegistryTree.h"

#include "common/TextConversion.h"
#include "platform/WinErrors.h"

#include <algorithm>
#include <cstdint>

namespace win {

namespace {

// Splits "A\B\\C" into its non-empty parts.
std::vector<std::string> SplitPath(const std::string& path)
{
    std::vector<std::string> parts;
    std::string part;
    for (char c : path) {
        if (c == '\\') {
            if (!part.empty()) {
                parts.push_back(part);
            }
            part.clear();
        } else {
            part.push_back(c);
        }
    }
    if (!part.empty()) {
        parts.push_back(part);
    }
    return parts;
}

} // namespace

std::string RegistryTree::KeyOf(HKEY root, const std::string& path)
{
    std::string key = std::to_string(reinterpret_cast<std::uintptr_t>(root));
    for (const auto& part : SplitPath(path)) {
        // Two appends: GCC 12 reports a false -Wrestrict on "text" + std::string.
        key += '\\';
        key += Common::ToUpper(part);
    }
    return key;
}

void RegistryTree::AddKey(HKEY root, const std::string& path)
{
    std::string key = std::to_string(reinterpret_cast<std::uintptr_t>(root));
    nodes_[key];
    for (const auto& part : SplitPath(path)) {
        const std::string child = key + "\\" + Common::ToUpper(part);
        nodes_[key].children.emplace(Common::ToUpper(part), child);
        Node& node = nodes_[child];
        if (node.name.empty()) {
            node.name = part;
        }
        key = child;
    }
}

void RegistryTree::SetValue(HKEY root, const std::string& path, const std::string& name, RegistryValue value)
{
    AddKey(root, path);
    nodes_[KeyOf(root, path)].values[Common::ToUpper(name)] = {name, std::move(value)};
}

std::optional<RegistryKey> RegistryTree::Find(HKEY root, const std::string& path) const
{
    auto it = nodes_.find(KeyOf(root, path));
    if (it == nodes_.end()) {
        return std::nullopt;
    }
    RegistryKey key;
    for (const auto& [upper, child] : it->second.children) {
        key.subKeys.push_back(nodes_.at(child).name);
    }
    for (const auto& [upper, entry] : it->second.values) {
        key.values.emplace(entry.first, entry.second);
    }
    return key;
}

LSTATUS CopyRegistryValueOut(const std::vector<std::uint8_t>& bytes, DWORD valueType, LPDWORD type, LPBYTE data,
                             LPDWORD dataLength)
{
    if (type != nullptr) {
        *type = valueType;
    }
    if (data != nullptr) {
        if (dataLength == nullptr) {
            return static_cast<LSTATUS>(ERROR_INVALID_PARAMETER);
        }
        if (*dataLength < bytes.size()) {
            *dataLength = static_cast<DWORD>(bytes.size());
            return static_cast<LSTATUS>(ERROR_MORE_DATA);
        }
        std::copy(bytes.begin(), bytes.end(), data);
    }
    if (dataLength != nullptr) {
        *dataLength = static_cast<DWORD>(bytes.size());
    }
    return static_cast<LSTATUS>(ERROR_SUCCESS);
}

} // namespace win
