// Setting an array's spares and spare rebuild mode on simulated controllers:
// the volumes rewritten, the maps and the mode bit the controller keeps
// across a restart, and the drives and modes refused before anything is
// sent.
#include "devicemodel/operations/tests/SplitMirrorMachine.h"
#include "devicemodel/operations/tests/TreeDumpProcess.h"
#include "devicemodel/core/DeviceAssociation.h"
#include "devicemodel/operations/transform/OfferedArguments.h"
#include "devicemodel/operations/transform/WriteManageSpareDrive.h"
#include "devicemodel/schema/Array.h"
#include "devicemodel/schema/PhysicalDrive.h"
#include "platform/sim/StructureBlock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace Operations::Test {
namespace {

using Commands_ = std::vector<std::string>;
using Drives_ = std::vector<std::uint16_t>;

constexpr const char* kMode = "ATTR_NAME_SPARE_REBUILD_MODE";
constexpr const char* kRoaming = "ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING";
constexpr const char* kDedicated = "ATTR_VALUE_SPARE_REBUILD_MODE_DEDICATED";

class SpareDrive : public SplitMirrorMachine {
protected:
    std::uint64_t StoredField(std::size_t adapter, std::uint16_t number, const char* field)
    {
        return Sim::StructureBlock("LOGICAL_DRIVE_CONFIG", SimLogicalDrive(adapter, number).storedConfig).Get(field);
    }
};

std::size_t Occurrences(const std::string& text, const std::string& word)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size()))
        ++count;
    return count;
}

// The default machine's first array gains drive 7 beside its spare 6.
class DefaultMachineSpares : public SpareDrive {
protected:
    void SetUp() override
    {
        CreationMachine::SetUp();
        OpenMachine(DefaultMachinePath(), state_);
        sim_->machine().Log().Clear();
    }
};

TEST_F(DefaultMachineSpares, AddedSpareIsWrittenToEachVolumeAndSeenByAnotherProcess)
{
    const Core::DevicePtr array = Find(Controller("1"), "ATTR_VALUE_TYPE_ARRAY");
    const std::string before = TreeDumpOf(DefaultMachinePath(), state_);
    EXPECT_EQ(Outcome(Run(array, new WriteManageSpareDrive, {6, 7})), "ok");
    EXPECT_EQ(Commands("slot1"), (Commands_{"50:0", "51w:0", "50:1", "51w:1", "50:2", "51w:2"}));
    for (std::uint16_t number : {0, 1, 2}) {
        EXPECT_EQ(SimLogicalDrive(0, number).spares, (Drives_{6, 7})) << number;
        EXPECT_EQ(StoredField(0, number, "pbBigSpareAssignmentMap[0]"), 0xC0u) << number;
    }
    const std::string after = TreeDumpOf(DefaultMachinePath(), state_);
    const std::string spare = "ATTR_NAME_DRIVE_TYPE=\"ATTR_VALUE_DRIVE_TYPE_SPARE\"";
    EXPECT_EQ(Occurrences(after, spare), Occurrences(before, spare) + 1) << after.substr(0, 300);

    // Naming no drive leaves the array without spares.
    EXPECT_EQ(Outcome(Run(Find(Controller("1"), "ATTR_VALUE_TYPE_ARRAY"), new WriteManageSpareDrive, {})), "ok");
    for (std::uint16_t number : {0, 1, 2})
        EXPECT_TRUE(SimLogicalDrive(0, number).spares.empty()) << number;
}

TEST_F(SpareDrive, Raid0VolumesTakeSparesOnlyWithPredictiveSpareRebuild)
{
    // Without predictive spare rebuild only the RAID 5 volume is written,
    // and a RAID 0 volume keeps the roaming mode from being offered.
    const Core::DevicePtr plain = ArrayWith("4", 0);
    WriteManageSpareDrive operation;
    EXPECT_EQ(Classes(operation.GetCapability(plain), "4"),
              (std::vector<std::string>{"ATTR_NAME_SPARE_REBUILD_MODE: ATTR_VALUE_SPARE_REBUILD_MODE_DEDICATED*"}));
    EXPECT_EQ(Outcome(Run(plain, new WriteManageSpareDrive, {130, 131})), "ok");
    EXPECT_EQ(ConfigurationCommands("spares"), (Commands_{"50:0", "51:0"}));
    // Beyond 128 drives the maps lie in the extended area.
    EXPECT_EQ(SimLogicalDrive(3, 0).spares, (Drives_{130, 131}));

    // With it, both volumes, and the roaming mode sets bit 0 of the unit
    // flags of each.
    EXPECT_EQ(Outcome(Run(ArrayWith("5", 0), new WriteManageSpareDrive, {131}, {{kMode, kRoaming}})), "ok");
    EXPECT_EQ(ConfigurationCommands("roaming"), (Commands_{"50:0", "51:0", "50:1", "51:1"}));
    Restart();
    for (std::uint16_t number : {0, 1}) {
        EXPECT_EQ(SimLogicalDrive(4, number).spares, (Drives_{131})) << number;
        EXPECT_TRUE(SimLogicalDrive(4, number).roamingSpares) << number;
    }
    EXPECT_EQ(ArrayWith("5", 0)->GetValueFor(kMode), kRoaming);
}

// Which drives each spare list takes: a roaming spare is never shared, a
// spare of another array joins only the dedicated list and only when that
// array does not hold it roaming; this array's own spares stay offered,
// marked, while large enough.
TEST_F(SpareDrive, SpareCandidatesShareOnlyDedicatedSpares)
{
    const Core::DevicePtr array = ArrayWith("4", 0);
    ASSERT_TRUE(array);
    auto& schemaArray = dynamic_cast<Schema::Array&>(*array);
    auto otherArray = [&schemaArray](const char* mode) {
        Core::DevicePtr other(new Schema::Array(schemaArray));
        other->SetAttribute(Core::NamedAttribute(kMode, mode));
        return other;
    };
    const Core::DevicePtr roamingArray = otherArray(kRoaming);
    const Core::DevicePtr dedicatedArray = otherArray(kDedicated);
    constexpr std::uint64_t kBlocksPerDrive = 1000;
    constexpr const char* kSas = "ATTR_VALUE_INTERFACE_SAS";
    const struct {
        unsigned number;
        bool spare;
        std::uint64_t blocks;  // 0: no size known
        const char* interface;
        std::vector<Core::DevicePtr> sparing;
        bool current;  // a spare of this array
    } drives[] = {
        {10, false, 2000, kSas, {}, false},
        {11, true, 2000, kSas, {roamingArray}, false},
        {12, true, 2000, kSas, {dedicatedArray}, false},
        {13, true, 2000, kSas, {array}, true},
        {14, true, 2000, kSas, {array, dedicatedArray}, true},
        {15, true, 500, kSas, {array}, true},   // too small by now
        {16, true, 0, kSas, {array}, true},     // size unknown
        {17, false, 2000, "ATTR_VALUE_INTERFACE_SATA", {}, false},
        {18, false, 999, kSas, {}, false},
    };
    Core::DeviceList candidates;
    PhysicalDriveMap spareMap = schemaArray.GetSpareDriveMap();
    spareMap.Clear();
    for (const auto& d : drives) {
        Core::DevicePtr drive(new Schema::PhysicalDrive("", static_cast<int>(d.number), 0));
        drive->SetAttribute(Core::NamedAttribute("ATTR_NAME_UNIQUE_ID", "d" + std::to_string(d.number)));
        drive->SetAttribute(Core::NamedAttribute("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"));
        drive->SetAttribute(Core::NamedAttribute("ATTR_NAME_INTERFACE", d.interface));
        drive->SetAttribute(Core::NamedAttribute(
            "ATTR_NAME_DRIVE_TYPE", d.spare ? "ATTR_VALUE_DRIVE_TYPE_SPARE" : "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED"));
        if (d.blocks != 0)
            drive->SetAttribute(Core::NamedAttribute("ATTR_NAME_TOTAL_BLOCKS", std::to_string(d.blocks)));
        if (!d.sparing.empty()) {
            Core::DeviceAssociationPtr sparing(new Core::DeviceAssociation("ASSOCIATION_SPARE_DRIVE"));
            for (const Core::DevicePtr& held : d.sparing)
                sparing->AddDevice(held);
            drive->AddAssociation(sparing);
        }
        if (d.current)
            spareMap.SetDrive(d.number);
        candidates.PushBack(drive);
    }

    const struct {
        const char* list;
        bool roamingSupported;
        bool dedicatedList;
        std::vector<std::string> offered;
    } lists[] = {
        {"dedicated", true, true,
         {"d10", "d12", "d13 default current", "d14 default current", "d16 default current"}},
        {"roaming", true, false, {"d10", "d13 default current", "d16 default current"}},
        // Without roaming spares no spare is held roaming, whatever its
        // array says.
        {"no roaming spares", false, true,
         {"d10", "d11", "d12", "d13 default current", "d14 default current", "d16 default current"}},
    };
    for (const auto& l : lists) {
        SCOPED_TRACE(l.list);
        Common::shared_ptr<Core::Capability> root(new Core::Capability);
        Common::shared_ptr<Core::Capability> driveClass =
            NewParameter("ATTR_NAME_UNIQUE_ID", "ATTR_VALUE_INSTANCE_TYPE_DEVICE", "ATTR_VALUE_CARDINALITY_MULTIPLE");
        root->AddSubCapability(driveClass);
        const std::uint16_t count = WriteManageSpareDrive().AddSpareCandidates(
            candidates, driveClass, spareMap, false, l.roamingSupported, kBlocksPerDrive, kSas, l.dedicatedList);
        EXPECT_EQ(ChoiceMarks(root, "ATTR_NAME_UNIQUE_ID"), l.offered);
        EXPECT_EQ(count, l.offered.size());
        EXPECT_EQ(driveClass->GetValueFor("ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM"), std::to_string(count));
    }
}

TEST_F(SpareDrive, DrivesAndModesTheTreeDoesNotOfferAreRefused)
{
    const struct {
        const char* slot;
        std::vector<unsigned> drives;
        const char* mode;
        const char* outcome;
    } cases[] = {
        {"4", {0}, nullptr, "ATTR_VALUE_STATUS_ARGUMENT_INVALID ATTR_NAME_UNIQUE_ID"},  // a data drive
        {"4", {131}, kRoaming, "ATTR_VALUE_STATUS_ARGUMENT_INVALID ATTR_NAME_UNIQUE_ID"},  // RAID 0 forbids roaming
    };
    for (const auto& c : cases) {
        std::vector<std::pair<const char*, std::string>> choices;
        if (c.mode != nullptr)
            choices.push_back({kMode, c.mode});
        EXPECT_EQ(Outcome(Run(ArrayWith(c.slot, 0), new WriteManageSpareDrive, c.drives, choices)), c.outcome);
        EXPECT_TRUE(ConfigurationCommands("spares").empty());
    }
    // Nothing changed in memory either: the refused drive is not a spare.
    EXPECT_EQ(Drive(Controller("4"), 131)->GetValueFor("ATTR_NAME_DRIVE_TYPE"), "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED");

    // A locked controller takes no configuration.
    Controller("4")->SetAttribute(
        Core::NamedAttribute("ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED", "ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_TRUE"));
    const Core::OperationReturn locked = Run(ArrayWith("4", 0), new WriteManageSpareDrive, {131});
    EXPECT_EQ(locked.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_FAILURE");
    EXPECT_TRUE(ConfigurationCommands("spares").empty());
}

TEST_F(SpareDrive, FilterReasons)
{
    const Core::DevicePtr array = ArrayWith("4", 0);
    WriteManageSpareDrive operation;
    const Common::shared_ptr<Core::Filter> filter = operation.pFilterImpl();
    EXPECT_EQ(Reason(filter->Apply(array)), "-");
    const struct {
        const char* name;
        const char* value;
        const char* reason;
    } cases[] = {
        {"ATTR_NAME_IS_ARRAY_TRANSFORMING", "ATTR_VALUE_IS_ARRAY_TRANSFORMING_TRUE",
         "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_IS_TRANSFORMING"},
        {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE",
         "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_INITIALIZING_LOGICAL_DRIVE"},
        {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_HAS_ERASING_DRIVE", "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK"},
        // Without a size nothing can be judged.
        {"ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE", nullptr, "ATTR_VALUE_UNAVAILABLE_REASON_UNKNOWN"},
        // No drive is large enough.
        {"ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE", "99999999999",
         "ATTR_VALUE_UNAVAILABLE_REASON_ASSIGNABLE_SPARES_NOT_AVAILABLE"},
    };
    for (const auto& c : cases) {
        const std::string old = array->GetValueFor(c.name);
        if (c.value == nullptr)
            Core::RemoveAttributeByName(*array, c.name);
        else
            array->SetAttribute(Core::NamedAttribute(c.name, c.value));
        EXPECT_EQ(Reason(filter->Apply(array)), c.reason) << c.name;
        array->SetAttribute(Core::NamedAttribute(c.name, old));
    }
    // Spares only guard fault-tolerant volumes, unless predictive.
    for (const Core::DevicePtr& volume : FindLogicalDrives(array))
        volume->SetAttribute(Core::NamedAttribute("ATTR_NAME_RAID", "ATTR_VALUE_RAID_0"));
    array->SetAttribute(Core::NamedAttribute("ATTR_NAME_HAS_FAULT_TOLERANT_DRIVE", "ATTR_VALUE_HAS_FAULT_TOLERANT_DRIVE_FALSE"));
    EXPECT_EQ(Reason(filter->Apply(array)), "ATTR_VALUE_UNAVAILABLE_REASON_NEEDS_FAULT_TOLERANT_LOGICAL_DRIVE");
}

} // namespace
} // namespace Operations::Test
