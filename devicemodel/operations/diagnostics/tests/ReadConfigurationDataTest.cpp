// The configuration-data read on a simulated controller with three drives:
// two carry the same configuration area (on a small drive and on one whose
// area lies beyond 32-bit block addresses), the third cannot be read.
#include "devicemodel/operations/diagnostics/ReadConfigurationData.h"
#include "devicemodel/core/AttributeComposite.h"
#include "devicemodel/core/ModRoot.h"
#include "devicemodel/core/tests/AttributeGroupReading.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/schema/DriveCage.h"
#include "devicemodel/schema/PhysicalDrive.h"
#include "devicemodel/structures/ValueText.h"
#include "devicemodel/sysmod/AttachedDeviceMap.h"
#include "devicemodel/sysmod/CommandCacheControl.h"
#include "devicemodel/sysmod/StorageAdapterIterator.h"
#include "platform/sim/ConfigurationArea.h"
#include "platform/sim/SimulatedMachine.h"
#include "platform/sim/tests/SimulatedMachineFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

using CoreTest::Children;
using CoreTest::Text;

// Runs the read against a device tree built by hand over a simulated machine and checks it from
// two sides: the SCSI commands the machine logged and the attribute tree the operation returned.
// SetUp finds the controller's address, hangs a cage and its drives below the controller and
// empties the log last, so Reads() decodes only the operation's own traffic. Expected block
// addresses and contents come from the machine's description and so follow the data file.
class ReadConfigurationDataOnTheSimulatedMachine : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Cleared here and again in TearDown, so that an answer cached by one test cannot replace
        // a command another expects in the log.
        Interface::SysMod::ResetCommandCacheForTests();
        ASSERT_TRUE(sim.Opened());

        Interface::SysMod::StorageAdapterIterator adapters;
        // Checked before Begin() is dereferenced, which an empty list would not allow; a fatal
        // failure in SetUp also keeps the test body from running.
        ASSERT_EQ(adapters.arrayControllers.Size(), 1u);
        const std::string address = *adapters.arrayControllers.Begin();
        controller = Core::DevicePtr(new Schema::ArrayController(address, 32, 128, "ctl"));
        // No discovery fills this tree, so the count is set by hand and agrees with the three
        // drives added below.
        controller->SetAttribute(Core::NamedAttribute("ATTR_NAME_PHYSICAL_DRIVE_COUNT", "3"));
        root->AddChild(controller);
        Schema::BmicTransport limits("", 32, 128);
        PhysicalDriveMap bays(limits);
        Core::DevicePtr cage(new Schema::DriveCage(1, 0, "1I", bays));
        controller->AddChild(cage);
        Interface::SysMod::AttachedDeviceMap devices(address);
        // Each number both looks up a drive's address and is handed to the drive; the same 0, 1
        // and 2 return in the expected reads.
        for (int number : {0, 1, 2})
            cage->AddChild(Core::DevicePtr(
                new Schema::PhysicalDrive(devices.GetAddressByNumber(static_cast<std::uint16_t>(number)), number, 0)));
        sim.machine().Log().Clear();
    }

    void TearDown() override { Interface::SysMod::ResetCommandCacheForTests(); }

    // (drive, CDB opcode, first block, blocks, SCSI status) of every read.
    std::vector<std::tuple<int, int, std::uint64_t, std::uint32_t, int>> Reads()
    {
        // Filled in log order, so comparing the whole vector checks the sequence of the reads as
        // well as their contents.
        std::vector<std::tuple<int, int, std::uint64_t, std::uint32_t, int>> reads;
        for (const Sim::CommandRecord& r : sim.machine().Log().Entries()) {
            if (r.kind != Sim::RequestKind::Scsi)
                continue;
            // Any opcode other than READ(16) is decoded with the READ(10) layout, so an unexpected
            // SCSI command shows up as a differing entry instead of being dropped.
            const bool sixteen = r.opcode == 0x88;
            std::uint64_t lba = 0;
            // The block address is big-endian, in bytes 2 to 9 of READ(16) and 2 to 5 of READ(10):
            // bytes 00 01 02 03 fold to 0x00010203.
            for (std::size_t i = 2; i < (sixteen ? 10u : 6u); ++i)
                lba = (lba << 8) | r.cdb.at(i);
            // The transfer length is big-endian too, in bytes 10 to 13 or 7 to 8; 00 08 in the
            // short form gives 8 blocks.
            const std::uint32_t blocks =
                sixteen ? (r.cdb.at(10) << 24) | (r.cdb.at(11) << 16) | (r.cdb.at(12) << 8) | r.cdb.at(13)
                        : (r.cdb.at(7) << 8) | r.cdb.at(8);
            reads.emplace_back(r.lunAddress[6], r.opcode, lba, blocks, r.scsiStatus);
        }
        return reads;
    }

    // Declared first, so the machine exists before the device root is created and is destroyed
    // after the devices.
    SimTest::MachineScope sim{SimTest::DescriptionFile{"data/configuration_machine.json"}};
    Core::DevicePtr root = Schema::ModRoot::Create();
    Core::DevicePtr controller;
};

TEST_F(ReadConfigurationDataOnTheSimulatedMachine, TwoIdenticalAreasAndAnUnreadableOne)
{
    // The reference below points into this snapshot, which therefore has to stay alive for the
    // whole test.
    const Sim::MachineDescription state = sim.machine().Snapshot();
    const Sim::ArrayController& c = *state.adapters[0].controller;

    const Core::OperationReturn result =
        controller->PerformOperation(Core::DeviceOperationPtr(new Operations::ReadConfigurationData));
    // The operation succeeds as a whole even though one drive cannot be read.
    ASSERT_TRUE(result.IsSuccess());

    // 48 blocks each, read 8 at a time; READ(16) where the area lies beyond
    // 32-bit addresses; the unreadable drive is given up after its first read.
    const std::uint64_t small = c.drives[0].configurationArea->startBlock;
    const std::uint64_t large = c.drives[1].configurationArea->startBlock;
    const std::uint64_t unreadable = c.drives[2].configurationArea->startBlock;
    // Four address bytes reach no further than 0xFFFFFFFF, so this makes sure the data file really
    // calls for READ(16).
    ASSERT_GT(large, 0xFFFFFFFFu);
    using Read = std::tuple<int, int, std::uint64_t, std::uint32_t, int>;
    // Six reads of 8 blocks, at offsets 0 to 40, cover the 48 blocks; status 2 is CHECK CONDITION,
    // after which no further read of that drive may follow.
    EXPECT_EQ(Reads(), (std::vector<Read>{{0, 0x28, small, 8, 0},
                                          {0, 0x28, small + 8, 8, 0},
                                          {0, 0x28, small + 16, 8, 0},
                                          {0, 0x28, small + 24, 8, 0},
                                          {0, 0x28, small + 32, 8, 0},
                                          {0, 0x28, small + 40, 8, 0},
                                          {1, 0x88, large, 8, 0},
                                          {1, 0x88, large + 8, 8, 0},
                                          {1, 0x88, large + 16, 8, 0},
                                          {1, 0x88, large + 24, 8, 0},
                                          {1, 0x88, large + 32, 8, 0},
                                          {1, 0x88, large + 40, 8, 0},
                                          {2, 0x28, unreadable, 8, 2}}));

    Core::AttributeValue tree = result.GetAttribute("ATTR_NAME_DIAGNOSTIC_DATA");
    // The root of the returned tree, which hides the fixture's device root of the same name.
    const Core::SharedAttributeComposite* root = tree.Held<Core::SharedAttributeComposite>();
    ASSERT_NE(root, nullptr);
    const auto structures = Children(*root);
    // One structure for the creation identifiers and one for the content: equal areas share a
    // single entry, and the unreadable drive adds none.
    ASSERT_EQ(structures.size(), 2u);

    // One creation identifier per readable drive: the controller's.
    EXPECT_EQ(Text(structures[0], "ATTR_NAME_NAME"), "CREATED_BY_DATA");
    const auto created = Children(structures[0]);
    ASSERT_EQ(created.size(), 2u);
    const std::vector<std::uint8_t> id = Sim::ConfigurationCreationId(c);
    for (int drive : {0, 1}) {
        EXPECT_EQ(Text(created[drive], "ATTR_NAME_NAME"),
                  "DeviceNumber " + std::to_string(drive) + " controller creation ID");
        EXPECT_EQ(Text(created[drive], "ATTR_NAME_VALUE"), std::string(id.begin(), id.end()));
    }

    // One content for both: the drives' copies differ only in the bytes
    // the read clears.
    std::vector<std::uint8_t> image = Sim::ConfigurationAreaImage(c, c.drives[0]);
    // The raw areas must differ, or the single shared entry would not show that the differing
    // bytes are cleared before the comparison.
    ASSERT_NE(image, Sim::ConfigurationAreaImage(c, c.drives[1]));
    // In an area of 24576 bytes these are bytes 0, 24575 and 24574.
    image[0] = image[image.size() - 1] = image[image.size() - 2] = 0;
    EXPECT_EQ(Text(structures[1], "ATTR_NAME_NAME"), "CONFIGURATION_DATA");
    const auto members = Children(structures[1]);
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(Text(members[0], "ATTR_NAME_NAME"), "wDeviceNumber");
    // Both drives that hold this content are named in the one entry, each also as a child of its
    // own.
    EXPECT_EQ(Text(members[0], "ATTR_NAME_VALUE"), "0x0000 0x0001");
    EXPECT_EQ(Children(members[0]).size(), 2u);
    EXPECT_EQ(Text(members[1], "ATTR_NAME_NAME"), "sRISSignature");
    EXPECT_EQ(Text(members[1], "ATTR_NAME_VALUE"), "QSOA_RIS");
    EXPECT_EQ(Text(members[2], "ATTR_NAME_NAME"), "bBuffer");
    // 48 blocks of 512 bytes.
    EXPECT_EQ(Text(members[2], "ATTR_NAME_SIZE"), "24576");
    EXPECT_EQ(Text(members[2], "ATTR_NAME_VALUE"), FormatByteValues(image.data(), image.size()));
}

} // namespace
