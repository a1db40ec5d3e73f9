#pragma once
// The description's "eventRing" of a controller, and its place in the
// drives' configuration areas: the count at 0x2020 and the oldest index at
// 0x2022 (16-bit each), then 128 records of 44 bytes from 0x2024, all
// big-endian. A record: class, subclass, detail (16-bit each), 2 spare
// bytes, five 32-bit parameters, year (16-bit), month, day, the time of
// day in seconds (32-bit), 8 spare bytes.
#include "platform/sim/MachineModel.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <span>
#include <string>

namespace Sim {

void ReadEventRing(const nlohmann::json& c, const std::string& path, ArrayController& controller);
void WriteEventRing(const ArrayController& controller, nlohmann::json& c);

// Writes the ring into an area image; nothing beyond the image's end.
void PutEventRing(const EventRing& ring, std::span<std::uint8_t> image);

} // namespace Sim
