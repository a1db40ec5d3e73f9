#pragma once
// A registry held in memory, for machines to answer Machine::GetRegistryKey.
// Paths are compared without regard to case; names keep the case they were
// given.
#include "platform/Machine.h"

#include <map>
#include <optional>
#include <string>

namespace win {

class RegistryTree {
public:
    // Creates the key and its parents.
    void AddKey(HKEY root, const std::string& path);
    // Creates the key when needed and sets one value (the default value has
    // the empty name).
    void SetValue(HKEY root, const std::string& path, const std::string& name, RegistryValue value);

    std::optional<RegistryKey> Find(HKEY root, const std::string& path) const;

private:
    struct Node {
        std::string name;
        std::map<std::string, std::string> children;  // upper-case name -> full key
        std::map<std::string, std::pair<std::string, RegistryValue>> values;  // upper-case name -> (name, value)
    };
    static std::string KeyOf(HKEY root, const std::string& path);

    std::map<std::string, Node> nodes_;  // upper-case full key -> node
};

} // namespace win
