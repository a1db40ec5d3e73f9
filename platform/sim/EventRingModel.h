#pragma once
// The controller's event log as it keeps it in the configuration area of
// each of its drives: a ring of 128 records and the ring index of the
// oldest one.
#include <array>
#include <cstdint>
#include <vector>

namespace Sim {

struct EventRingRecord {
    std::uint16_t classCode = 0;
    std::uint16_t subClassCode = 0;
    std::uint16_t detailCode = 0;
    std::array<std::uint32_t, 5> parameters{};
    std::uint16_t year = 0;
    std::uint8_t month = 0;
    std::uint8_t day = 0;
    std::uint32_t seconds = 0; // time of day
};

struct EventRing {
    std::uint16_t oldest = 0; // ring index of records[0]
    std::vector<EventRingRecord> records; // oldest first, at most 128
};

} // namespace Sim
