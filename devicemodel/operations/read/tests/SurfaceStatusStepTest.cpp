#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/operations/discovery/DiscoveryOperations.h"
#include "devicemodel/operations/read/LogicalDriveSurfaceAttributes.h"
#include "devicemodel/operations/read/ReadLogicalDriveInfo.h"
#include "devicemodel/operations/read/tests/SimulatedReadFixture.h"
#include "devicemodel/schema/Array.h"
#include "devicemodel/schema/LogicalDrive.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace ReadTest {

namespace {

// Logical drive 5 of a controller with a limit of 32 logical drives, and a
// SURFACE_STATUS built by hand: status words at 4000, percentages at 5000.
class SurfaceStatusStep : public SimulatedRead {
protected:
    void SetUp() override
    {
        SimulatedRead::SetUp();
        using namespace Operations;
        Core::RegisterOperationRegistry("ATTR_VALUE_TYPE_ARRAY", Schema::Array::GetOperationList());
        Core::RegisterOperationRegistry("ATTR_VALUE_TYPE_LOGICAL_DRIVE", Schema::LogicalDrive::GetOperationList());
        Core::RegisterOperationCreator("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<DiscoverArray>(), true);
        Core::RegisterOperationCreator("ATTR_VALUE_TYPE_ARRAY", NewCreator<DiscoverLogicalDrive>(), true);
        std::ifstream file("data/array_machine.json");
        std::stringstream text;
        text << file.rdbuf();
        sim_ = std::make_unique<SimTest::MachineScope>(text.str());
        ASSERT_TRUE(sim_->Opened());
        const Core::DevicePtr root = BuildTree();
        Core::DeviceFinder finder(ControllerInSlot(root, "1"));
        finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
        finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_DRIVE_NUMBER", "5"));
        drive_ = finder.FindFirst(Core::DeviceFinder::Subtree);
        ASSERT_TRUE(drive_);
        drive_->SetAttribute(Core::NamedAttribute("ATTR_NAME_RAID", "ATTR_VALUE_RAID_5"));
        drive_->SetAttribute(Core::NamedAttribute("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"));
        surface_ = Operations::SurfaceStatusBuffer::Make();
        Put(1394, 4, 4000);
        Put(1430, 4, 1500);
        Put(1442, 4, 5000);
    }

    void Put(std::size_t offset, int width, std::uint64_t value)
    {
        for (int k = 0; k < width; ++k)
            surface_.Bytes()[offset + k] = static_cast<unsigned char>(value >> (8 * k));
    }

    void StatusWord(std::uint16_t word) { Put(4000 + 5 * 2, 2, word); }

    std::string Run()
    {
        Operations::PublishSurfaceStatusAttributes(*dynamic_cast<Schema::LogicalDrive*>(drive_.get()), surface_);
        return drive_->GetValueFor("ATTR_NAME_PARITY_INITIALIZATION_STATUS");
    }

    Core::DevicePtr drive_;
    Operations::SurfaceStatusBuffer surface_;
};

TEST_F(SurfaceStatusStep, StatusWordGivesParityInitializationAndErrors)
{
    struct Case {
        std::uint16_t word;
        const char* status;
        bool percentage;
        const char* uncorrected;
    };
    const std::vector<Case> cases{
        {0x0005, "ATTR_VALUE_PARITY_INITIALIZATION_STATUS_COMPLETED", false, ""},
        {0x0004, "ATTR_VALUE_PARITY_INITIALIZATION_STATUS_NOT_STARTED", false, ""},
        {0x0001, "ATTR_VALUE_PARITY_INITIALIZATION_STATUS_COMPLETED", false, ""},
        {0x0000, "ATTR_VALUE_PARITY_INITIALIZATION_STATUS_IN_PROGRESS", true, ""},
        {0x0084, "ATTR_VALUE_PARITY_INITIALIZATION_STATUS_IN_PROGRESS", false, ""},
        {0x0002, "ATTR_VALUE_PARITY_INITIALIZATION_STATUS_FAILED", false, ""},
        {0x0130, "ATTR_VALUE_PARITY_INITIALIZATION_STATUS_IN_PROGRESS", true,
         "ATTR_VALUE_SURFACE_ANALYSIS_UNCORRECTED_ERROR_BOTH_PASSES"},
        {0x0025, "ATTR_VALUE_PARITY_INITIALIZATION_STATUS_COMPLETED", false,
         "ATTR_VALUE_SURFACE_ANALYSIS_UNCORRECTED_ERROR_CURRENT_PASS"},
        {0x0015, "ATTR_VALUE_PARITY_INITIALIZATION_STATUS_COMPLETED", false,
         "ATTR_VALUE_SURFACE_ANALYSIS_UNCORRECTED_ERROR_PREVIOUS_PASS"},
    };
    Put(5000 + 5, 1, 42);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        drive_->RemoveAttribute("ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE");
        StatusWord(c.word);
        EXPECT_EQ(Run(), c.status);
        EXPECT_EQ(drive_->HasAttribute("ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE"), c.percentage);
        if (c.percentage) {
            EXPECT_EQ(drive_->GetValueFor("ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE"), "42");
        }
        EXPECT_EQ(drive_->GetValueFor("ATTR_NAME_SURFACE_ANALYSIS_UNCORRECTED_ERROR"), c.uncorrected);
    }
}

TEST_F(SurfaceStatusStep, ShortStructureTakesThePercentageOfTheCurrentVolumeOnly)
{
    Put(1430, 4, 1442);
    StatusWord(0x0000);
    Put(1390, 2, 4);
    Put(1392, 1, 17);
    EXPECT_EQ(Run(), "ATTR_VALUE_PARITY_INITIALIZATION_STATUS_IN_PROGRESS");
    EXPECT_FALSE(drive_->HasAttribute("ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE"));
    Put(1390, 2, 5);
    Run();
    EXPECT_EQ(drive_->GetValueFor("ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE"), "17");
    // The percentage outlives the initialisation.
    StatusWord(0x0005);
    EXPECT_EQ(Run(), "ATTR_VALUE_PARITY_INITIALIZATION_STATUS_COMPLETED");
    EXPECT_EQ(drive_->GetValueFor("ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE"), "17");
}

TEST_F(SurfaceStatusStep, CountersOfDriveFiveAtALimitOf32)
{
    StatusWord(0x0005);
    Put(290, 4, 3600);
    Put(418, 4, 7);
    Put(610, 4, 12);
    Run();
    EXPECT_EQ(drive_->GetValueFor("ATTR_NAME_SURFACE_ANALYSIS_PASS_TIME"), "3600");
    EXPECT_EQ(drive_->GetValueFor("ATTR_NAME_SURFACE_ANALYSIS_PASS_COUNT"), "7");
    EXPECT_EQ(drive_->GetValueFor("ATTR_NAME_SURFACE_ANALYSIS_BLOCKS_REASSIGNED"), "12");
}

TEST_F(SurfaceStatusStep, MirrorsAndFailedDrivesGetNoSurfaceAttributes)
{
    StatusWord(0x0130);
    Run();
    ASSERT_TRUE(drive_->HasAttribute("ATTR_NAME_SURFACE_ANALYSIS_PASS_COUNT"));
    for (const char* raid : {"ATTR_VALUE_RAID_1", "ATTR_VALUE_RAID_1KTW", "ATTR_VALUE_RAID_10", "ATTR_VALUE_RAID_0"}) {
        SCOPED_TRACE(raid);
        drive_->SetAttribute(Core::NamedAttribute("ATTR_NAME_RAID", raid));
        EXPECT_EQ(Run(), "");
        for (const char* name :
             {"ATTR_NAME_SURFACE_ANALYSIS_UNCORRECTED_ERROR", "ATTR_NAME_SURFACE_ANALYSIS_PASS_TIME",
              "ATTR_NAME_SURFACE_ANALYSIS_PASS_COUNT", "ATTR_NAME_SURFACE_ANALYSIS_BLOCKS_REASSIGNED"})
            EXPECT_FALSE(drive_->HasAttribute(name)) << name;
    }
    drive_->SetAttribute(Core::NamedAttribute("ATTR_NAME_RAID", "ATTR_VALUE_RAID_5"));
    drive_->SetAttribute(Core::NamedAttribute("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"));
    EXPECT_EQ(Run(), "");
    // A status area that does not fit the answer reads as zeros.
    drive_->SetAttribute(Core::NamedAttribute("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"));
    Put(1394, 4, 8191);
    EXPECT_EQ(Run(), "ATTR_VALUE_PARITY_INITIALIZATION_STATUS_IN_PROGRESS");
}

// The whole logical drive read on the simulated controller's answer.
class SurfaceStatusRead : public SimulatedRead {
protected:
    void SetUp() override
    {
        SimulatedRead::SetUp();
        RegisterArraysAndLogicalDrives();
        sim_ = std::make_unique<SimTest::MachineScope>(SimTest::ReadFile("data/array_machine.json"));
        ASSERT_TRUE(sim_->Opened());
        root_ = BuildTree();
    }

    std::string Value(int logicalDrive, const char* name)
    {
        Core::DeviceFinder finder(ControllerInSlot(root_, "1"));
        finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
        finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_DRIVE_NUMBER", std::to_string(logicalDrive)));
        const Core::DevicePtr drive = finder.FindFirst(Core::DeviceFinder::Subtree);
        EXPECT_TRUE(drive);
        return drive ? drive->GetValueFor(name) : std::string();
    }

    Core::DevicePtr root_;
};

TEST_F(SurfaceStatusRead, ParityDrivesShowTheControllersSurfaceAnalysis)
{
    EXPECT_EQ(Value(7, "ATTR_NAME_PARITY_INITIALIZATION_STATUS"),
              "ATTR_VALUE_PARITY_INITIALIZATION_STATUS_IN_PROGRESS");
    EXPECT_EQ(Value(7, "ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE"), "30");
    EXPECT_EQ(Value(9, "ATTR_NAME_PARITY_INITIALIZATION_STATUS"), "ATTR_VALUE_PARITY_INITIALIZATION_STATUS_COMPLETED");
    EXPECT_EQ(Value(9, "ATTR_NAME_SURFACE_ANALYSIS_UNCORRECTED_ERROR"),
              "ATTR_VALUE_SURFACE_ANALYSIS_UNCORRECTED_ERROR_BOTH_PASSES");
    EXPECT_EQ(Value(9, "ATTR_NAME_SURFACE_ANALYSIS_PASS_TIME"), "3600");
    EXPECT_EQ(Value(9, "ATTR_NAME_SURFACE_ANALYSIS_PASS_COUNT"), "7");
    EXPECT_EQ(Value(9, "ATTR_NAME_SURFACE_ANALYSIS_BLOCKS_REASSIGNED"), "12");
    EXPECT_EQ(Value(0, "ATTR_NAME_PARITY_INITIALIZATION_STATUS"), "");
    EXPECT_EQ(Value(0, "ATTR_NAME_SURFACE_ANALYSIS_PASS_COUNT"), "");
}

} // namespace

} // namespace ReadTest
