#pragma once
// One scripted answer of a fake controller or SCSI transport, and how it is
// written into the request the way a send path would.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <vector>

namespace SysModTest {

struct ScriptedAnswer {
    bool carried = true;  // what the entry point reports
    std::int32_t lowLevelStatus = 0;
    std::uint16_t commandStatus = 0;
    std::uint8_t scsiStatus = 0;
    std::vector<std::uint8_t> sense;
    std::vector<std::uint8_t> data;  // written at the start of a data-in buffer
};

// Takes the next answer of the script, or the fallback when it is empty.
inline ScriptedAnswer NextAnswer(std::deque<ScriptedAnswer>& script, const ScriptedAnswer& fallback) {
    if (script.empty())
        return fallback;
    ScriptedAnswer answer = script.front();
    script.pop_front();
    return answer;
}

// Writes statuses, sense and data into a BMIC or SCSI request; returns what
// the transport reports.
template <class Request>
bool ApplyAnswer(Request& request, const ScriptedAnswer& answer) {
    request.lowLevelStatus = answer.lowLevelStatus;
    request.commandStatus = answer.commandStatus;
    request.scsiStatus = answer.scsiStatus;
    const std::uint32_t senseBytes =
        std::min<std::uint32_t>(static_cast<std::uint32_t>(answer.sense.size()), request.senseLength);
    if (request.sense != nullptr && senseBytes != 0)
        std::memcpy(request.sense, answer.sense.data(), senseBytes);
    request.senseLength = senseBytes;
    if (request.data != nullptr && request.direction == 0) {
        const std::size_t n = std::min<std::size_t>(answer.data.size(), request.dataLength);
        if (n != 0)
            std::memcpy(request.data, answer.data.data(), n);
    }
    return answer.carried && request.scsiStatus == 0;
}

// The bytes a data-out request carries.
template <class Request>
std::vector<std::uint8_t> DataOut(const Request& request) {
    if (request.data == nullptr || request.direction != 2)
        return {};
    const auto* bytes = static_cast<const std::uint8_t*>(request.data);
    return std::vector<std::uint8_t>(bytes, bytes + request.dataLength);
}

} // namespace SysModTest
