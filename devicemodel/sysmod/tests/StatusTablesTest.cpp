#include "devicemodel/sysmod/StatusTables.h"

#include <gtest/gtest.h>

#include <string>

#include "devicemodel/sysmod/ControllerCommand.h"
#include "devicemodel/sysmod/tests/FakeBmicDevice.h"

namespace {

using namespace Interface::SysMod;
using SysModTest::BmicAnswer;
using SysModTest::FakeBmicDevice;

class StatusTablesTest : public ::testing::Test {
protected:
    void SetUp() override { ResetStatusTables(); }
    void TearDown() override { ResetStatusTables(); }

    // The status text of a command whose send ended with this answer.
    static std::string TextFor(const BmicAnswer& answer) {
        FakeBmicDevice device;
        device.fallback = answer;
        NoTransferControllerCommand<ToggleActiveRomTrait> command(0);
        command.SetRetryLimit(0);
        command.SendWithRetry(&device);
        return command.GetStatusValue();
    }

    static BmicAnswer DeviceAnswer(std::uint16_t commandStatus, std::uint8_t scsiStatus,
                                   std::uint8_t key, std::uint8_t asc, std::uint8_t ascq) {
        BmicAnswer answer;
        answer.commandStatus = commandStatus;
        answer.scsiStatus = scsiStatus;
        answer.sense = SysModTest::Sense(key, asc, ascq);
        return answer;
    }

    static BmicAnswer LowLevel(std::int32_t status) {
        BmicAnswer answer;
        answer.carried = false;
        answer.lowLevelStatus = status;
        return answer;
    }
};

TEST_F(StatusTablesTest, SeedRows) {
    struct Case {
        std::uint16_t commandStatus;
        std::uint8_t scsiStatus, key, asc, ascq;
        const char* text;
        bool hasRow;
    };
    const Case cases[] = {
        {2, 2, 5, 0x20, 0, kStatusSuccessText, true},  // underrun, any sense
        {3, 8, 0, 0, 0, kStatusSuccessText, true},     // overrun
        {4, 2, 6, 0x29, 1, kStatusFailureText, true},  // invalid request, any sense
        {1, 2, 5, 0x20, 0, kStatusFailureText, false}, // no row: failure
        {0, 8, 0, 0, 0, kStatusFailureText, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextFor(DeviceAnswer(c.commandStatus, c.scsiStatus, c.key, c.asc, c.ascq)), c.text)
            << c.commandStatus << "/" << int(c.scsiStatus);
        EXPECT_EQ(FindSenseStatusValue(c.commandStatus, c.scsiStatus, c.key, c.asc, c.ascq) != nullptr,
                  c.hasRow)
            << c.commandStatus << "/" << int(c.scsiStatus);
    }
    EXPECT_STREQ(FindSenseStatusValue(0, 0, 0, 0, 0), kStatusSuccessText);
    EXPECT_STREQ(FindLowLevelStatusValue(0), kStatusSuccessText);
}

TEST_F(StatusTablesTest, LowLevelStatusUsesItsOwnTable) {
    EXPECT_EQ(TextFor(LowLevel(5)), kStatusCommunicationErrorText);
    static const char* const kBusy = "ATTR_VALUE_STATUS_BUSY";
    RegisterLowLevelStatusValue(170, kBusy);
    EXPECT_EQ(TextFor(LowLevel(170)), kBusy);
    EXPECT_EQ(TextFor(LowLevel(5)), kStatusCommunicationErrorText);
}

TEST_F(StatusTablesTest, RefusalBelowTheDeviceIsNeverSuccess) {
    BmicAnswer refused;
    refused.carried = false;
    EXPECT_EQ(TextFor(refused), kStatusCommunicationErrorText);
}

TEST_F(StatusTablesTest, WildcardsAndFirstMatch) {
    static const char* const kWriteProtected = "ATTR_VALUE_STATUS_WRITE_PROTECTED";
    static const char* const kInvalidField = "ATTR_VALUE_STATUS_INVALID_FIELD";
    static const char* const kAnyIllegal = "ATTR_VALUE_STATUS_ILLEGAL_REQUEST";
    const std::uint16_t any16 = kAnyCommandStatus;
    const std::uint8_t any = kAnyByte;
    const std::uint16_t one = 1;
    const std::uint8_t check = 2, illegal = 5, invalidField = 0x24, zero = 0, protect = 7, asc27 = 0x27;
    RegisterSenseStatusValue(one, check, illegal, invalidField, zero, kInvalidField);
    RegisterSenseStatusValue(any16, check, illegal, any, any, kAnyIllegal);
    RegisterSenseStatusValue(any16, any, protect, asc27, any, kWriteProtected);

    EXPECT_EQ(TextFor(DeviceAnswer(1, 2, 5, 0x24, 0)), kInvalidField);  // first of two matches
    EXPECT_EQ(TextFor(DeviceAnswer(9, 2, 5, 0x24, 0)), kAnyIllegal);    // command status differs
    EXPECT_EQ(TextFor(DeviceAnswer(1, 2, 5, 0x24, 1)), kAnyIllegal);    // ASCQ differs
    EXPECT_EQ(TextFor(DeviceAnswer(1, 8, 5, 0x24, 0)), kStatusFailureText);  // SCSI status differs
    EXPECT_EQ(TextFor(DeviceAnswer(1, 2, 7, 0x27, 3)), kWriteProtected);
}

TEST_F(StatusTablesTest, RegisteringAKeyAgainMovesItToTheEnd) {
    static const char* const kFirst = "ATTR_VALUE_STATUS_FIRST";
    static const char* const kSecond = "ATTR_VALUE_STATUS_SECOND";
    static const char* const kWide = "ATTR_VALUE_STATUS_WIDE";
    const std::uint16_t one = 1, any16 = kAnyCommandStatus;
    const std::uint8_t check = 2, key = 3, asc = 0x11, zero = 0, any = kAnyByte;
    RegisterSenseStatusValue(one, check, key, asc, zero, kFirst);
    RegisterSenseStatusValue(any16, check, key, any, any, kWide);
    EXPECT_EQ(TextFor(DeviceAnswer(1, 2, 3, 0x11, 0)), kFirst);

    RegisterSenseStatusValue(one, check, key, asc, zero, kSecond);
    // One row for the key, now behind the wider row.
    EXPECT_EQ(TextFor(DeviceAnswer(1, 2, 3, 0x11, 0)), kWide);
    // A wildcard in a new row replaces only a row with that wildcard.
    RegisterSenseStatusValue(any16, check, key, any, any, kSecond);
    EXPECT_EQ(TextFor(DeviceAnswer(1, 2, 3, 0x11, 0)), kSecond);
    EXPECT_EQ(TextFor(DeviceAnswer(7, 2, 3, 0x12, 0)), kSecond);
}

TEST_F(StatusTablesTest, SeedRowCanBeReplaced) {
    static const char* const kInvalid = "ATTR_VALUE_STATUS_INVALID_REQUEST";
    const std::uint16_t four = 4;
    const std::uint8_t any = kAnyByte;
    RegisterSenseStatusValue(four, any, any, any, any, kInvalid);
    EXPECT_EQ(TextFor(DeviceAnswer(4, 2, 5, 0x20, 0)), kInvalid);
}

} // namespace
