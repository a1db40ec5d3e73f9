// Labels and numbers of logical drives on simulated controllers: what label
// the controller keeps for each kind of text, the reorder tables of both
// forms, the refusals that send nothing, and what a restarted program sees.
#include "devicemodel/operations/maintenance/WriteRenumberLogicalDrive.h"
#include "devicemodel/operations/maintenance/WriteSetLogicalDriveName.h"
#include "devicemodel/operations/tests/BootMachine.h"
#include "devicemodel/sysmod/ControllerCommand.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Operations::Test {
namespace {

using Commands_ = std::vector<std::string>;
constexpr const char* kName = "ATTR_NAME_LOGICAL_DRIVE_NAME";
constexpr const char* kNumber = "ATTR_NAME_DRIVE_NUMBER";

class VolumeNumbering : public BootMachine {};

TEST_F(VolumeNumbering, TheControllerKeepsTheLabelAsSent)
{
    const std::string sixtyFour(64, 'x');
    const struct {
        std::string sent;
        std::string kept;
    } cases[] = {
        {"", ""},
        {std::string(64, 'a') + "bcdefg", std::string(64, 'a')},
        {"Tab\there \xE9t\x7F", "Tab here  t "},
        {sixtyFour, sixtyFour},
    };
    for (const auto& c : cases) {
        sim_->machine().Log().Clear();
        const Core::OperationReturn result = Run<WriteSetLogicalDriveName>(LogicalDrive("1", 2), {{kName, c.sent}});
        EXPECT_TRUE(result.IsSuccess()) << c.sent;
        // The identifier comes from identify, which the controller checks.
        EXPECT_EQ(Commands("wide"), (Commands_{"10", "57w"})) << c.sent;
        EXPECT_EQ(SimLogicalDrive(0, 2).label, c.kept);
    }

    // A new process reads the last label back.
    EXPECT_NE(TreeDumpOf(kMachine, state_).find(sixtyFour), std::string::npos);
}

TEST_F(VolumeNumbering, ALabelNeedsItsArgumentAndASuccessfulIdentify)
{
    Core::OperationReturn result = Run<WriteSetLogicalDriveName>(LogicalDrive("1", 1));
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_ARGUMENT_MISSING");
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_ARGUMENT_NAME"), kName);
    EXPECT_TRUE(Commands("wide").empty());

    sim_->machine().Faults().Arm(Sim::FaultTarget::Bmic(0x10), Sim::Fault::CommandStatus(4));
    result = Run<WriteSetLogicalDriveName>(LogicalDrive("1", 1), {{kName, "New"}});
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_FAILURE");
    EXPECT_EQ(Commands("wide"), (Commands_{"10"}));
    EXPECT_EQ(SimLogicalDrive(0, 1).label, "Data");
}

TEST_F(VolumeNumbering, ReorderTablesInBothForms)
{
    // Up to 32 volumes: one byte per number, no header.
    std::vector<std::uint8_t> direct = BuildReorderTable(32, 3, 0);
    ASSERT_EQ(direct.size(), 512u);
    EXPECT_EQ(std::vector<std::uint8_t>(direct.begin(), direct.begin() + 6),
              (std::vector<std::uint8_t>{3, 1, 2, 0, 4, 5}));
    EXPECT_EQ(direct[31], 31);
    EXPECT_EQ(std::vector<std::uint8_t>(direct.begin() + 32, direct.end()), std::vector<std::uint8_t>(480, 0));

    // Beyond: offset 44, 64 entries, 172 bytes, fixed part 44, words from 44.
    std::vector<std::uint8_t> extended = BuildReorderTable(64, 3, 0);
    ASSERT_EQ(extended.size(), 512u);
    EXPECT_EQ(std::vector<std::uint8_t>(extended.begin(), extended.begin() + 32), std::vector<std::uint8_t>(32, 0));
    EXPECT_EQ(std::vector<std::uint8_t>(extended.begin() + 32, extended.begin() + 52),
              (std::vector<std::uint8_t>{44, 0, 64, 0, 172, 0, 0, 0, 44, 0, 0, 0, 3, 0, 1, 0, 2, 0, 0, 0}));
    EXPECT_EQ(extended[44 + 2 * 63], 63);

    // The drive's own number is the identity; a large limit a longer table.
    EXPECT_EQ(BuildReorderTable(32, 5, 5)[5], 5);
    std::vector<std::uint8_t> long_ = BuildReorderTable(1024, 1000, 1);
    ASSERT_EQ(long_.size(), 44u + 2 * 1024);
    EXPECT_EQ(long_[44 + 2], 1000 & 0xFF);
    EXPECT_EQ(long_[44 + 3], 1000 >> 8);
    EXPECT_EQ(long_[36] | long_[37] << 8, 2092);
}

TEST_F(VolumeNumbering, RenumberingSwapsTwoVolumesEverywhere)
{
    const std::uint64_t archiveBlocks = SimLogicalDrive(0, 3).blocks;
    ASSERT_TRUE(Run<WriteRenumberLogicalDrive>(LogicalDrive("1", 3), {{kNumber, "0"}}).IsSuccess());
    EXPECT_EQ(Commands("wide"), (Commands_{"56w"}));
    EXPECT_EQ(SimLogicalDrive(0, 0).label, "Archive");
    EXPECT_EQ(SimLogicalDrive(0, 0).blocks, archiveBlocks);
    EXPECT_EQ(SimLogicalDrive(0, 3).label, "System");
    EXPECT_EQ(SimLogicalDrive(0, 1).label, "Data");

    ASSERT_TRUE(Run<WriteRenumberLogicalDrive>(LogicalDrive("2", 3), {{kNumber, " +0"}}).IsSuccess());
    EXPECT_EQ(SimLogicalDrive(1, 0).label, "D");
    EXPECT_EQ(SimLogicalDrive(1, 3).label, "A");

    // A restarted program finds volume 0 with the archive's label and size.
    const std::string dump = TreeDumpOf(kMachine, state_);
    const std::size_t archive = dump.find("Archive");
    ASSERT_NE(archive, std::string::npos);
    const std::size_t element = dump.rfind("ATTR_NAME_DRIVE_NUMBER", archive);
    const std::size_t nextElement = dump.find("ATTR_NAME_DRIVE_NUMBER", archive);
    EXPECT_TRUE((element != std::string::npos && dump.substr(element, 40).find("\"0\"") != std::string::npos) ||
                (nextElement != std::string::npos && dump.substr(nextElement, 40).find("\"0\"") != std::string::npos))
        << dump.substr(archive > 600 ? archive - 600 : 0, 1200);
}

TEST_F(VolumeNumbering, NumbersThatAreNoVolumeNumberSendNothing)
{
    const struct {
        const char* text;
        const char* status;
    } cases[] = {
        {nullptr, "ATTR_VALUE_STATUS_ARGUMENT_MISSING"}, {"", "ATTR_VALUE_STATUS_ARGUMENT_INVALID"},
        {"two", "ATTR_VALUE_STATUS_ARGUMENT_INVALID"},   {"-1", "ATTR_VALUE_STATUS_ARGUMENT_INVALID"},
        {"32", "ATTR_VALUE_STATUS_ARGUMENT_INVALID"},    {"70000", "ATTR_VALUE_STATUS_ARGUMENT_INVALID"},
    };
    for (const auto& c : cases) {
        std::vector<std::pair<std::string, std::string>> arguments;
        if (c.text != nullptr)
            arguments.push_back({kNumber, c.text});
        const Core::OperationReturn result = Run<WriteRenumberLogicalDrive>(LogicalDrive("2", 1), arguments);
        EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), c.status) << (c.text ? c.text : "none");
        EXPECT_EQ(result.GetValueFor("ATTR_NAME_ARGUMENT_NAME"), kNumber);
    }
    EXPECT_TRUE(Commands("narrow").empty());
}

TEST_F(VolumeNumbering, TheControllerRefusesTablesThatAreNoSwapOfVolumes)
{
    Core::DevicePtr volume = LogicalDrive("2", 1);
    const std::vector<std::uint8_t> refused[] = {
        BuildReorderTable(64, 1, 2),  // the extended form on a 32-volume controller
        [] { auto t = BuildReorderTable(32, 1, 1); t[1] = 2; return t; }(),  // not a permutation
        BuildReorderTable(32, 10, 11),  // moves no volume
        [] { auto t = BuildReorderTable(32, 1, 1); t[1] = 40; return t; }(),  // beyond the limit
    };
    for (const auto& table : refused) {
        Interface::SysMod::SetControllerCommand<Interface::SysMod::ReorderLogicalDriveTrait> reorder(
            Interface::SysMod::ReorderLogicalDriveTrait::Structure{}, 0);
        reorder.Data() =
            Common::copy_ptr<Interface::SysMod::ReorderLogicalDriveTrait::Structure>::FromBytes(table.data(), table.size());
        Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
        EXPECT_FALSE(Interface::SysMod::ExecuteBmicAndReportFailure(reorder, volume, result));
    }
    EXPECT_EQ(SimLogicalDrive(1, 1).label, "B");
    EXPECT_EQ(SimLogicalDrive(1, 2).label, "C");
}

TEST_F(VolumeNumbering, RenumberOffersTheNumbersBelowTheLimit)
{
    WriteRenumberLogicalDrive operation;
    const std::vector<std::string> marks = ChoiceMarks(operation.GetCapability(LogicalDrive("2", 2)), kNumber);
    ASSERT_EQ(marks.size(), 32u);
    EXPECT_EQ(marks[0], "0");
    EXPECT_EQ(marks[2], "2 default current");
    EXPECT_EQ(ChoiceMarks(operation.GetCapability(LogicalDrive("1", 0)), kNumber).size(), 64u);

    EXPECT_TRUE(operation.pFilterImpl()->Apply(LogicalDrive("2", 2)).IsAvailable());
    Controller("2")->RemoveAttribute("ATTR_NAME_FIRMWARE_SUPPORTS_REORDER_COMMAND");
    EXPECT_EQ(operation.pFilterImpl()->Apply(LogicalDrive("2", 2)).GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"),
              "ATTR_VALUE_UNAVAILABLE_REASON_REQUIRE_CONTROLLER_FIRMWARE_UPGRADE");

    WriteSetLogicalDriveName label;
    EXPECT_EQ(ChoiceMarks(label.GetCapability(LogicalDrive("2", 2)), kName), (std::vector<std::string>{"C default current"}));
    LogicalDrive("2", 2)->SetAttribute(Core::NamedAttribute("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_RPI_IN_PROGRESS"));
    EXPECT_EQ(label.pFilterImpl()->Apply(LogicalDrive("2", 2)).GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"),
              "ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_STATUS_INITIALIZING");
}

} // namespace
} // namespace Operations::Test
