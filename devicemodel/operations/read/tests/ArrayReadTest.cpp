/*
 * Runs the array read against a simulated machine and checks the attributes it leaves on the
 * array. Open loads the machine description and builds the device tree, so it comes first in each
 * fixture test; arrays are then found through a logical drive they hold. Tests that change
 * something, such as an attribute, the machine or an injected fault, follow it with ReadAlone,
 * which repeats the read for one array and starts a new command log. The label test needs no
 * machine.
 */
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/operations/discovery/DiscoveryOperations.h"
#include "devicemodel/operations/read/ReadArrayInfo.h"
#include "devicemodel/operations/read/ReadLogicalDriveInfo.h"
#include "devicemodel/operations/read/ReadPhysicalDriveInfo.h"
#include "devicemodel/operations/read/tests/SimulatedReadFixture.h"
#include "devicemodel/schema/Array.h"
#include "devicemodel/schema/LogicalDrive.h"
#include "devicemodel/schema/PhysicalDrive.h"
#include "devicemodel/sysmod/CommandCacheControl.h"

#include "platform/sim/FaultInjector.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace ReadTest {

namespace {

std::string ArrayMachineText()
{
    return SimTest::ReadFile("data/array_machine.json");
}

class ArrayRead : public SimulatedRead {
protected:
    // The creators must be registered before Open builds the tree, since the tree is made with the
    // operations known at that time.
    void SetUp() override
    {
        SimulatedRead::SetUp();
        RegisterArraysAndLogicalDrives();
        RegisterPhysicalDrives();
        Core::RegisterOperationCreator("ATTR_VALUE_TYPE_ARRAY", Operations::NewCreator<Operations::ReadArrayInfo>(),
                                       true);
    }

    // The assertion leaves only this helper when the machine does not open; the test itself goes
    // on, already marked as failed.
    void Open(const std::string& description = ArrayMachineText())
    {
        sim_ = std::make_unique<SimTest::MachineScope>(description);
        ASSERT_TRUE(sim_->Opened());
        root_ = BuildTree();
    }

    Core::DevicePtr Controller() { return ControllerInSlot(root_, "1"); }

    // Searches the whole subtree of the controller in slot 1. A missing drive fails the test but
    // does not stop it, and a null pointer comes back, which ArrayOf passes on.
    Core::DevicePtr Volume(int logicalDrive)
    {
        Core::DeviceFinder finder(Controller());
        finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
        finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_DRIVE_NUMBER", std::to_string(logicalDrive)));
        const Core::DevicePtr drive = finder.FindFirst(Core::DeviceFinder::Subtree);
        EXPECT_TRUE(drive) << "logical drive " << logicalDrive;
        return drive;
    }

    // The array that holds the logical drive.
    Core::DevicePtr ArrayOf(int logicalDrive)
    {
        const Core::DevicePtr drive = Volume(logicalDrive);
        return drive ? drive->GetParent() : Core::DevicePtr();
    }

    // One read of the array on its own, in the given phase (0: no context).
    Core::OperationReturn ReadAlone(const Core::DevicePtr& array, int phase = 0)
    {
        sim_->machine().Log().Clear();
        Common::shared_ptr<Core::DeviceOperation> read(new Operations::ReadArrayInfo);
        if (phase != 0)
            read->SetReenumerateContext(
                Common::shared_ptr<Core::ReenumerateContext>(new Core::ReenumerateContext(phase)));
        return array->PerformOperation(read);
    }

    // Set by Open. Controller and the lookups built on it start here.
    Core::DevicePtr root_;
};

TEST(ArrayLabel, CountsInLettersLikeSpreadsheetColumns)
{
    // There is no zero digit, so each step to the left takes one off. 65535 leaves 15 (P) and
    // 2520; 2519 leaves 23 (X) and 96; 95 leaves 17 (R) and 3; 2 is C. The pairs around 25 and 701
    // check where a letter is added.
    const std::vector<std::pair<std::uint16_t, std::string>> cases{
        {0, "A"}, {25, "Z"}, {26, "AA"}, {27, "AB"}, {701, "ZZ"}, {702, "AAA"}, {65535, "CRXP"}};
    for (const auto& [number, label] : cases)
        EXPECT_EQ(Operations::ArrayLabel(number), label) << number;
}

TEST_F(ArrayRead, ContiguousLayoutGivesNextOffsetAndFreeBlocks)
{
    Open();
    const Core::DevicePtr array = ArrayOf(0);
    EXPECT_EQ(array->GetValueFor("ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE"), "10000");
    EXPECT_EQ(array->GetValueFor("ATTR_NAME_RIS_BLOCKS_PER_PHYSICAL_DRIVE"), "100");
    EXPECT_EQ(array->GetValueFor("ATTR_NAME_PHYSICAL_DRIVE_BLOCK_SIZE"), "512");
    EXPECT_EQ(array->GetValueFor("ATTR_NAME_ALIGNMENT_SIZE"), "512");
    EXPECT_EQ(array->GetValueFor("ATTR_NAME_ARRAY_LABEL"), "A");
    EXPECT_EQ(array->GetValueFor("ATTR_NAME_NEXT_DATA_OFFSET"), "1500");
    // Two drives of 10000 blocks, less 100 reserved and 1500 up to the next offset: 2 * (10000 -
    // 100 - 1500) = 16800.
    EXPECT_EQ(array->GetValueFor("ATTR_NAME_FREE_BLOCKS"), "16800");
    EXPECT_EQ(array->GetValueFor("ATTR_NAME_LAST_DELETEABLE_LOGICAL_DRIVE"), "1");
    // Offset 1000 has its lowest set bit at bit 3: 512 << 3.
    EXPECT_EQ(array->GetValueFor("ATTR_NAME_MAX_ALIGNED_PHYSICAL_DRIVE_BLOCK_SIZE"), "4096");
    EXPECT_EQ(array->GetValueFor("ATTR_NAME_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES"),
              "ATTR_VALUE_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES_FALSE");
    EXPECT_EQ(array->GetValueFor("ATTR_NAME_HAS_FAULT_TOLERANT_DRIVE"), "ATTR_VALUE_HAS_FAULT_TOLERANT_DRIVE_TRUE");
    // On an array without gaps the attribute is missing altogether, not set to a false value.
    EXPECT_FALSE(array->HasAttribute("ATTR_NAME_ARRAY_HAS_GAPS"));
    EXPECT_FALSE(array->HasAttribute("ATTR_NAME_IS_ARRAY_TRANSFORMING"));
    EXPECT_EQ(array->GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_OK");
}

TEST_F(ArrayRead, HoleBetweenLogicalDrivesIsAGap)
{
    Open();
    const Core::DevicePtr array = ArrayOf(2);
    EXPECT_EQ(array->GetValueFor("ATTR_NAME_ARRAY_HAS_GAPS"), "ATTR_VALUE_ARRAY_HAS_GAPS_TRUE");
    EXPECT_EQ(array->GetValueFor("ATTR_NAME_NEXT_DATA_OFFSET"), "1700");
    // 2 * (10000 - 100 - 1700) = 16400. Only the space behind the last logical drive counts as
    // free; the hole before it is reported as a gap and not added.
    EXPECT_EQ(array->GetValueFor("ATTR_NAME_FREE_BLOCKS"), "16400");
    EXPECT_EQ(array->GetValueFor("ATTR_NAME_ARRAY_LABEL"), "B");
    EXPECT_EQ(array->GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_LOGICAL_DRIVES_NOT_CONTIGUOUS");
}

TEST_F(ArrayRead, SmallestDataDriveGivesTheFiguresAnd512eAlignsAt4096)
{
    Open();
    const Core::DevicePtr mixed = ArrayOf(6);
    EXPECT_EQ(mixed->GetValueFor("ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE"), "9000");
    EXPECT_EQ(mixed->GetValueFor("ATTR_NAME_RIS_BLOCKS_PER_PHYSICAL_DRIVE"), "80");
    // Total and reserved blocks both come from the smaller drive, and both drives are counted at
    // that size: 2 * 7920 = 15840.
    EXPECT_EQ(mixed->GetValueFor("ATTR_NAME_FREE_BLOCKS"), std::to_string(2 * (9000 - 80 - 1000)));
    EXPECT_EQ(ArrayOf(8)->GetValueFor("ATTR_NAME_ALIGNMENT_SIZE"), "4096");
}

TEST_F(ArrayRead, StatusTakesTheFirstConditionThatHolds)
{
    Open();
    root_ = BuildTree();
    const Core::DevicePtr spared = ArrayOf(6);
    EXPECT_EQ(spared->GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_SPARE_DRIVE_SIZE_TOO_SMALL");
    // A spare whose size is not known yet is not compared.
    Core::DeviceFinder spares(Controller());
    spares.AddCriterion(Core::NamedAttribute("ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_SPARE"));
    const Core::DevicePtr spare = spares.FindFirst(Core::DeviceFinder::Subtree);
    ASSERT_TRUE(spare);
    // An unknown size must not be taken as 0, which would be too small for any array. With the
    // attribute gone the status falls through to OK.
    spare->RemoveAttribute("ATTR_NAME_TOTAL_BLOCKS");
    ASSERT_TRUE(ReadAlone(spared).IsSuccess());
    EXPECT_EQ(spared->GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_OK");

    const Core::DevicePtr failed = ArrayOf(4);
    EXPECT_EQ(failed->GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_FAILED");
    // A failed array still publishes its figures: 0 blocks in total and free, and the 512
    // alignment.
    EXPECT_EQ(failed->GetValueFor("ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE"), "0");
    EXPECT_EQ(failed->GetValueFor("ATTR_NAME_ALIGNMENT_SIZE"), "512");
    EXPECT_EQ(failed->GetValueFor("ATTR_NAME_FREE_BLOCKS"), "0");
    EXPECT_EQ(ArrayOf(5)->GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_HAS_ERASING_DRIVE");
    EXPECT_EQ(ArrayOf(7)->GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE");
}

TEST_F(ArrayRead, PredictiveSpareFlagOnlyWhenTheControllerRebuildsPredictively)
{
    Open();
    const Core::DevicePtr failed = ArrayOf(4);
    const Core::DevicePtr good = ArrayOf(0);
    // Set by hand on the controller between the reads, so one tree serves both settings. While
    // disabled, the flag must be missing even from the failed array.
    Controller()->SetAttribute(
        Core::NamedAttribute("ATTR_NAME_PREDICTIVE_SPARE_REBUILD", "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_DISABLED"));
    ASSERT_TRUE(ReadAlone(failed).IsSuccess());
    EXPECT_FALSE(failed->HasAttribute("ATTR_NAME_HAS_FAILED_DRIVES_FROM_PREDICTIVE_SPARE_REBUILD"));

    Controller()->SetAttribute(
        Core::NamedAttribute("ATTR_NAME_PREDICTIVE_SPARE_REBUILD", "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED"));
    ASSERT_TRUE(ReadAlone(failed).IsSuccess());
    ASSERT_TRUE(ReadAlone(good).IsSuccess());
    EXPECT_EQ(failed->GetValueFor("ATTR_NAME_HAS_FAILED_DRIVES_FROM_PREDICTIVE_SPARE_REBUILD"),
              "ATTR_VALUE_HAS_FAILED_DRIVES_FROM_PREDICTIVE_SPARE_REBUILD_TRUE");
    // Once enabled, a healthy array gets an explicit false, so a missing flag and a false one mean
    // different things.
    EXPECT_EQ(good->GetValueFor("ATTR_NAME_HAS_FAILED_DRIVES_FROM_PREDICTIVE_SPARE_REBUILD"),
              "ATTR_VALUE_HAS_FAILED_DRIVES_FROM_PREDICTIVE_SPARE_REBUILD_FALSE");
}

TEST_F(ArrayRead, FailedLayoutSenseKeepsTheStatus)
{
    Open();
    const Core::DevicePtr array = ArrayOf(2);
    // Armed only after Open, so the array already holds the values of a good read and the test can
    // tell which of them survive a failed one.
    sim_->machine().Faults().Arm(Sim::FaultTarget::Bmic(0x50), Sim::Fault::CommandStatus(4));
    EXPECT_FALSE(ReadAlone(array).IsSuccess());
    EXPECT_EQ(array->GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_LOGICAL_DRIVES_NOT_CONTIGUOUS");
    // The gap flag is gone although the status that came from it remains: a failed read drops the
    // first and leaves the second and the next offset as they were.
    EXPECT_FALSE(array->HasAttribute("ATTR_NAME_ARRAY_HAS_GAPS"));
    EXPECT_EQ(array->GetValueFor("ATTR_NAME_NEXT_DATA_OFFSET"), "1700");
}

TEST_F(ArrayRead, RedundantPathFailureOnlyOnMultipathControllers)
{
    Open();
    const Core::DevicePtr array = ArrayOf(0);
    // Changes the machine after the tree was built, so only a new read can see it. The flag is on
    // logical drive 1 alone, which shows that one affected drive is enough for the whole array.
    sim_->machine().Change([](Sim::MachineDescription& machine) {
        for (auto& adapter : machine.adapters)
            for (auto& ld : adapter.controller->logicalDrives)
                if (ld.number == 1)
                    ld.detail.redundantCablingFlags = 0x02;
    });
    Controller()->SetAttribute(
        Core::NamedAttribute("ATTR_NAME_MULTI_PATH_SUPPORTED", "ATTR_VALUE_MULTI_PATH_SUPPORTED_FALSE"));
    ASSERT_TRUE(ReadAlone(array).IsSuccess());
    EXPECT_FALSE(array->HasAttribute("ATTR_NAME_MULTI_DOMAIN_STATUS"));
    Controller()->SetAttribute(
        Core::NamedAttribute("ATTR_NAME_MULTI_PATH_SUPPORTED", "ATTR_VALUE_MULTI_PATH_SUPPORTED_TRUE"));
    ASSERT_TRUE(ReadAlone(array).IsSuccess());
    EXPECT_EQ(array->GetValueFor("ATTR_NAME_MULTI_DOMAIN_STATUS"), "ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE");
    EXPECT_EQ(ReadAlone(ArrayOf(2)).IsSuccess(), true);
    // Logical drive 2 has no such flag, so its array reports OK on the same controller.
    EXPECT_EQ(ArrayOf(2)->GetValueFor("ATTR_NAME_MULTI_DOMAIN_STATUS"), "ATTR_VALUE_MULTI_DOMAIN_STATUS_OK");
}

TEST_F(ArrayRead, ArrayWithoutLogicalDrivesOffersAllItsSpace)
{
    Open();
    const Core::DevicePtr device = ArrayOf(0);
    // A plain pointer into the object that device holds; device must stay in scope while it is
    // used.
    auto* array = dynamic_cast<Schema::Array*>(device.get());
    ASSERT_NE(array, nullptr);
    array->RemoveLogicalDrive(0);
    array->RemoveLogicalDrive(1);
    ASSERT_TRUE(ReadAlone(device).IsSuccess());
    EXPECT_EQ(device->GetValueFor("ATTR_NAME_NEXT_DATA_OFFSET"), "0");
    // With nothing allocated only the reserved blocks are taken off: 2 * (10000 - 100) = 19800.
    EXPECT_EQ(device->GetValueFor("ATTR_NAME_FREE_BLOCKS"), "19800");
    EXPECT_FALSE(device->HasAttribute("ATTR_NAME_LAST_DELETEABLE_LOGICAL_DRIVE"));
    // With no logical drive to ask about, neither command may be sent. The log holds this read
    // alone, as ReadAlone cleared it.
    EXPECT_TRUE(Opcodes("arrays", {0x12, 0x50}).empty());
}

TEST_F(ArrayRead, ReservedBlocksBeyondTheDrivesLeaveNoFreeSpace)
{
    Open();
    const Core::DevicePtr device = ArrayOf(0);
    auto* array = dynamic_cast<Schema::Array*>(device.get());
    ASSERT_NE(array, nullptr);
    // Every drive claims more reserved blocks than it has (10,000).
    sim_->machine().Faults().Arm(
        Sim::FaultTarget::Bmic(0x15),
        Sim::Fault::Rewrite(Sim::AnswerRewrite("PHYSICAL_DRIVE_STATUS").Field("dwReservedBlocks", 20000), -1));
    // Without this the read could be given the drive status kept from Open and would miss the
    // rewritten field.
    Interface::SysMod::ResetCommandCacheForTests();
    ASSERT_TRUE(ReadAlone(device).IsSuccess());
    EXPECT_EQ(device->GetValueFor("ATTR_NAME_RIS_BLOCKS_PER_PHYSICAL_DRIVE"), "20000");
    // 10000 - 20000 is below zero; the result has to stop at 0 and not wrap to a huge unsigned
    // number.
    EXPECT_EQ(device->GetValueFor("ATTR_NAME_FREE_BLOCKS"), "0");
    // The same without logical drives.
    array->RemoveLogicalDrive(0);
    // An array without logical drives is checked separately because it needs no layout from the
    // controller, and its free space must stop at 0 too.
    array->RemoveLogicalDrive(1);
    ASSERT_TRUE(ReadAlone(device).IsSuccess());
    EXPECT_EQ(device->GetValueFor("ATTR_NAME_FREE_BLOCKS"), "0");
}

TEST_F(ArrayRead, BottomUpTypesTheArrayAndChecksTheSplitMirrorPartner)
{
    Open();
    const char* data = "ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA";
    const char* primary = "ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_PRIMARY";
    const char* backup = "ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP";
    const char* orphan = "ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN";
    const char* none = "";
    struct Case {
        const char* name;
        const char* first; // types of logical drives 0 and 1 ("" for none)
        const char* second;
        int partner; // logical drive whose signature drive 0 names; -1 for none
        const char* arrayType;
        const char* firstAfter;
        const char* secondAfter;
    };
    // A split-mirror primary keeps its type only with a matching partner. Logical drive 2 sits in
    // an array of two drives like this one and is accepted; logical drive 4 sits in an array of
    // one, so array and drives fall back to data. Backups without a partner become orphans, and a
    // first drive of type data or a second without a type makes everything data.
    const std::vector<Case> cases{
        {"data pair", data, data, -1, "ATTR_VALUE_ARRAY_TYPE_DATA", data, data},
        {"primary with a two-drive partner", primary, primary, 2, "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_PRIMARY",
         primary, primary},
        {"primary with a one-drive partner", primary, primary, 4, "ATTR_VALUE_ARRAY_TYPE_DATA", data, data},
        {"backup without partner", backup, backup, -1, "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN", orphan,
         orphan},
        {"primary then backup, paired", primary, backup, 2, "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP", primary,
         backup},
        {"data then primary", data, primary, 2, "ATTR_VALUE_ARRAY_TYPE_DATA", data, data},
        {"untyped after a primary", primary, none, 2, "ATTR_VALUE_ARRAY_TYPE_DATA", data, data},
        {"orphan then data", orphan, data, -1, "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN", orphan, data},
    };
    // The same array serves every case, so each round has to set all the inputs again.
    const Core::DevicePtr array = ArrayOf(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Core::DevicePtr> drives;
        for (auto it = array->ChildrenBegin(); it != array->ChildrenEnd(); ++it)
            drives.push_back(*it);
        // The lines below index drives 0 and 1, so any other number must end the test here.
        ASSERT_EQ(drives.size(), 2u);
        const char* types[] = {c.first, c.second};
        for (std::size_t k = 0; k < 2; ++k) {
            // Removed first because an empty type in the table means no attribute at all;
            // otherwise the type from the previous case would remain.
            drives[k]->RemoveAttribute("ATTR_NAME_LOGICAL_DRIVE_TYPE");
            if (*types[k] != '\0')
                drives[k]->SetAttribute(Core::NamedAttribute("ATTR_NAME_LOGICAL_DRIVE_TYPE", types[k]));
        }
        drives[0]->SetAttribute(Core::NamedAttribute("ATTR_NAME_SIGNATURE", "9000"));
        drives[0]->SetAttribute(Core::NamedAttribute("ATTR_NAME_SIGNATURE_OTHER", "9100"));
        // Both candidates are written in each round, so the partner of the previous case does not
        // linger. Only the chosen one gets 9100, the signature drive 0 names as its other half;
        // with -1 neither does.
        for (int other : {2, 4})
            Volume(other)->SetAttribute(Core::NamedAttribute("ATTR_NAME_SIGNATURE", other == c.partner ? "9100" : "1"));
        EXPECT_TRUE(ReadAlone(array, 2).IsSuccess());
        EXPECT_EQ(array->GetValueFor("ATTR_NAME_ARRAY_TYPE"), c.arrayType);
        // The pass may rewrite the drives as well as the array, so both drives are compared even
        // where the type should stay.
        EXPECT_EQ(drives[0]->GetValueFor("ATTR_NAME_LOGICAL_DRIVE_TYPE"), c.firstAfter);
        EXPECT_EQ(drives[1]->GetValueFor("ATTR_NAME_LOGICAL_DRIVE_TYPE"), c.secondAfter);
    }
    // A cache array keeps its type and its drives theirs.
    array->SetAttribute(Core::NamedAttribute("ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE"));
    // The drives still carry orphan and data from the last case, which would make any other array
    // an orphan.
    EXPECT_TRUE(ReadAlone(array, 2).IsSuccess());
    EXPECT_EQ(array->GetValueFor("ATTR_NAME_ARRAY_TYPE"), "ATTR_VALUE_ARRAY_TYPE_CACHE");
    // The bottom-up pass sends nothing.
    EXPECT_TRUE(Opcodes("arrays", {0x12, 0x15, 0x50}).empty());
}

} // namespace

} // namespace ReadTest
