// Deleting an array on the simulated controller: the commands reach the
// controller in order, the drives go from the last on the disks to the first,
// the disk labels end up disabled, and a failed configuration write leaves
// its volume, labels and boot slot as they were.
#include "devicemodel/schema/BusRescanSwitch.h"
#include "devicemodel/schema/LogicalDriveDeletion.h"
#include "devicemodel/schema/tests/ScriptedStorage.h"
#include "devicemodel/schema/tests/SimulatedController.h"

#include <gtest/gtest.h>

#include <cstring>

namespace SchemaTest {
namespace {

using Lines = std::vector<std::string>;

constexpr std::size_t kBlock = 512;
constexpr std::size_t kPrimaryBootSlot = 156;

std::string Hex(const std::vector<std::uint8_t>& bytes)
{
    std::string text;
    char digits[3];
    for (std::uint8_t byte : bytes) {
        std::snprintf(digits, sizeof digits, "%02X", byte);
        text += digits;
    }
    return text;
}

// The array of logical drives 0 (first on the disks), 1 and 2 with the
// caching array of drive 3, which caches drive 2. Drive 2 carries a master
// boot record, drive 1 GPT headers and is the controller's boot volume.
class DeletionOnTheSimulatedMachine : public SimulatedController {
protected:
    void SetUp() override
    {
        SimulatedController::SetUp();
        if (HasFatalFailure())
            return;
        Schema::SetBusRescanEnabled(true);
        controller = MakeController();
        controller->SetAttribute(
            Core::NamedAttribute("ATTR_NAME_BOOT_VOLUME_SUPPORTED", "ATTR_VALUE_BOOT_VOLUME_SUPPORTED_TRUE"));
        array = MakeArray(1, {0, 1, 2, 3}, {0, 1, 2});
        Core::DevicePtr caching = MakeArray(2, {4, 5}, {3});
        caching->SetAttribute(Core::NamedAttribute("ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE"));
        controller->AddChild(array);
        controller->AddChild(caching);
        machine->Change([](Sim::MachineDescription& m) {
            Sim::ArrayController& c = *m.adapters[0].controller;
            const std::vector<std::uint8_t>& boot = c.FindLogicalDrive(1)->uniqueId;
            std::copy(boot.begin(), boot.end(), c.parameters.begin() + kPrimaryBootSlot);
        });
        Refresh();
        for (const Sim::OsDisk& disk : machine->Os().disks)
            units[disk.source.number] = disk.identity.storeUnit;
        for (std::uint16_t number : {0, 1, 2})
            drives[number] = AddDrive(array, number);
        Core::DevicePtr cacheVolume = AddDrive(caching, 3);
        Set(cacheVolume, "ATTR_NAME_CACHING_ASSOCIATION", "ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN");
        Set(cacheVolume, "ATTR_NAME_PRIMARY_LUN", "2");
        Set(drives[2], "ATTR_NAME_CACHING_ASSOCIATION", "ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN");
        Set(drives[2], "ATTR_NAME_CACHE_LUN", "3");

        Seed(2, 0, [](Bytes& block) { PutBootSignature(block); });
        alternate = State().FindLogicalDrive(1)->blocks - 1;
        Seed(1, 1, [this](Bytes& block) { PutGptHeader(block, alternate); });
        Seed(1, alternate, [](Bytes& block) { PutGptHeader(block, 1); });
        machine->Log().Clear();
    }

    void TearDown() override
    {
        Schema::SetBusRescanEnabled(true);
        SimulatedController::TearDown();
    }

    static void Set(const Core::DevicePtr& device, const char* name, const std::string& value)
    {
        device->SetAttribute(Core::NamedAttribute(name, value));
    }

    // A logical drive as the reads would leave it.
    Core::DevicePtr AddDrive(const Core::DevicePtr& parent, std::uint16_t number)
    {
        const Sim::LogicalDrive& ld = *State().FindLogicalDrive(number);
        Core::DevicePtr drive = Make<Schema::LogicalDrive>(number, LogicalDriveAddress(number));
        parent->AddChild(drive);
        Set(drive, "ATTR_NAME_DATA_OFFSET", std::to_string(ld.dataOffset));
        Set(drive, "ATTR_NAME_BLOCK_SIZE", "512");
        Set(drive, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK");
        Set(drive, "ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER", Hex(ld.uniqueId));
        return drive;
    }

    // A block of patterned bytes with a label put in, written to the disk.
    template <class Label>
    void Seed(std::uint16_t number, std::uint64_t block, Label label)
    {
        Bytes bytes(kBlock);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<std::uint8_t>(i * 13 + number);
        label(bytes);
        machine->WriteUnit(units.at(number), block * kBlock, bytes);
        seeded[{number, block}] = bytes;
    }

    Bytes Block(std::uint16_t number, std::uint64_t block) const
    {
        return machine->ReadUnit(units.at(number), block * kBlock, kBlock);
    }

    // The seeded block with `marker` over `length` bytes at `offset`.
    Bytes SeededWith(std::uint16_t number, std::uint64_t block, std::size_t offset, const char* marker,
                     std::size_t length)
    {
        Bytes bytes = seeded.at({number, block});
        std::memcpy(bytes.data() + offset, marker, length);
        return bytes;
    }

    std::vector<std::uint8_t> BootSlot() const
    {
        const auto& parameters = State().parameters;
        return {parameters.begin() + kPrimaryBootSlot, parameters.begin() + kPrimaryBootSlot + 16};
    }

    Core::OperationReturn Delete(bool forced)
    {
        Core::OperationReturn result("ATTR_VALUE_STATUS_FAILURE");
        Schema::DeleteLogicalDrive(result, array, forced);
        Refresh();
        return result;
    }

    Core::DevicePtr controller;
    Core::DevicePtr array;
    std::map<std::uint16_t, Core::DevicePtr> drives;
    std::map<std::uint16_t, std::string> units;  // the disks' contents in the block store
    std::map<std::pair<std::uint16_t, std::uint64_t>, Bytes> seeded;
    std::uint64_t alternate = 0;
};

TEST_F(DeletionOnTheSimulatedMachine, ArrayIsDeletedFromItsLastDriveWithItsLabelsDisabled)
{
    ASSERT_LT(State().FindLogicalDrive(0)->dataOffset, State().FindLogicalDrive(1)->dataOffset);
    ASSERT_LT(State().FindLogicalDrive(1)->dataOffset, State().FindLogicalDrive(2)->dataOffset);
    const std::string last = std::to_string(alternate);

    EXPECT_TRUE(Delete(false).IsSuccess());
    EXPECT_EQ(Sent(), (Lines{
                          "C0 op 3 LD 3", "50 LD 3", "51 LD 3",                         // the pairing, safely
                          "read LD 2 block 0", "write LD 2 block 0", "read LD 2 block 1", //
                          "64", "50 LD 2", "51 LD 2",                                   //
                          "read LD 1 block 0", "read LD 1 block 1", "write LD 1 block 1", //
                          "read LD 1 block " + last, "write LD 1 block " + last,        //
                          "64", "63", "50 LD 1", "51 LD 1",                             // the boot volume
                          "read LD 0 block 0", "read LD 0 block 1", "64", "50 LD 0", "51 LD 0", //
                          "rescan",
                      }));
    // The controller took every command (the ones whose outcome the delete
    // does not look at included).
    for (const Sim::CommandRecord& record : machine->Log().Entries())
        EXPECT_EQ(record.commandStatus | record.scsiStatus, 0) << int(record.opcode);
    EXPECT_TRUE(State().logicalDrives.empty());
    EXPECT_EQ(BootSlot(), std::vector<std::uint8_t>(16, 0));
    EXPECT_EQ(Block(2, 0), SeededWith(2, 0, 510, "\xDE\xAD", 2));
    EXPECT_EQ(Block(1, 1), SeededWith(1, 1, 0, "DEADDEAD", 8));
    EXPECT_EQ(Block(1, alternate), SeededWith(1, alternate, 0, "DEADDEAD", 8));
}

TEST_F(DeletionOnTheSimulatedMachine, FailedWriteKeepsItsVolumeAndStopsTheDelete)
{
    Sim::FaultTarget write = Sim::FaultTarget::Bmic(0x51, "ctl");
    write.unit = 1;
    machine->Faults().Arm(write, Sim::Fault::DriverError(31));
    const std::vector<std::uint8_t> bootVolume = State().FindLogicalDrive(1)->uniqueId;
    const std::string last = std::to_string(alternate);

    const Core::OperationReturn result = Delete(true);
    EXPECT_FALSE(result.IsSuccess());
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_LOW_LEVEL_STATUS"), "31");
    EXPECT_EQ(Sent(), (Lines{
                          "C0 op 2 LD 3", "50 LD 3", "51 LD 3",                         // the pairing, forced
                          "read LD 2 block 0", "write LD 2 block 0", "read LD 2 block 1", //
                          "64", "50 LD 2", "51 LD 2",                                   //
                          "read LD 1 block 0", "read LD 1 block 1", "write LD 1 block 1", //
                          "read LD 1 block " + last, "write LD 1 block " + last,        //
                          "64", "63", "50 LD 1", "51 LD 1 !",                           // the write fails:
                          "63",                                                         // boot slot back,
                          "read LD 1 block 1", "write LD 1 block 1",                    // labels back
                          "read LD 1 block " + last, "write LD 1 block " + last,        //
                          "rescan",                                                     // drive 0 untouched
                      }));
    ASSERT_EQ(State().logicalDrives.size(), 2u);
    EXPECT_EQ(State().logicalDrives[0].number, 0);
    EXPECT_EQ(State().logicalDrives[1].number, 1);
    EXPECT_EQ(BootSlot(), bootVolume);
    EXPECT_EQ(Block(1, 1), seeded.at({1, 1}));
    EXPECT_EQ(Block(1, alternate), seeded.at({1, alternate}));
    EXPECT_EQ(Block(2, 0), SeededWith(2, 0, 510, "\xDE\xAD", 2)) << "deleted before the failure";
}

} // namespace
} // namespace SchemaTest
