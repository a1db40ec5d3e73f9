/*
 * Checks how the outcome of a sent command is written into an operation result. The fixture's
 * device answers from a script; the functions under test send the command to it, and on failure
 * they publish the raw status values and a status text. A command the device refused yields the
 * SCSI status and sense values, while one that was not carried yields the low-level status. The
 * text for a refusal is looked up in status tables shared by all tests, which is why they are
 * reset around each one.
 */
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"

#include <gtest/gtest.h>

#include <string>

#include "devicemodel/core/Device.h"
#include "devicemodel/core/OperationRegistry.h"
#include "devicemodel/core/OperationReturn.h"
#include "devicemodel/sysmod/ControllerCommand.h"
#include "devicemodel/sysmod/ScsiInquiryCommands.h"
#include "devicemodel/sysmod/StatusTables.h"
#include "devicemodel/sysmod/tests/FakeBmicDevice.h"
#include "devicemodel/sysmod/tests/FakeScsiDevice.h"

namespace {

using namespace Interface::SysMod;
using SysModTest::BmicAnswer;

// A device that carries both transports, as a controller does.
class TestController : public Core::DeviceComposite,
                       public Core::DeviceOperationRegistry<TestController>,
                       public SysModTest::FakeBmicDevice,
                       public SysModTest::FakeScsiDevice {
public:
    std::string BuildUniqueId() override { return "TC"; }
    // The copy takes along its own script and record of sends, so later sends through it do not
    // show up in the original.
    Core::DevicePtr Clone() const override { return Core::DevicePtr(new TestController(*this)); }
    Core::OperationReturn AcceptOperation(Core::VisitorDevice&) override { return {}; }
};

// A device without transports.
class TestRoot : public Core::DeviceComposite, public Core::DeviceOperationRegistry<TestRoot> {
public:
    std::string BuildUniqueId() override { return "R"; }
    Core::DevicePtr Clone() const override { return Core::DevicePtr(new TestRoot(*this)); }
    Core::OperationReturn AcceptOperation(Core::VisitorDevice&) override { return {}; }
};

class ExecuteAndReportFailureTest : public ::testing::Test {
protected:
    // Rows registered by a test live outside the fixture. Resetting both before and after keeps
    // them from changing the text another test expects.
    void SetUp() override { ResetStatusTables(); }
    void TearDown() override { ResetStatusTables(); }

    static BmicAnswer DeviceAnswer(std::uint16_t commandStatus, std::uint8_t scsiStatus, std::uint8_t key,
                                   std::uint8_t asc, std::uint8_t ascq) {
        BmicAnswer answer;
        answer.commandStatus = commandStatus;
        answer.scsiStatus = scsiStatus;
        answer.sense = SysModTest::Sense(key, asc, ascq);
        return answer;
    }

    // The members from here on all refer to one object: two owning pointers and three references.
    // controllerPtr must come first, since the others are initialised from it. Scripting through
    // bmic or scsi thus affects what is sent through device.
    Common::shared_ptr<TestController> controllerPtr{new TestController};
    TestController& controller = *controllerPtr;
    Core::DevicePtr device{controllerPtr};
    SysModTest::FakeBmicDevice& bmic = controller;
    SysModTest::FakeScsiDevice& scsi = controller;
};

// The order matches the arguments of DeviceAnswer, so that a test can compare the names with a
// parallel list of values.
const char* const kSenseNames[] = {"ATTR_NAME_SCSI_COMMAND_STATUS", "ATTR_NAME_SCSI_STATUS",
                                   "ATTR_NAME_SCSI_SENSE_KEY", "ATTR_NAME_SCSI_ASC",
                                   "ATTR_NAME_SCSI_ASCQ"};

TEST_F(ExecuteAndReportFailureTest, SuccessLeavesTheResultAlone) {
    Core::OperationReturn result;
    NoTransferControllerCommand<ToggleActiveRomTrait> command(0);
    EXPECT_TRUE(ExecuteBmicAndReportFailure(command, device, result));
    EXPECT_TRUE(result.IsSuccess());
    EXPECT_FALSE(result.HasAttribute("ATTR_NAME_SCSI_STATUS"));
    EXPECT_EQ(bmic.sent.size(), 1u);
}

// With a failure already in the result, the call returns true without sending and keeps the
// earlier status. A true return alone therefore does not prove that the command ran; the result
// has to be looked at too.
TEST_F(ExecuteAndReportFailureTest, AFailedResultSendsNothing) {
    Core::OperationReturn result("ATTR_VALUE_STATUS_FAILURE");
    NoTransferControllerCommand<ToggleActiveRomTrait> command(0);
    EXPECT_TRUE(ExecuteBmicAndReportFailure(command, device, result));
    EXPECT_TRUE(bmic.sent.empty());
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_FAILURE");
    EXPECT_FALSE(result.HasAttribute("ATTR_NAME_LOW_LEVEL_STATUS"));
}

TEST_F(ExecuteAndReportFailureTest, DeviceRefusalPublishesTheSenseFields) {
    bmic.fallback = DeviceAnswer(1, 2, 5, 0x20, 0);
    Core::OperationReturn result;
    NoTransferControllerCommand<ToggleActiveRomTrait> command(0);
    EXPECT_FALSE(ExecuteBmicAndReportFailure(command, device, result));
    // Values are published as decimal text, so ASC 0x20 appears as 32.
    const char* const expected[] = {"1", "2", "5", "32", "0"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(result.GetValueFor(kSenseNames[i]), expected[i]) << kSenseNames[i];
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), kStatusFailureText);
    EXPECT_FALSE(result.HasAttribute("ATTR_NAME_LOW_LEVEL_STATUS"));
}

TEST_F(ExecuteAndReportFailureTest, DriverFailurePublishesTheLowLevelStatusOnly) {
    BmicAnswer driver;
    // Not carried means that the device gave no answer. The sense fields must then be absent
    // rather than zero, so nobody takes them for real values.
    driver.carried = false;
    driver.lowLevelStatus = 5;
    bmic.fallback = driver;
    Core::OperationReturn result;
    NoTransferControllerCommand<ToggleActiveRomTrait> command(0);
    EXPECT_FALSE(ExecuteBmicAndReportFailure(command, device, result));
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_LOW_LEVEL_STATUS"), "5");
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), kStatusCommunicationErrorText);
    for (const char* name : kSenseNames)
        EXPECT_FALSE(result.HasAttribute(name)) << name;

    // A negative driver status is written signed.
    driver.lowLevelStatus = -7;
    // The fallback holds a copy, so changing driver has no effect until it is assigned again.
    bmic.fallback = driver;
    Core::OperationReturn negative;
    EXPECT_FALSE(ExecuteBmicAndReportFailure(command, device, negative));
    EXPECT_EQ(negative.GetValueFor("ATTR_NAME_LOW_LEVEL_STATUS"), "-7");
}

// With every status at 0, only the carried flag tells this from a success. It must still count as
// a communication error, with the low-level status published as "0".
TEST_F(ExecuteAndReportFailureTest, SendThatNeverReachedTheDeviceIsNotSuccess) {
    BmicAnswer refused;
    refused.carried = false;  // every status left at 0
    bmic.fallback = refused;
    Core::OperationReturn result;
    NoTransferControllerCommand<ToggleActiveRomTrait> command(0);
    EXPECT_FALSE(ExecuteBmicAndReportFailure(command, device, result));
    EXPECT_FALSE(result.IsSuccess());
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), kStatusCommunicationErrorText);
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_LOW_LEVEL_STATUS"), "0");

    // The same for a device that carries no controller transport.
    Core::DevicePtr root(new TestRoot);
    Core::OperationReturn noTransport;
    EXPECT_FALSE(ExecuteBmicAndReportFailure(command, root, noTransport));
    EXPECT_EQ(noTransport.GetValueFor("ATTR_NAME_STATUS"), kStatusCommunicationErrorText);
}

TEST_F(ExecuteAndReportFailureTest, RegisteredRowsDecideTheText) {
    static const char* const kInvalidField = "ATTR_VALUE_STATUS_INVALID_FIELD_IN_CDB";
    const std::uint16_t any16 = kAnyCommandStatus;
    const std::uint8_t check = 2, illegal = 5, asc = 0x24, any = kAnyByte;
    // The any values act as wildcards: the row covers each command status and each ASCQ for status
    // 2, key 5 and ASC 0x24. The first answer below matches it and gets the new text.
    RegisterSenseStatusValue(any16, check, illegal, asc, any, kInvalidField);
    // Command status 4 keeps its seed row, which comes first.
    bmic.script = {DeviceAnswer(1, 2, 5, 0x24, 0), DeviceAnswer(4, 2, 5, 0x24, 0)};
    Core::OperationReturn first, second;
    NoTransferControllerCommand<ToggleActiveRomTrait> command(0);
    // Here the transport is passed directly, where other tests pass the device pointer.
    EXPECT_FALSE(ExecuteBmicAndReportFailure(command, &bmic, first));
    EXPECT_FALSE(ExecuteBmicAndReportFailure(command, &bmic, second));
    EXPECT_EQ(first.GetValueFor("ATTR_NAME_STATUS"), kInvalidField);
    // The second answer fits the new row as well, but the table is searched in order and the
    // earlier row wins. Rows added later cannot override the ones already there.
    EXPECT_EQ(second.GetValueFor("ATTR_NAME_STATUS"), kStatusFailureText);

    // A row that maps a refusal to success leaves the result successful with
    // the raw values published.
    const std::uint16_t one = 1;
    const std::uint8_t recovered = 1, zero = 0;
    RegisterSenseStatusValue(one, check, recovered, zero, zero, kStatusSuccessText);
    bmic.script = {DeviceAnswer(1, 2, 1, 0, 0)};
    Core::OperationReturn third;
    // The device did report a check condition, yet the call returns true because the row's text is
    // the success text. The sense key stays published, so a caller can still see what happened.
    EXPECT_TRUE(ExecuteBmicAndReportFailure(command, device, third));
    EXPECT_TRUE(third.IsSuccess());
    EXPECT_EQ(third.GetValueFor("ATTR_NAME_SCSI_SENSE_KEY"), "1");
}

TEST_F(ExecuteAndReportFailureTest, ScsiFamilyTakesTheScsiTransport) {
    scsi.fallback.scsiStatus = 2;
    scsi.fallback.sense = SysModTest::Sense(5, 0x24, 0);
    std::uint8_t buffer[255];
    VPDPage80 page(buffer);
    Core::OperationReturn result;
    EXPECT_FALSE(ExecuteScsiAndReportFailure(page, device, result));
    EXPECT_EQ(scsi.sent.size(), 1u);
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_SCSI_STATUS"), "2");
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_SCSI_ASC"), "36");
    // The same sense values gave the invalid field text in the test above. That row is gone after
    // the reset, so the general failure text is used.
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), kStatusFailureText);
}

} // namespace
