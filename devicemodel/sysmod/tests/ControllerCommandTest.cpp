#include "devicemodel/sysmod/ControllerCommand.h"
#include "devicemodel/sysmod/LogicalDriveCommand.h"
#include "devicemodel/sysmod/MNPStatisticsCommands.h"

#include <gtest/gtest.h>

#include "common/Clock.h"
#include "devicemodel/sysmod/StatusTables.h"
#include "devicemodel/sysmod/tests/FakeBmicDevice.h"
#include "devicemodel/sysmod/tests/LogCapture.h"

namespace {

using namespace Interface::SysMod;
using SysModTest::AnswerWithLength;
using SysModTest::BmicAnswer;
using SysModTest::CheckCondition;
using SysModTest::FakeBmicDevice;

class ControllerCommandTest : public ::testing::Test {
protected:
    Common::FakeClock clock;
    Common::ScopedClock scopedClock{clock};
    FakeBmicDevice controller;
};

TEST_F(ControllerCommandTest, PermanentUnitAttentionIsSentLimitPlusOneTimes) {
    SysModTest::LogCapture log;
    controller.fallback = CheckCondition(6, 0x29);
    SenseControllerCommand<IdentifyControllerTrait> command(0);
    controller.transferSizes[0x11] = 512;

    EXPECT_FALSE(command.SendWithRetry(&controller));

    EXPECT_EQ(controller.sent.size(), 61u);
    EXPECT_EQ(log.Count("BMIC COMMAND RETRY"), 61);
    EXPECT_EQ(clock.SleepCalls(), 61u);
    EXPECT_EQ(clock.TotalSleptMilliseconds(), 61u * 2000u);
    EXPECT_TRUE(command.HasDeviceStatus());
    EXPECT_EQ(command.GetScsiStatus(), 2);
    EXPECT_EQ(command.GetSenseKey(), 6);
    EXPECT_EQ(command.GetASC(), 0x29);
}

TEST_F(ControllerCommandTest, RetryLimitZeroSendsOnceWithoutPause) {
    SysModTest::LogCapture log;
    controller.fallback = CheckCondition(6, 0x29);
    NoTransferControllerCommand<SoftResetControllerTrait> command(0);
    command.SetRetryLimit(0);

    EXPECT_FALSE(command.SendWithRetry(&controller));

    EXPECT_EQ(controller.sent.size(), 1u);
    EXPECT_EQ(log.Count("BMIC COMMAND RETRY"), 0);
    EXPECT_EQ(clock.SleepCalls(), 0u);
}

TEST_F(ControllerCommandTest, OnlyTransientSenseClassesAreRetried) {
    struct Case {
        std::uint8_t key, asc;
        bool retried;
    };
    const Case cases[] = {
        {6, 0x29, true},  {6, 0x00, true},  {2, 0x04, true},  {5, 0x04, true},
        {5, 0x24, false}, {2, 0x3A, false}, {3, 0x04, false}, {4, 0x04, false},
    };
    for (const Case& c : cases) {
        FakeBmicDevice device;
        device.script = {CheckCondition(c.key, c.asc), BmicAnswer{}};
        NoTransferControllerCommand<PauseBackgroundActivityTrait> command(0);
        const bool ok = command.SendWithRetry(&device);
        EXPECT_EQ(device.sent.size(), c.retried ? 2u : 1u) << int(c.key) << "/" << int(c.asc);
        EXPECT_EQ(ok, c.retried) << int(c.key) << "/" << int(c.asc);
    }
}

TEST_F(ControllerCommandTest, RetryNeedsCheckConditionStatus) {
    // Sense bytes that would call for a retry, but a busy status, not 2.
    BmicAnswer busy = CheckCondition(6, 0x29);
    busy.scsiStatus = 8;
    controller.script = {busy, BmicAnswer{}};
    NoTransferControllerCommand<PauseBackgroundActivityTrait> command(0);
    EXPECT_FALSE(command.SendWithRetry(&controller));
    EXPECT_EQ(controller.sent.size(), 1u);
}

TEST_F(ControllerCommandTest, ProbeGrowsTheBufferToTheAnsweredLength) {
    controller.script = {AnswerWithLength(196, 2048), BmicAnswer{}};
    SenseControllerCommand<IdentifyControllerTrait> command(0);

    EXPECT_TRUE(command.SendWithRetry(&controller));

    ASSERT_EQ(controller.sent.size(), 2u);
    EXPECT_EQ(controller.sent[0].dataLength, 512u);
    EXPECT_EQ(controller.sent[1].dataLength, 2048u);
    EXPECT_EQ(command.Data().Size(), 2048u);
    EXPECT_EQ(controller.transferSizes[0x11], 2048u);

    // The size is learnt once: the next command goes out at 2048 at once.
    SenseControllerCommand<IdentifyControllerTrait> again(0);
    EXPECT_TRUE(again.SendWithRetry(&controller));
    ASSERT_EQ(controller.sent.size(), 3u);
    EXPECT_EQ(controller.sent[2].dataLength, 2048u);
}

TEST_F(ControllerCommandTest, ProbeAnswerWithinTheStructureIsTheResult) {
    for (std::uint32_t length : {0u, 300u, 512u}) {
        FakeBmicDevice device;
        device.script = {AnswerWithLength(196, length)};
        SenseControllerCommand<IdentifyControllerTrait> command(0);
        EXPECT_TRUE(command.SendWithRetry(&device));
        EXPECT_EQ(device.sent.size(), 1u) << length;
        EXPECT_EQ(command.Data().Size(), 512u);
        EXPECT_EQ(device.transferSizes[0x11], length == 0 ? 512u : length);
    }
}

TEST_F(ControllerCommandTest, FailedProbeIsTheAttemptAndKeepsTheTraitSize) {
    controller.script = {CheckCondition(5, 0x24)};
    SenseControllerCommand<IdentifyControllerTrait> command(0);
    EXPECT_FALSE(command.SendWithRetry(&controller));
    EXPECT_EQ(controller.sent.size(), 1u);
    EXPECT_EQ(controller.transferSizes[0x11], 512u);
    EXPECT_EQ(command.Data().Size(), 512u);
}

TEST_F(ControllerCommandTest, AbsurdProbeLengthIsNotBelieved) {
    controller.script = {AnswerWithLength(196, 0xFFFFFFF0u)};
    SenseControllerCommand<IdentifyControllerTrait> command(0);
    EXPECT_TRUE(command.SendWithRetry(&controller));
    EXPECT_EQ(controller.sent.size(), 1u);
    EXPECT_EQ(command.Data().Size(), 512u);
}

TEST_F(ControllerCommandTest, RememberedSizeDecidesTheBuffer) {
    controller.transferSizes[0x64] = 4096;
    SenseControllerCommand<SenseControllerParametersTrait> larger(0);
    EXPECT_TRUE(larger.SendWithRetry(&controller));
    controller.transferSizes[0x64] = 100;
    SenseControllerCommand<SenseControllerParametersTrait> smaller(0);
    EXPECT_TRUE(smaller.SendWithRetry(&controller));

    ASSERT_EQ(controller.sent.size(), 2u);
    EXPECT_EQ(controller.sent[0].dataLength, 4096u);
    EXPECT_EQ(controller.sent[1].dataLength, 512u);
}

TEST_F(ControllerCommandTest, LogicalDriveProbeOnlyBeyondDirectMapLimits) {
    SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> small(3);
    controller.fallback = AnswerWithLength(256, 4096);
    EXPECT_TRUE(small.SendWithRetry(&controller));
    ASSERT_EQ(controller.sent.size(), 1u);
    EXPECT_EQ(controller.sent[0].dataLength, 1024u);
    EXPECT_EQ(controller.transferSizes[0x50], 1024u);

    FakeBmicDevice big;
    big.maxLogical = 64;
    big.fallback = AnswerWithLength(256, 4096);
    SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> large(3);
    EXPECT_TRUE(large.SendWithRetry(&big));
    ASSERT_EQ(big.sent.size(), 2u);
    EXPECT_EQ(big.sent[0].dataLength, 1024u);
    EXPECT_EQ(big.sent[1].dataLength, 4096u);

    // After a probe the logical-drive form always sends again.
    FakeBmicDevice bigSmallAnswer;
    bigSmallAnswer.maxPhysical = 256;
    bigSmallAnswer.fallback = AnswerWithLength(256, 1024);
    SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> same(3);
    EXPECT_TRUE(same.SendWithRetry(&bigSmallAnswer));
    EXPECT_EQ(bigSmallAnswer.sent.size(), 2u);
}

TEST_F(ControllerCommandTest, LogicalDriveProbeIsLearntOnceAndZeroKeepsTheStructureSize) {
    FakeBmicDevice wide;
    wide.maxLogical = 64;
    wide.script = {AnswerWithLength(256, 2048), BmicAnswer{}, BmicAnswer{}};
    SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> first(1);
    EXPECT_TRUE(first.SendWithRetry(&wide));
    SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> second(2);
    EXPECT_TRUE(second.SendWithRetry(&wide));
    ASSERT_EQ(wide.sent.size(), 3u) << "probe and send, then one send";
    EXPECT_EQ(wide.sent[1].dataLength, 2048u);
    EXPECT_EQ(wide.sent[2].dataLength, 2048u);
    EXPECT_EQ(second.Data().Size(), 2048u);

    FakeBmicDevice silent;
    silent.maxLogical = 64;
    silent.fallback = AnswerWithLength(256, 0);
    SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> unknown(1);
    EXPECT_TRUE(unknown.SendWithRetry(&silent));
    EXPECT_EQ(silent.transferSizes[0x50], 1024u);
    EXPECT_EQ(unknown.Data().Size(), 1024u);
}

TEST_F(ControllerCommandTest, RequestFieldsOfEachForm) {
    ControllerStructure<512> parameters{};
    parameters.bytes[0] = 0xAB;
    SetControllerCommand<SetControllerParametersTrait> set(parameters, 0x11223344, 7);
    EXPECT_TRUE(set.SendWithRetry(&controller));
    SensePhysicalDriveCommand<IdentifyPhysicalDriveTrait, 1> drive(0x0102);
    EXPECT_TRUE(drive.SendWithRetry(&controller));
    NoTransferLogicalDriveCommand<BypassVolumeStateTrait> bypass(0x0203);
    EXPECT_TRUE(bypass.SendWithRetry(&controller));
    SetPhysicalDriveCommand<SetDeferredUpdateStatusTrait, 0> deferred(ControllerStructure<4>{}, 5);
    deferred.SetTimeout(30u);
    EXPECT_TRUE(deferred.SendWithRetry(&controller));

    ASSERT_EQ(controller.sent.size(), 4u);
    const auto& s = controller.sent;
    EXPECT_EQ(s[0].opcode, 0x63);
    EXPECT_EQ(s[0].direction, 2u);
    EXPECT_EQ(s[0].target, 0x11223344u);
    EXPECT_EQ(s[0].target16, 0);
    EXPECT_EQ(s[0].blockCount, 7u);
    EXPECT_EQ(s[0].dataLength, 512u);
    ASSERT_EQ(s[0].dataOut.size(), 512u);
    EXPECT_EQ(s[0].dataOut[0], 0xAB);

    EXPECT_EQ(s[1].opcode, 0x15);
    EXPECT_EQ(s[1].direction, 0u);
    EXPECT_EQ(s[1].target, 0x02000000u);
    EXPECT_EQ(s[1].target16, 0x0100);  // extension byte 1 in the high byte
    EXPECT_EQ(s[1].dataLength, 2560u);

    EXPECT_EQ(s[2].opcode, 0x52);
    EXPECT_EQ(s[2].direction, 5u);
    EXPECT_EQ(s[2].target, 0u);
    EXPECT_EQ(s[2].target16, 0x0203);
    EXPECT_FALSE(s[2].hasData);
    EXPECT_EQ(s[2].dataLength, 0u);

    EXPECT_EQ(s[3].opcode, 0x37);
    EXPECT_EQ(s[3].direction, 2u);
    EXPECT_EQ(s[3].target, 0x05000000u);
    EXPECT_EQ(s[3].dataLength, 4u);
    EXPECT_EQ(s[3].timeout, 30u);
}

TEST_F(ControllerCommandTest, StatisticsTargetCarriesDriveAndSelector) {
    // Drive 0x0123: its low byte on top, the selector's low byte next, its
    // high byte below that; the high drive byte in the extension.
    SenseMNPStatistics statistics(0x0123, kMNPSinceReset);
    EXPECT_TRUE(statistics.SendWithRetry(&controller));
    statistics.SetSelector(0x0801);
    EXPECT_TRUE(statistics.SendWithRetry(&controller));
    ASSERT_EQ(controller.sent.size(), 2u);
    EXPECT_EQ(controller.sent[0].opcode, 0xA0);
    EXPECT_EQ(controller.sent[0].direction, 0u);
    EXPECT_EQ(controller.sent[0].target, 0x23010200u);
    EXPECT_EQ(controller.sent[0].target16, 0x0100);
    EXPECT_EQ(controller.sent[0].dataLength, 512u);
    EXPECT_EQ(controller.sent[1].target, 0x23010800u);
    EXPECT_EQ(MNPStatisticsTarget(0x0123, 0x1000), 0x23001000u);
}

TEST_F(ControllerCommandTest, DataConstructorTakesTheTraitDirection) {
    ControllerCommand<NotifyOnEventTrait> in(ControllerStructure<512>{}, 0x18001, 0, 0);
    ControllerCommand<SetEncryptionModeTrait> out(ControllerStructure<512>{}, 13, 0, 0);
    EXPECT_EQ(in.GetDirection(), 0u);
    EXPECT_EQ(out.GetDirection(), 2u);
}

TEST_F(ControllerCommandTest, OutcomeOfTheStatusPair) {
    struct Case {
        BmicAnswer answer;
        bool result;
        bool deviceStatus;
    };
    BmicAnswer underrun;
    underrun.commandStatus = 2;
    underrun.scsiStatus = 2;
    BmicAnswer overrun;
    overrun.commandStatus = 3;
    BmicAnswer scsiOnly;
    scsiOnly.scsiStatus = 8;
    BmicAnswer driver;
    driver.lowLevelStatus = 31;
    driver.carried = false;
    BmicAnswer refused;  // nothing answered and nothing recorded
    refused.carried = false;
    const Case cases[] = {
        {BmicAnswer{}, true, true}, {underrun, true, true}, {overrun, true, true},
        {scsiOnly, false, true},    {driver, false, false}, {refused, false, false},
    };
    for (const Case& c : cases) {
        FakeBmicDevice device;
        device.fallback = c.answer;
        NoTransferControllerCommand<ToggleActiveRomTrait> command(0);
        command.SetRetryLimit(0);
        EXPECT_EQ(command.SendWithRetry(&device), c.result);
        EXPECT_EQ(command.HasDeviceStatus(), c.deviceStatus);
    }
}

TEST_F(ControllerCommandTest, ShortSenseLeavesSenseFieldsZero) {
    for (std::size_t length : {0u, 1u}) {
        BmicAnswer answer = CheckCondition(3, 0x11, 0x04);
        answer.sense.resize(length);
        controller.fallback = answer;
        NoTransferControllerCommand<ToggleActiveRomTrait> command(0);
        EXPECT_FALSE(command.SendWithRetry(&controller));
        EXPECT_EQ(command.GetCommandStatus(), 1);
        EXPECT_EQ(command.GetScsiStatus(), 2);
        EXPECT_EQ(command.GetSenseKey(), 0);
        EXPECT_EQ(command.GetASC(), 0);
        EXPECT_EQ(command.GetASCQ(), 0);
    }
}

TEST_F(ControllerCommandTest, NoTransportIsACommunicationFailure) {
    SenseControllerCommand<IdentifyControllerTrait> command(0);
    EXPECT_FALSE(command.SendWithRetry(nullptr));
    EXPECT_FALSE(command.HasDeviceStatus());
    EXPECT_EQ(command.GetStatusValue(), kStatusCommunicationErrorText);
}

TEST_F(ControllerCommandTest, FreshCommandHasAZeroRequest) {
    NoTransferControllerCommand<FlashControllerFirmwareTrait> command(0);
    const auto* block = command.GetRequest();
    for (std::uint8_t byte : block->bytes)
        EXPECT_EQ(byte, 0);
    EXPECT_FALSE(command.GetNoCacheStore());
    EXPECT_FALSE(command.GetBypassCache());
    EXPECT_EQ(command.GetTimeout(), 0u);
    EXPECT_EQ(command.GetRetryLimit(), 60);
}

} // namespace
