/*
 * Lets SCSI and SMP commands run against a device made of plain fields. SCSI sends are recorded
 * and then answered from the script or the fallback, whereas SMP sends ignore the script and use
 * the smp fields.
 */
#pragma once
// A SCSI transport that answers from a script and records each CDB.
#include <cstdint>
#include <deque>
#include <vector>

#include "devicemodel/sysmod/ScsiCommand.h"
#include "devicemodel/sysmod/SMPCommand.h"
#include "devicemodel/sysmod/TransportInterfaces.h"
#include "devicemodel/sysmod/tests/ScriptedAnswer.h"

namespace SysModTest {

using ScsiAnswer = ScriptedAnswer;

struct SentScsi {
    std::vector<std::uint8_t> cdb;
    std::uint32_t direction;
    bool hasData;
    std::uint32_t dataLength;
    std::vector<std::uint8_t> dataOut;
    bool noCacheStore;
    bool bypassCache;
};

class FakeScsiDevice : public Interface::SysMod::SCSIDevice {
public:
    std::deque<ScsiAnswer> script;
    ScsiAnswer fallback;
    std::vector<SentScsi> sent;

    bool Send(Interface::SysMod::ScsiCommand& command) override {
        auto& request = command.Request();
        // The CDB is copied by its length, so later changes to the command do not alter the
        // record. The two cache flags come from the command, not from its request.
        sent.push_back({std::vector<std::uint8_t>(request.cdb, request.cdb + request.cdbLength),
                        request.direction, request.data != nullptr, request.dataLength,
                        DataOut(request), command.GetNoCacheStore(), command.GetBypassCache()});
        return ApplyAnswer(request, NextAnswer(script, fallback));
    }

    bool RescanBus() override { return true; }
    bool IsExpander() override { return false; }

    // SMP: the status the send path writes, and the answer.
    std::uint32_t smpStatus = 0;
    bool smpCarried = true;
    int smpSends = 0;
    bool SendSmp(Interface::SysMod::SMPCommand& command) override {
        ++smpSends;
        // The status is written even when smpCarried is false, so a test can combine the two
        // freely.
        command.GetRequest()->status = smpStatus;
        return smpCarried;
    }
};

// Lets tests list bytes as plain integers; values above 255 keep only their low byte.
inline std::vector<std::uint8_t> Bytes(std::initializer_list<int> values) {
    std::vector<std::uint8_t> out;
    for (int v : values)
        out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

} // namespace SysModTest
