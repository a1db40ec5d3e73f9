/*
 * Stands in for a controller so that command code can run without hardware. Each Send first stores
 * a snapshot of the request, then takes the next scripted answer, or the fallback, and applies it
 * to the same request. The helpers build such answers.
 */
#pragma once
// A controller transport that answers from a script and records what it was
// sent.
#include <cstdint>
#include <deque>
#include <map>
#include <vector>

#include "devicemodel/sysmod/BmicCommand.h"
#include "devicemodel/sysmod/TransportInterfaces.h"
#include "devicemodel/sysmod/tests/ScriptedAnswer.h"

namespace SysModTest {

using BmicAnswer = ScriptedAnswer;

// Fixed-format sense with a key, ASC and ASCQ.
inline std::vector<std::uint8_t> Sense(std::uint8_t key, std::uint8_t asc, std::uint8_t ascq = 0) {
    std::vector<std::uint8_t> sense(18, 0);
    sense[0] = 0x70;
    sense[2] = key;
    // The additional length counts the bytes after byte 7: 8 + 10 gives the 18 bytes allocated.
    sense[7] = 10;
    sense[12] = asc;
    sense[13] = ascq;
    return sense;
}

inline BmicAnswer CheckCondition(std::uint8_t key, std::uint8_t asc, std::uint8_t ascq = 0) {
    BmicAnswer answer;
    answer.commandStatus = 1;
    answer.scsiStatus = 2;
    answer.sense = Sense(key, asc, ascq);
    return answer;
}

// Holds copies of values, not the request's pointers, so tests can read it after the command and
// its buffers are gone.
struct SentBmic {
    std::uint8_t opcode;
    std::uint32_t direction;
    std::uint32_t target;
    std::uint16_t target16;
    bool hasData;
    std::uint32_t dataLength;
    std::uint32_t blockCount;
    std::uint32_t timeout;
    std::vector<std::uint8_t> dataOut;
};

class FakeBmicDevice : public Interface::SysMod::BMICDevice {
public:
    std::uint16_t maxLogical = 32;
    std::uint16_t maxPhysical = 128;
    std::map<std::uint8_t, std::uint32_t> transferSizes;
    std::deque<BmicAnswer> script;  // one answer per send, then `fallback`
    BmicAnswer fallback;
    std::vector<SentBmic> sent;

    std::uint16_t GetMaxLogicalDevices() override { return maxLogical; }
    std::uint16_t GetMaxPhysicalDevices() override { return maxPhysical; }
    // An opcode with no stored size reads as 0, and the lookup adds that entry to the map.
    std::uint32_t GetTransferSize(std::uint8_t opcode) override { return transferSizes[opcode]; }
    void SetTransferSize(std::uint8_t opcode, std::uint32_t size) override {
        transferSizes[opcode] = size;
    }

    bool Send(Interface::SysMod::BmicCommand& command) override {
        auto& request = command.Request();
        // Recorded before the answer is applied, because applying it may change the request.
        sent.push_back({request.opcode, request.direction, request.target, request.target16,
                        request.data != nullptr, request.dataLength, request.blockCount,
                        request.timeout, DataOut(request)});
        return ApplyAnswer(request, NextAnswer(script, fallback));
    }
};

// An answer whose data carries a little-endian 32-bit value at an offset.
inline BmicAnswer AnswerWithLength(std::uint32_t offset, std::uint32_t value) {
    BmicAnswer answer;
    // The data ends right after the value. A value of 0x0102 at offset 0 gives 02 01 00 00.
    answer.data.assign(offset + 4, 0);
    for (int i = 0; i < 4; ++i)
        answer.data[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
    return answer;
}

} // namespace SysModTest
