#pragma once
// A registry held in memory, for machines to answer Machine::GetRegistryKey.
// Paths are compared without regard to case; names keep the case they were
// given.
#include "platform/Machine.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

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

// Hands a value's bytes to a RegQueryValueEx caller: its type, and its
// bytes when `data` is given and `dataLength` says they fit (else
// ERROR_MORE_DATA with the size they need).
LSTATUS CopyRegistryValueOut(const std::vector<std::uint8_t>& bytes, DWORD valueType, LPDWORD type, LPBYTE data,
                             LPDWORD dataLength);

} // namespace win
