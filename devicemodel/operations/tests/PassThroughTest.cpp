// One raw command through a device's transport: what the arguments must
// hold, and what comes back into the caller's record on success and failure.
#include "devicemodel/operations/tests/MaintenanceMachine.h"
#include "devicemodel/schema/Expander.h"
#include "devicemodel/structures/StructureFieldAccess.h"
#include "devicemodel/sysmod/ATACommand.h"
#include "devicemodel/sysmod/BmicCommand.h"
#include "devicemodel/sysmod/SMPCommand.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace Operations::Test {
namespace {

namespace Command = Interface::SysMod::Command;
using PassThroughArguments = std::vector<std::pair<std::string, Core::AttributeValue>>;

class PassThrough : public MaintenanceMachine {
protected:
    // A controller-command record with its own data and sense buffers.
    Command::BMICRequest BmicRecord(std::uint8_t opcode, Command::Direction direction)
    {
        Command::BMICRequest record{};
        record.direction = direction;
        record.timeout = 30;
        record.opcode = opcode;
        record.data = data_.data();
        record.dataLength = static_cast<std::uint32_t>(data_.size());
        record.sense = sense_;
        record.senseLength = sizeof sense_;
        return record;
    }

    std::vector<std::uint8_t> data_ = std::vector<std::uint8_t>(512, 0);
    std::uint8_t sense_[32] = {};
};

TEST_F(PassThrough, ArgumentsThatHoldNoUsableObjectSendNothing)
{
    Command::BMICRequest shortSense = BmicRecord(0x64, Command::kDirectionIn);
    shortSense.senseLength = 16;
    Command::BMICRequest noData = BmicRecord(0x64, Command::kDirectionIn);
    noData.data = nullptr;
    Command::SCSIRequest noCdb{};
    noCdb.sense = sense_;
    noCdb.senseLength = sizeof sense_;
    Command::ATARequest noAnswerBuffer{};
    noAnswerBuffer.answerLength = 32;
    Interface::SysMod::BmicCommand wrongKind;
    const Command::BMICRequest* nullRecord = nullptr;

    struct Case {
        const char* what;
        std::function<Core::DeviceOperation*()> make;
        PassThroughArguments arguments;
        const char* status;
        const char* argument; // "" for none
        bool onDrive;
    };
    const Case cases[] = {
        {"no BMIC argument", [] { return new WriteBMICCommand; }, {}, "ATTR_VALUE_STATUS_ARGUMENT_INVALID",
         "ATTR_NAME_BMIC_COMMAND", false},
        {"a text is no command", [] { return new WriteBMICCommand; },
         {{"ATTR_NAME_BMIC_COMMAND", Core::AttributeValue("140737488355328")}}, "ATTR_VALUE_STATUS_ARGUMENT_INVALID",
         "ATTR_NAME_BMIC_COMMAND", false},
        {"a null record", [] { return new WriteBMICCommand; },
         {{"ATTR_NAME_BMIC_REQUEST", Core::AttributeValue(nullRecord)}}, "ATTR_VALUE_STATUS_ARGUMENT_INVALID",
         "ATTR_NAME_BMIC_REQUEST", false},
        {"a sense buffer under 32 bytes", [] { return new WriteBMICCommand; },
         {{"ATTR_NAME_BMIC_REQUEST", Core::AttributeValue(&shortSense)}}, "ATTR_VALUE_STATUS_ARGUMENT_INVALID",
         "ATTR_NAME_BMIC_REQUEST", false},
        {"data without a buffer", [] { return new WriteBMICCommand; },
         {{"ATTR_NAME_BMIC_REQUEST", Core::AttributeValue(&noData)}}, "ATTR_VALUE_STATUS_ARGUMENT_INVALID",
         "ATTR_NAME_BMIC_REQUEST", false},
        {"no SCSI argument", [] { return new WriteSCSICommand; }, {}, "ATTR_VALUE_STATUS_ARGUMENT_MISSING",
         "ATTR_NAME_SCSI_COMMAND", true},
        {"a controller command is no SCSI command", [] { return new WriteSCSICommand; },
         {{"ATTR_NAME_SCSI_COMMAND", Core::AttributeValue(&wrongKind)}}, "ATTR_VALUE_STATUS_ARGUMENT_INVALID",
         "ATTR_NAME_SCSI_COMMAND", true},
        {"a SCSI record without a CDB", [] { return new WriteSCSICommand; },
         {{"ATTR_NAME_SCSI_REQUEST", Core::AttributeValue(&noCdb)}}, "ATTR_VALUE_STATUS_ARGUMENT_INVALID",
         "ATTR_NAME_SCSI_REQUEST", true},
        {"no ATA argument", [] { return new SendATACommand; }, {}, "ATTR_VALUE_STATUS_ARGUMENT_MISSING",
         "ATTR_NAME_ATA_COMMAND", true},
        {"an ATA record whose answer has no buffer", [] { return new SendATACommand; },
         {{"ATTR_NAME_ATA_REQUEST", Core::AttributeValue(&noAnswerBuffer)}}, "ATTR_VALUE_STATUS_ARGUMENT_INVALID",
         "ATTR_NAME_ATA_REQUEST", true},
    };
    for (const Case& c : cases) {
        const Core::DevicePtr device = c.onDrive ? Drive(7) : Controller("1");
        const Core::OperationReturn result = Perform(device, c.make(), c.arguments);
        EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), c.status) << c.what;
        EXPECT_EQ(result.GetValueFor("ATTR_NAME_ARGUMENT_NAME"), c.argument) << c.what;
    }
    EXPECT_EQ(Sent("maintenance"), 0u);
}

TEST_F(PassThrough, ADeviceWithoutTheTransportIsNotSupported)
{
    const Core::DevicePtr volume = LogicalDrive("1", 0);
    Interface::SysMod::ATACommand identify;
    EXPECT_EQ(Perform(volume, new SendATACommand, {{"ATTR_NAME_ATA_COMMAND", Core::AttributeValue(&identify)}})
                  .GetValueFor("ATTR_NAME_STATUS"),
              "ATTR_VALUE_STATUS_NOT_SUPPORTED");
    // The model root carries no transport at all.
    EXPECT_EQ(Perform(root_, new WriteBMICCommand, {}).GetValueFor("ATTR_NAME_STATUS"),
              "ATTR_VALUE_STATUS_NOT_SUPPORTED");
    EXPECT_EQ(Perform(root_, new WriteSCSICommand, {}).GetValueFor("ATTR_NAME_STATUS"),
              "ATTR_VALUE_STATUS_NOT_SUPPORTED");

    EXPECT_EQ(SendATACommandFilter().Apply(Drive(7)).IsAvailable(), true);
    EXPECT_EQ(SendATACommandFilter().Apply(Drive(9)).GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"),
              "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
    EXPECT_EQ(SendATACommandFilter().Apply(volume).GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"),
              "ATTR_VALUE_UNAVAILABLE_REASON_NOT_AN_ATA_DEVICE");
    EXPECT_EQ(WriteBMICCommandFilter().Apply(root_).GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"),
              "ATTR_VALUE_UNAVAILABLE_REASON_NOT_A_BMIC_DEVICE");
    EXPECT_EQ(SendSMPCommandFilter().Apply(Drive(7)).GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"),
              "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
}

TEST_F(PassThrough, AControllerRecordReadsAndWritesTheParametersForGood)
{
    const std::string before = Controller("1")->GetValueFor("ATTR_NAME_REBUILD_PRIORITY");
    Command::BMICRequest read = BmicRecord(0x64, Command::kDirectionIn);
    ASSERT_TRUE(
        Perform(Controller("1"), new WriteBMICCommand, {{"ATTR_NAME_BMIC_REQUEST", Core::AttributeValue(&read)}})
            .IsSuccess());
    const std::span<std::uint8_t> bytes(data_);
    ASSERT_EQ(Structures::ReadField("CONTROLLER_PARAMETERS", "bRebuildPriority", bytes), 2u);

    Structures::WriteField("CONTROLLER_PARAMETERS", "bRebuildPriority", bytes, 0);
    Command::BMICRequest write = BmicRecord(0x63, Command::kDirectionOut);
    ASSERT_TRUE(
        Perform(Controller("1"), new WriteBMICCommand, {{"ATTR_NAME_BMIC_REQUEST", Core::AttributeValue(&write)}})
            .IsSuccess());

    BuildTree();
    const std::string after = Controller("1")->GetValueFor("ATTR_NAME_REBUILD_PRIORITY");
    EXPECT_NE(after, before);
    const std::string dump = TreeDumpOf(kDriveMaintenanceMachine, state_);
    EXPECT_EQ(DumpedDeviceAttribute(ControllerInDump(dump, "1"), "<ATTR_VALUE_TYPE_ARRAY_CONTROLLER",
                                    "ATTR_NAME_REBUILD_PRIORITY"),
              after);
}

TEST_F(PassThrough, AUnitAttentionResendsTheRecordSixtyTimes)
{
    sim_->machine().Faults().Arm(Sim::FaultTarget::Bmic(0x64), Sim::Fault::CheckCondition(0x06, 0x29, 0x00, -1));
    Command::BMICRequest read = BmicRecord(0x64, Command::kDirectionIn);
    const Core::OperationReturn result =
        Perform(Controller("1"), new WriteBMICCommand, {{"ATTR_NAME_BMIC_REQUEST", Core::AttributeValue(&read)}});
    EXPECT_FALSE(result.IsSuccess());
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_SCSI_SENSE_KEY"), "6");
    EXPECT_EQ(Sent("maintenance"), 61u);
    // The sense arrived in the caller's buffer.
    EXPECT_EQ(sense_[2] & 0x0F, 6);
    EXPECT_EQ(sense_[12], 0x29);
}

TEST_F(PassThrough, AnAtaRecordComesBackOnlyAfterSuccess)
{
    std::vector<std::uint8_t> identify(512, 0);
    Command::ATARequest record{};
    record.direction = Command::kDirectionIn;
    record.timeout = 77;
    record.current[Command::kAtaCommand] = 0xEC;
    record.data = identify.data();
    record.dataLength = 512;
    Core::OperationReturn result =
        Perform(Drive(7), new SendATACommand, {{"ATTR_NAME_ATA_REQUEST", Core::AttributeValue(&record)}});
    ASSERT_TRUE(result.IsSuccess());
    EXPECT_EQ(record.timeout, 77u) << "the record keeps its own timeout";
    EXPECT_EQ(record.returned[Command::kReturnedStatus], 0x50);
    EXPECT_NE(identify[0] | identify[1], 0) << "the drive's identify data in the caller's buffer";
    const std::string registers = result.GetValueFor("ATTR_NAME_ATA_RESULT_REGISTERS");
    ASSERT_EQ(registers.size(), 32u);
    EXPECT_EQ(registers.substr(30), "50");

    // A command the drive aborts leaves the record as the caller filled it.
    Command::ATARequest refused{};
    refused.direction = Command::kDirectionNone;
    refused.current[Command::kAtaCommand] = 0x00;
    const Command::ATARequest copy = refused;
    result = Perform(Drive(7), new SendATACommand, {{"ATTR_NAME_ATA_REQUEST", Core::AttributeValue(&refused)}});
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_FAILURE");
    EXPECT_EQ(std::memcmp(&copy, &refused, sizeof copy), 0);
    const std::string failed = result.GetValueFor("ATTR_NAME_ATA_RESULT_REGISTERS");
    ASSERT_EQ(failed.size(), 32u);
    EXPECT_EQ(failed.substr(0, 2), "04") << "abort in the error register";
}

} // namespace
} // namespace Operations::Test

namespace Operations::Test {
namespace {

// An expander whose SMP answers a test scripts: the simulated controllers
// carry no SMP to their expanders.
class ScriptedExpander : public Schema::Expander {
public:
    ScriptedExpander() : Schema::Expander("scripted") {}

    bool IsExpander() override { return true; }
    bool SendSmp(Interface::SysMod::SMPCommand& command) override
    {
        Command::SMPRequest& request = *command.GetRequest();
        sent.push_back(request.function);
        request.frameType = 0x41;
        request.functionResult = functionResult;
        request.responseLength = 0x0D;
        request.status = functionResult == 0 ? 0 : 1;
        return true;
    }

    std::uint8_t functionResult = 0;
    std::vector<std::uint8_t> sent;
};

TEST(SmpPassThrough, TheResponseHeaderComesBackEvenAfterAFailure)
{
    ScriptedExpander expander;
    std::vector<std::uint8_t> response(64, 0);
    const auto reportGeneral = [&response] {
        Command::SMPRequest record{};
        record.frameType = 0x40;
        record.function = 0x00;
        record.data = response.data();
        record.responseAreaLength = static_cast<std::uint32_t>(response.size());
        return record;
    };
    const auto send = [&expander](Command::SMPRequest* record) {
        SendSMPCommand operation;
        if (record != nullptr)
            operation.AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_SMP_REQUEST",
                                  Core::AttributeValue(record));
        return operation.visit(expander);
    };

    Command::SMPRequest record = reportGeneral();
    ASSERT_TRUE(send(&record).IsSuccess());
    EXPECT_EQ(record.frameType, 0x41);
    EXPECT_EQ(record.responseLength, 0x0D);

    // Function failed: the header still comes back, the status word not.
    expander.functionResult = 0x02;
    Command::SMPRequest failing = reportGeneral();
    EXPECT_EQ(send(&failing).GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_FAILURE");
    EXPECT_EQ(failing.frameType, 0x41);
    EXPECT_EQ(failing.function, 0x00);
    EXPECT_EQ(failing.functionResult, 0x02);
    EXPECT_EQ(failing.responseLength, 0x0D);
    EXPECT_EQ(failing.status, 0u);

    const Core::OperationReturn missing = send(nullptr);
    EXPECT_EQ(missing.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_ARGUMENT_MISSING");
    EXPECT_EQ(missing.GetValueFor("ATTR_NAME_ARGUMENT_NAME"), "ATTR_NAME_SMP_COMMAND");
    // A response area without a buffer is refused before anything is sent.
    Command::SMPRequest noBuffer = reportGeneral();
    noBuffer.data = nullptr;
    EXPECT_EQ(send(&noBuffer).GetValueFor("ATTR_NAME_ARGUMENT_NAME"), "ATTR_NAME_SMP_REQUEST");
    EXPECT_EQ(expander.sent.size(), 2u);
    EXPECT_TRUE(SendSMPCommandFilter().Apply(Core::DevicePtr(new ScriptedExpander)).IsAvailable());
}

} // namespace
} // namespace Operations::Test
