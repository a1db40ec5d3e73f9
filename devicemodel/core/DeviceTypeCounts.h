#pragma once
// How many devices of each type a subtree holds, kept by every device for the
// subtree below it (itself included) as children come and go and types
// change. Searches by type skip a subtree that holds none of the type, and
// counts of a whole tree need no walk.
//
// Types are interned: a type text maps to one stable key for the life of the
// process, so a count is found by comparing keys, not texts.
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace Core {

// The interned key of a type text; null for the empty text. Never freed.
using DeviceTypeKey = const std::string_view*;

// The key of the text, made on first use.
DeviceTypeKey InternDeviceType(std::string_view type);

class DeviceTypeCounts {
public:
    // Devices of the type; 0 for a null key.
    std::uint32_t Count(DeviceTypeKey type) const;
    // Adds (or, when negative, takes away) devices of the type.
    void Add(DeviceTypeKey type, std::int64_t delta);
    // Adds or takes away every count of another subtree.
    void AddAll(const DeviceTypeCounts& other, int sign);

private:
    // Few types per subtree: a flat list beats a hash here.
    std::vector<std::pair<DeviceTypeKey, std::uint32_t>> counts_;
};

} // namespace Core
