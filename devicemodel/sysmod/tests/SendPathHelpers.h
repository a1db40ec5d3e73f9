#pragma once
// Requests and checks shared by the send-path tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "devicemodel/sysmod/CommandRequest.h"
#include "devicemodel/sysmod/tests/ScriptedMachine.h"

namespace SysModTest {

// The 28-byte miniport header of a recorded request.
inline void ExpectMiniportHeader(const std::vector<std::uint8_t>& sent, const std::string& signature,
                                 std::uint32_t timeout, std::uint32_t controlCode, std::uint32_t length) {
    EXPECT_EQ(Le(sent, 0, 4), 28u);
    EXPECT_EQ(Text(sent, 4, 8), signature);
    EXPECT_EQ(Le(sent, 12, 4), timeout);
    EXPECT_EQ(Le(sent, 16, 4), controlCode);
    EXPECT_EQ(Le(sent, 20, 4), 0u);
    EXPECT_EQ(Le(sent, 24, 4), length);
}

// A SCSI request block around the caller's CDB and buffers.
inline Interface::SysMod::Command::SCSIRequest ScsiRequest(std::uint32_t direction, const std::uint8_t* cdb,
                                                           std::uint8_t cdbLength, void* data = nullptr,
                                                           std::uint32_t dataLength = 0,
                                                           std::uint8_t* sense = nullptr,
                                                           std::uint32_t senseLength = 0) {
    Interface::SysMod::Command::SCSIRequest request{};
    request.direction = direction;
    request.cdb = cdb;
    request.cdbLength = cdbLength;
    request.data = data;
    request.dataLength = dataLength;
    request.sense = sense;
    request.senseLength = senseLength;
    return request;
}

} // namespace SysModTest
