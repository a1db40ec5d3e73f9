#pragma once
// The resource items an enclosure processor answers for its subcomponent
// memories (READ BUFFER of buffers 20h and 01h), and the description's
// "records" object of an enclosure processor.
#include "platform/sim/JsonFields.h"
#include "platform/sim/SepRecordsModel.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Sim {

// The memory's 256 bytes: identification items, a continuation item to
// offset 80h where the spare part number and the diagnostic record follow,
// end items after each part. A subcomponent without a record holds only an
// end item.
std::vector<std::uint8_t> SubcomponentMemory(const std::optional<SubcomponentRecord>& record);

void ReadSepRecords(const nlohmann::json& e, const std::string& p, SepRecords& records);
void WriteSepRecords(const SepRecords& records, nlohmann::json& e);

} // namespace Sim
