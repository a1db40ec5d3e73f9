#pragma once
// What a command changed in a structure a simulated controller stores: the
// offsets whose bytes differ, each with its new value.
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace SimTest {

inline std::map<std::size_t, int> ChangedBytes(const std::vector<std::uint8_t>& before,
                                               const std::vector<std::uint8_t>& after)
{
    std::map<std::size_t, int> changes;
    for (std::size_t i = 0; i < before.size() && i < after.size(); ++i)
        if (before[i] != after[i])
            changes[i] = after[i];
    return changes;
}

} // namespace SimTest
