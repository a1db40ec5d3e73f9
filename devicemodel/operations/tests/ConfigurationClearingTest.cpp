// Clearing a controller's configuration: refused for mounted volumes unless
// forced; with the clear command, the command, the boot entries zeroed and
// nothing left for a restart to find; without it, one deletion per volume.
#include "devicemodel/core/DeviceAssociation.h"
#include "devicemodel/operations/create/DeviceListHelpers.h"
#include "devicemodel/operations/create/WriteClearConfiguration.h"
#include "devicemodel/operations/settings/WriteClearRIS.h"
#include "devicemodel/operations/tests/ConfigurationMachineFixture.h"
#include "devicemodel/schema/Array.h"
#include "devicemodel/schema/StorageVolume.h"
#include "platform/sim/FaultInjector.h"
#include "platform/sim/JsonFields.h"
#include "platform/sim/StructureBlock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace Operations::Test {

namespace {

constexpr std::uint8_t kBlockWrite10 = 0x2A;
constexpr std::uint8_t kBlockWrite16 = 0x8A;

} // namespace

class ConfigurationClearing : public ConfigurationMachine {
protected:
    static std::string DefaultMachine()
    {
        const char* source = std::getenv("VW_SOURCE_DIR");
        return std::string(source != nullptr ? source : "../../../..") + "/platform/sim/machines/default.json";
    }

    Core::OperationReturn Clear(const Core::DevicePtr& controller, const char* forced = nullptr)
    {
        Core::DeviceOperationPtr operation(new WriteClearConfiguration);
        if (forced != nullptr)
            operation->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_CLEAR_CONFIGURATION_FORCED", forced);
        return controller->PerformOperation(operation);
    }

    // The operating system uses the volume.
    static void Mount(const Core::DevicePtr& volume)
    {
        Core::DevicePtr disk(new Schema::StorageVolume("disk0", "", "VOLUME", "SN0"));
        disk->SetAttribute(Core::NamedAttribute("ATTR_NAME_VOLUME_IN_USE", "ATTR_VALUE_VOLUME_IN_USE_TRUE"));
        Core::DeviceAssociationPtr association(new Core::DeviceAssociation("ASSOCIATION_STORAGE_VOLUME_DEVICE"));
        association->AddDevice(disk);
        volume->AddAssociation(association);
    }

    std::size_t Sent(const std::string& adapter, const std::string& command)
    {
        const std::vector<std::string> sent = Commands(adapter);
        return static_cast<std::size_t>(std::count(sent.begin(), sent.end(), command));
    }

    // The block-store unit of a logical drive of the first adapter.
    std::string Unit(std::uint16_t number)
    {
        return sim_->machine().Snapshot().adapters.at(0).id + "/ld/" +
               Sim::Json::ToHex(SimLogicalDrive(0, number).uniqueId);
    }

    // The boot signature and the signatures of both GPT headers of a unit,
    // as text ("55aa EFI PART EFI PART"); a unit without GPT gives the
    // first alone.
    std::string Labels(const std::string& unit)
    {
        const std::vector<std::uint8_t> boot = sim_->machine().ReadUnit(unit, 510, 2);
        char text[8];
        std::snprintf(text, sizeof text, "%02x%02x", boot[0], boot[1]);
        std::string labels = text;
        const std::vector<std::uint8_t> primary = sim_->machine().ReadUnit(unit, 512, 40);
        std::uint64_t alternate = 0;
        for (std::size_t i = 8; i-- > 0;)
            alternate = (alternate << 8) | primary[32 + i];
        if (alternate == 0)
            return labels;
        const std::vector<std::uint8_t> backup = sim_->machine().ReadUnit(unit, alternate * 512, 8);
        return labels + " " + std::string(primary.begin(), primary.begin() + 8) + " " +
               std::string(backup.begin(), backup.end());
    }

    // Whether the logged block writes to the volumes come before and after
    // the clear command.
    std::pair<bool, bool> BlockWritesAroundClear()
    {
        bool before = false;
        bool after = false;
        bool cleared = false;
        for (const Sim::CommandRecord& record : sim_->machine().Log().Entries()) {
            if (record.kind == Sim::RequestKind::Bmic && record.opcode == 0x6E)
                cleared = true;
            else if (record.kind == Sim::RequestKind::Scsi &&
                     (record.opcode == kBlockWrite10 || record.opcode == kBlockWrite16))
                (cleared ? after : before) = true;
        }
        return {before, after};
    }

    std::string state_ = SimTest::FreshStateDirectory();
};

TEST_F(ConfigurationClearing, MountedVolumesNeedTheForcedArgument)
{
    OpenMachine(DefaultMachine(), state_);
    Core::DevicePtr controller = Controller("1");
    ASSERT_TRUE(controller);
    Mount(LogicalDrive("1", 0));
    sim_->machine().Log().Clear();

    for (const char* forced : {static_cast<const char*>(nullptr), "ATTR_VALUE_CLEAR_CONFIGURATION_FORCED_FALSE", "yes"}) {
        const Core::OperationReturn refused = Clear(controller, forced);
        EXPECT_EQ(refused.GetValueFor("ATTR_NAME_OPERATION_FAILURE_REASON"),
                  "ATTR_VALUE_OPERATION_FAILURE_REASON_HAS_MOUNTED_VOLUMES")
            << (forced != nullptr ? forced : "absent");
    }
    EXPECT_TRUE(Commands("slot1").empty());

    const Core::OperationReturn cleared = Clear(controller, "true");
    ASSERT_TRUE(cleared.IsSuccess()) << cleared.GetValueFor("ATTR_NAME_STATUS");
    EXPECT_EQ(Sent("slot1", "6ew"), 1u);
    EXPECT_EQ(Sent("slot1", "63w"), 1u);
    EXPECT_EQ(Sent("slot1", "51w:0"), 0u) << "one command, no deletion per volume";
    for (const Core::DevicePtr& array : FindArrays(controller))
        EXPECT_TRUE(dynamic_cast<Schema::Array&>(*array).IsPendingDelete());

    const Sim::MachineDescription after = sim_->machine().Snapshot();
    const Sim::ArrayController& simController = *after.adapters.at(0).controller;
    EXPECT_TRUE(simController.logicalDrives.empty());
    Sim::StructureBlock parameters("CONTROLLER_PARAMETERS", simController.parameters);
    for (const char* field : {"sPrimaryBootLUN", "sSecondaryBootLUN"}) {
        const auto bytes = parameters.Field(field);
        EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; })) << field;
    }
    const std::string dump = TreeDumpOf(DefaultMachine(), state_);
    ASSERT_FALSE(dump.empty());
    EXPECT_EQ(dump.find("ATTR_VALUE_TYPE_ARRAY\""), std::string::npos) << "a restart finds no array";
}

TEST_F(ConfigurationClearing, AFailedClearCommandLeavesTheConfiguration)
{
    OpenMachine(DefaultMachine(), state_);
    Core::DevicePtr controller = Controller("1");
    ASSERT_TRUE(controller);
    sim_->machine().Faults().Arm(Sim::FaultTarget::Bmic(0x6E), Sim::Fault::CommandStatus(4));

    EXPECT_FALSE(Clear(controller, "ATTR_VALUE_CLEAR_CONFIGURATION_FORCED_TRUE").IsSuccess());

    EXPECT_FALSE(sim_->machine().Snapshot().adapters.at(0).controller->logicalDrives.empty());
    EXPECT_EQ(Sent("slot1", "63w"), 0u) << "the boot entries stay";
    for (const Core::DevicePtr& array : FindArrays(controller))
        EXPECT_FALSE(dynamic_cast<Schema::Array&>(*array).IsPendingDelete());
}

// A forced clear disables the partition labels of the volumes, not of the
// cache volume, before the command; a failed command gets them back.
TEST_F(ConfigurationClearing, TheVolumesLabelsAreDisabledBeforeTheClearAndComeBackWhenItFails)
{
    OpenMachine(DefaultMachine(), state_);
    Core::DevicePtr controller = Controller("1");
    ASSERT_TRUE(controller);
    Mount(LogicalDrive("1", 0));
    // 0 and 3 carry GPT tables, 1 a boot record, 2 nothing; 5 caches 1.
    const std::string gpt = "55aa EFI PART EFI PART";
    const std::vector<std::uint16_t> numbers = {0, 1, 2, 3, 5};
    std::vector<std::string> units;
    for (std::uint16_t number : numbers)
        units.push_back(Unit(number));
    const std::vector<std::uint8_t> bootSignature = {0x55, 0xAA};
    sim_->machine().WriteUnit(units[4], 510, bootSignature);
    const std::vector<std::string> labelled = {gpt, "55aa", "0000", gpt, "55aa"};
    for (std::size_t i = 0; i < units.size(); ++i)
        ASSERT_EQ(Labels(units[i]), labelled[i]) << "volume " << numbers[i];

    sim_->machine().Log().Clear();
    sim_->machine().Faults().Arm(Sim::FaultTarget::Bmic(0x6E), Sim::Fault::CommandStatus(4));
    ASSERT_FALSE(Clear(controller, "true").IsSuccess());
    EXPECT_EQ(BlockWritesAroundClear(), std::make_pair(true, true)) << "disabled before, put back after";
    for (std::size_t i = 0; i < units.size(); ++i)
        EXPECT_EQ(Labels(units[i]), labelled[i]) << "volume " << numbers[i];

    sim_->machine().Log().Clear();
    ASSERT_TRUE(Clear(controller, "true").IsSuccess());
    EXPECT_EQ(BlockWritesAroundClear(), std::make_pair(true, false));
    const std::string disabled = "dead DEADDEAD DEADDEAD";
    const std::vector<std::string> cleared = {disabled, "dead", "0000", disabled, "55aa"};
    for (std::size_t i = 0; i < units.size(); ++i)
        EXPECT_EQ(Labels(units[i]), cleared[i]) << "volume " << numbers[i];
}

TEST_F(ConfigurationClearing, WithoutTheClearCommandEachVolumeIsDeleted)
{
    OpenMachine("data/logical_drive_creation.json", state_);
    Core::DevicePtr controller = Controller("2");
    ASSERT_TRUE(controller);
    sim_->machine().Log().Clear();

    ASSERT_TRUE(Clear(controller).IsSuccess());

    EXPECT_EQ(Sent("taken", "6ew"), 0u);
    for (const char* write : {"51w:0", "51w:1", "51w:3"})
        EXPECT_EQ(Sent("taken", write), 1u) << write;
    EXPECT_TRUE(sim_->machine().Snapshot().adapters.at(1).controller->logicalDrives.empty());
}

TEST_F(ConfigurationClearing, OfferedOnlyOnAConfiguredController)
{
    OpenMachine("data/logical_drive_creation.json");
    DeleteableConfigurationFilter filter;
    EXPECT_TRUE(filter.Apply(Controller("2")).IsAvailable());
    const Core::FilterReturn empty = filter.Apply(Controller("1"));
    EXPECT_FALSE(empty.IsAvailable());
    EXPECT_EQ(empty.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"), "ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_NOT_CONFIGURED");

    // Clearing a RIS: the controller must support the command, and some
    // drive must carry a RIS masked from the host bus adapter.
    WriteClearRISFilter ris;
    const Core::FilterReturn unsupported = ris.Apply(Controller("2"));
    EXPECT_EQ(unsupported.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"), "ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED");
    EXPECT_EQ(unsupported.GetValueFor("ATTR_NAME_FIX_ADVICE"), "Upgrade the controller or its FW");
    Core::DevicePtr supported = Controller("1");
    EXPECT_EQ(ris.Apply(supported).GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"),
              "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE_NO_RIS");
    Core::DevicePtr drive = Find(supported, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE");
    ASSERT_TRUE(drive);
    EXPECT_EQ(ris.Apply(drive).GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"),
              "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE_NO_RIS");
    drive->SetAttribute(Core::NamedAttribute("ATTR_NAME_MASKED_FROM_HBA_HAS_RIS", "ATTR_VALUE_MASKED_FROM_HBA_HAS_RIS_TRUE"));
    EXPECT_TRUE(ris.Apply(drive).IsAvailable());
    EXPECT_TRUE(ris.Apply(supported).IsAvailable());
}

} // namespace Operations::Test
