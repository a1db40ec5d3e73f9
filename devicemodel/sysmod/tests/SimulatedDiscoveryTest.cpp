// Discovery on the simulated machine: the adapter lists, the devices behind
// controllers and host bus adapters, the operating system's disks with
// their partitions and volumes, the read cache in front of a controller,
// and a controller command through a discovered controller's transport.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <thread>

#include "devicemodel/sysmod/AttachedDeviceMap.h"
#include "devicemodel/sysmod/CommandCacheControl.h"
#include "devicemodel/sysmod/CommandEntryPoints.h"
#include "devicemodel/sysmod/ConcreteTransports.h"
#include "devicemodel/sysmod/ControllerCommand.h"
#include "devicemodel/sysmod/DeviceAddress.h"
#include "devicemodel/sysmod/DiskGeometry.h"
#include "devicemodel/sysmod/DiskPartitions.h"
#include "devicemodel/sysmod/LogicalDeviceMap.h"
#include "devicemodel/sysmod/StorageAdapterIterator.h"
#include "platform/OpenHandles.h"
#include "platform/sim/SimulatedMachine.h"
#include "platform/sim/tests/SimulatedMachineFixture.h"

namespace {

using namespace Interface::SysMod;

// An address text from the fields that are not empty.
std::string Address(std::initializer_list<std::pair<std::size_t, const char*>> fields) {
    // Each value is placed by its index, so the pairs may come in any order and fields not named
    // stay empty in the joined text.
    DeviceAddressFields all;
    for (const auto& [index, value] : fields)
        all[index] = value;
    return JoinDeviceAddress(all);
}

// Copies the list into a vector, so that a whole list can be compared in one expectation and
// printed when it differs.
std::vector<std::string> Texts(const AddressList& list) {
    return std::vector<std::string>(list.Begin(), list.End());
}

// Takes one field out of an address text, the reverse of Address, for checks that do not care
// about the remaining fields.
std::string Field(const std::string& address, std::size_t index) {
    DeviceAddressFields fields;
    SplitDeviceAddress(address, fields);
    return fields[index];
}

namespace F = AddressField;

// The id and the node name the same adapter. The node is the id in lower case, with # in place of
// each backslash, a device prefix in front and the interface class GUID behind. The host bus
// adapter's pair below is built the same way.
const char* const kSlot1Id = "PCI\\VEN_1F3A&DEV_01A0&SUBSYS_1A101F3A&REV_01\\4&1A2B0000&0&0000";
const char* const kSlot1Node =
    "\\\\?\\pci#ven_1f3a&dev_01a0&subsys_1a101f3a&rev_01#4&1a2b0000&0&0000#{2accfe60-c130-11d2-b082-00a0c91efb8b}";
const char* const kHbaId = "PCI\\VEN_1F3B&DEV_0097&SUBSYS_30901F3A&REV_01\\4&1A2B0002&0&0000";
const char* const kHbaNode =
    "\\\\?\\pci#ven_1f3b&dev_0097&subsys_30901f3a&rev_01#4&1a2b0002&0&0000#{2accfe60-c130-11d2-b082-00a0c91efb8b}";

// Fixture that holds the machine through a pointer, so a test can replace the one from SetUp by
// calling Open again. The command cache and the volume start map live outside the fixture and have
// to be reset around each test.
class SimulatedDiscoveryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Cached answers left by an earlier test would otherwise be served in place of this
        // machine's, so the cache is emptied before the machine opens.
        ResetCommandCacheForTests();
        // A machine of our own, so that changes of the shipped one leave
        // these exact texts alone.
        Open(SimTest::DescriptionFile{"data/discovery_machine.json"});
    }
    void TearDown() override {
        // The machine goes first, then what was remembered about it, so the next test starts
        // without cached commands or volume positions.
        sim_.reset();
        ResetCommandCacheForTests();
        ClearVolumeStartMap();
    }

    // A template because descriptions come in two forms: a DescriptionFile that names a file, or
    // the JSON text itself as in the PQI test. It returns void, which ASSERT_TRUE needs in order
    // to leave the function.
    template <class Description>
    void Open(const Description& description) {
        // The old machine must be gone before the next is built. Assigning the new one directly
        // would construct it while the old one still existed.
        sim_.reset();
        sim_ = std::make_unique<SimTest::MachineScope>(description);
        ASSERT_TRUE(sim_->Opened());
    }

    // Number of controller commands with this opcode that the machine has logged so far. The cache
    // test compares counts taken before and after a step to see whether a command reached the
    // machine.
    std::size_t ControllerCommands(std::uint8_t opcode) { return sim_->machine().Log().Bmic(opcode).size(); }

    std::unique_ptr<SimTest::MachineScope> sim_;
};

TEST_F(SimulatedDiscoveryTest, FourAdapterLists) {
    StorageAdapterIterator adapters;
    // Whole texts are compared, so a field that unexpectedly gains a value fails as well. The PCI
    // id is vendor then device, VEN_1F3A and DEV_01A0 giving 1F3A01A0. The subsystem part of the
    // id has the vendor last, so SUBSYS_1A101F3A is turned round to 1F3A1A10.
    EXPECT_EQ(Texts(adapters.arrayControllers),
              (std::vector<std::string>{
                  Address({{F::PciId, "1F3A01A0"}, {F::SubsystemId, "1F3A1A10"}, {F::BaseId, kSlot1Id},
                           {F::Node, kSlot1Node}, {F::SlotText, "S:1"}, {F::SerialNumber, "OAC1A2B3C4D5"},
                           {F::ControllerStatus, "OK"}, {F::DriverId, "QSCISSS3"}, {F::DriverName, "qscisss3.sys"},
                           {F::DriverVersion, "10.4.0.12"}, {F::YarwickPath, "YES:ENABLED"},
                           {F::PciLocation, "0000100000"}, {F::AddressKind, "0"},
                           {F::TransportAddress, "CISS:0000000000000000"}, {F::DeviceKind, "ARRAY_CONTROLLER"}}),
                  Address({{F::PciId, "1F7C0281"}, {F::SubsystemId, "1F3A2110"},
                           {F::BaseId, "PCI\\VEN_1F7C&DEV_0281&SUBSYS_21101F3A&REV_01\\4&1A2B0001&0&0000"},
                           {F::Node, "\\\\?\\pci#ven_1f7c&dev_0281&subsys_21101f3a&rev_01#4&1a2b0001&0&0000#"
                                     "{2accfe60-c130-11d2-b082-00a0c91efb8b}"},
                           {F::SlotText, "S:2"}, {F::SerialNumber, "OAC6E7F8091A2"}, {F::ControllerStatus, "OK"},
                           {F::DriverId, "QSOA3"}, {F::DriverName, "qsoa3.sys"}, {F::DriverVersion, "10.4.0.12"},
                           {F::YarwickPath, "NO"}, {F::PciLocation, "0000200000"}, {F::AddressKind, "0"},
                           {F::TransportAddress, "CISS:0000000000000000"}, {F::DeviceKind, "ARRAY_CONTROLLER"}}),
              }));
    // Unlike the controllers, the host bus adapter has no address kind or transport address of its
    // own, but it does carry firmware and BIOS versions.
    EXPECT_EQ(Texts(adapters.csmiHbas),
              (std::vector<std::string>{Address(
                  {{F::PciId, "1F3B0097"}, {F::SubsystemId, "1F3A3090"}, {F::BaseId, kHbaId}, {F::Node, kHbaNode},
                   {F::SlotText, "S:3"}, {F::SerialNumber, "OHB5C2D4E6F"}, {F::FirmwareVersion, "20.0-7.0"},
                   {F::BiosVersion, "7.39-2.0"}, {F::ControllerStatus, "OK"}, {F::DriverId, "LSI_SAS2"},
                   {F::DriverName, "orsas2.sys"}, {F::DriverVersion, "2.51.26.0"}, {F::YarwickPath, "NO"},
                   {F::PciLocation, "FFFF300000"}, {F::DeviceKind, "CSMI_HBA"}})}));
    // For the NVMe adapter no slot, serial number, status or driver file is expected; a
    // description takes their place. The AHCI adapter below has the same shape and differs in its
    // device kind.
    EXPECT_EQ(Texts(adapters.nvmeDevices),
              (std::vector<std::string>{Address(
                  {{F::PciId, "1F3C0A54"}, {F::SubsystemId, "1F3A0101"},
                   {F::BaseId, "PCI\\VEN_1F3C&DEV_0A54&SUBSYS_01011F3A&REV_01\\4&1A2B0003&0&0000"},
                   {F::Node, "\\\\?\\pci#ven_1f3c&dev_0a54&subsys_01011f3a&rev_01#4&1a2b0003&0&0000#"
                             "{2accfe60-c130-11d2-b082-00a0c91efb8b}"},
                   {F::DriverId, "STORNVME"}, {F::YarwickPath, "NO"}, {F::PciLocation, "FFFF400000"},
                   {F::Description, "Standard NVM Express Controller"}, {F::DeviceKind, "NVME_DEVICE"}})}));
    EXPECT_EQ(Texts(adapters.otherAdapters),
              (std::vector<std::string>{Address(
                  {{F::PciId, "1F3DA102"}, {F::SubsystemId, "1F3A0010"},
                   {F::BaseId, "PCI\\VEN_1F3D&DEV_A102&SUBSYS_00101F3A&REV_01\\4&1A2B0004&0&B800"},
                   {F::Node, "\\\\?\\pci#ven_1f3d&dev_a102&subsys_00101f3a&rev_01#4&1a2b0004&0&b800#"
                             "{2accfe60-c130-11d2-b082-00a0c91efb8b}"},
                   {F::DriverId, "STORAHCI"}, {F::YarwickPath, "NO"}, {F::PciLocation, "FFFF001700"},
                   {F::Description, "Standard SATA AHCI Controller"}, {F::DeviceKind, "DUMB_HBA"}})}));
    // Checked while the iterator is still alive: the lists hold texts, so discovery must have
    // closed each device, information set and registry key it opened.
    EXPECT_EQ(win::OpenDeviceHandleCount(), 0u);
    EXPECT_EQ(win::OpenDeviceInfoSetCount(), 0u);
    EXPECT_EQ(win::OpenRegistryKeyCount(), 0u);
}

TEST_F(SimulatedDiscoveryTest, DevicesBehindTheControllersAndTheHostBusAdapter) {
    StorageAdapterIterator adapters;
    const std::string slot1 = *adapters.arrayControllers.Begin();
    // The map counts by device kind: kind 0 holds the fourteen drives and kind 1 the single tape
    // drive.
    AttachedDeviceMap controllerDevices(slot1);
    EXPECT_EQ(controllerDevices.Count(0), 14u);
    EXPECT_EQ(controllerDevices.Count(1), 1u);
    // The device number appears in hexadecimal near the end of the transport address: 5 gives 0501
    // here, and 141, which is 0x8D, gives 8D01 on the second controller. The second address is
    // that of the controller itself.
    EXPECT_EQ(controllerDevices.GetAddressByNumber(5),
              Address({{F::BaseId, kSlot1Id}, {F::Node, kSlot1Node}, {F::DeviceNumber, "5"}, {F::AddressKind, "0"},
                       {F::TransportAddress, "CISS:0000000000000501"}, {F::DeviceKind, "PHYSICAL_DRIVE"},
                       {F::SecondAddress, "CISS:0000000000000000"}}));
    // Lookup by number spans the kinds: 14 finds the tape drive although it is counted under kind
    // 1.
    EXPECT_EQ(Field(controllerDevices.GetAddressByNumber(14), F::DeviceKind), "TAPE_DRIVE");
    const std::string slot2 = *++adapters.arrayControllers.Begin();
    AttachedDeviceMap secondController(slot2);
    EXPECT_EQ(secondController.Count(0), 6u);
    EXPECT_EQ(Field(secondController.GetAddressByNumber(141), F::TransportAddress), "CISS:0000000000008D01");

    LogicalDeviceMap logical(slot1);
    EXPECT_EQ(logical.LocalDrives().Size(), 6u);
    EXPECT_TRUE(logical.ExternalDevices().IsEmpty());
    // Logical drives are found by their number, which is the first byte of the LUN address: 3
    // gives 03 00 00 40 and then zeros.
    const auto drive3 = logical.Find(3);
    // Fatal on failure, because the lines below dereference the iterator.
    ASSERT_TRUE(drive3 != logical.End());
    EXPECT_EQ(Field(drive3->second, F::TransportAddress), "CISS:0300004000000000");
    // Only the length of the unique id is checked, not its text.
    EXPECT_EQ(Field(drive3->second, F::UniqueId).size(), 32u);

    // The same map class serves a host bus adapter. Its drives are again kind 0, and its two
    // expanders are kind 5.
    AttachedDeviceMap hbaDevices(*adapters.csmiHbas.Begin());
    EXPECT_EQ(hbaDevices.Count(0), 7u);
    EXPECT_EQ(hbaDevices.Count(5), 2u);
    EXPECT_EQ(hbaDevices.Count(6), 2u);
    std::vector<std::string> drives(hbaDevices.Begin(0), hbaDevices.End(0));
    // The drive on adapter phy 4, attached directly; a drive behind the rear
    // expander, which hangs off the front one.
    EXPECT_NE(std::find(drives.begin(), drives.end(),
                        Address({{F::BaseId, kHbaId}, {F::Node, kHbaNode}, {F::AddressKind, "2"},
                                 {F::TransportAddress, "CSMI:4:5F3A1D00020000B0"}, {F::DeviceKind, "PHYSICAL_DRIVE"},
                                 {F::SecondAddress, "CSMI:0:0000000000000000"}})),
              drives.end());
    std::vector<std::string> expanders(hbaDevices.Begin(5), hbaDevices.End(5));
    // The second address of a device names what it hangs off, so the rear expander's must equal
    // the transport address of the front one. This relies on the front expander being listed
    // first.
    EXPECT_EQ(Field(expanders[1], F::SecondAddress), Field(expanders[0], F::TransportAddress));
    EXPECT_EQ(win::OpenDeviceHandleCount(), 0u);
}

TEST_F(SimulatedDiscoveryTest, DisksPartitionsAndVolumes) {
    StorageAdapterIterator adapters;
    // Asks for the operating system's disks that belong to this controller, as opposed to the
    // drives and logical drives the controller itself reports.
    const AddressList disks = GetAdapterDeviceAddresses(*adapters.arrayControllers.Begin());
    ASSERT_EQ(disks.Size(), 5u);  // the caching volume has no disk of its own
    const std::string first = *disks.Begin();
    EXPECT_EQ(Field(first, F::DiskPath), "\\\\.\\PhysicalDrive0");
    // Disks of the operating system carry address kind 5 and a disk path, where the controller's
    // own devices above carry kind 0 and a CISS address.
    EXPECT_EQ(Field(first, F::AddressKind), "5");
    EXPECT_EQ(Field(first, F::BusType), "RAID");
    EXPECT_EQ(Field(first, F::Model), "ORRIN   LOGICAL VOLUME");
    EXPECT_EQ(Field(first, F::InUse), "YES");  // D:\ and E:\ are mounted on it

    // Flattens the partitions of all five disks into one list of short texts: disk number,
    // partition style, partition number and mount paths.
    std::vector<std::string> partitions;
    for (const std::string& disk : disks) {
        DiskExtentList extents(disk);
        for (auto it = extents.Begin(); it != extents.End(); ++it)
            partitions.push_back(Field(disk, F::DeviceNumber) + " " + it->partitionStyle + " " +
                                 std::to_string(it->partitionNumber) + " " + it->volumePaths);
    }
    EXPECT_EQ(partitions, (std::vector<std::string>{"0 GPT 2 D:\\", "0 GPT 3 E:\\", "1 MBR 1 F:\\", "3 GPT 2 G:\\",
                                                    "3 GPT 3 D:\\Logs\\"}));

    // The boot disk of the onboard adapter: the reserved partition is left
    // out, volumes without mount points leave the paths empty.
    const AddressList boot = GetAdapterDeviceAddresses(*adapters.otherAdapters.Begin());
    ASSERT_EQ(boot.Size(), 1u);
    DiskExtentList bootPartitions(*boot.Begin());
    std::vector<std::string> bootTexts;
    for (auto it = bootPartitions.Begin(); it != bootPartitions.End(); ++it)
        bootTexts.push_back(std::to_string(it->partitionNumber) + " [" + it->volumePaths + "]");
    // The gap at 2 is the partition left out; the ones after it keep their own numbers 3 and 4.
    EXPECT_EQ(bootTexts, (std::vector<std::string>{"1 []", "3 [C:\\]", "4 []"}));

    DiskGeometry geometry;
    EXPECT_TRUE(ReadDiskGeometry(first, geometry));
    // 0x1FF is the nine lowest bits, so nine validity flags must be set and none above them.
    EXPECT_EQ(geometry.validFlags, 0x1FF);
    EXPECT_EQ(geometry.logicalBlockSize, 512u);
    // 500 GiB in blocks of 512 bytes is 1,048,576,000 blocks. The ull suffix makes the product 64
    // bits wide; the byte count would not fit in 32.
    EXPECT_EQ(geometry.blockCount, 500ull * 1024 * 1024 * 1024 / 512);
    // Seven disks match the seven drives counted behind this adapter in the test above.
    EXPECT_EQ(GetAdapterDeviceAddresses(*adapters.csmiHbas.Begin()).Size(), 7u);
    EXPECT_EQ(GetAdapterDeviceAddresses(*adapters.nvmeDevices.Begin()).Size(), 1u);
    EXPECT_EQ(win::OpenDeviceHandleCount(), 0u);
    // Matching partitions to volumes may enumerate volumes, so searches left open are checked as
    // well as device handles.
    EXPECT_EQ(win::OpenVolumeSearchCount(), 0u);
}

TEST_F(SimulatedDiscoveryTest, IdentifyControllerThroughTheDiscoveredTransport) {
    StorageAdapterIterator adapters;
    // The address comes straight from discovery, so the test also shows that the discovered text
    // is complete enough to send with.
    ConcreteBMICDevice controller(*adapters.arrayControllers.Begin(), 32, 128);
    SenseControllerCommand<IdentifyControllerTrait> identify(0);
    ASSERT_TRUE(identify.SendWithRetry(&controller));
    EXPECT_EQ(identify.GetCommandStatus(), 0);
    // The reply is read as raw bytes at fixed offsets. The four characters at offset 5 are taken
    // by length, since nothing here promises a terminator after them.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(identify.Data().get());
    EXPECT_EQ(bytes[0], 6);  // configured logical drives
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes + 5), 4), "2.62");
    // Discovery may have sent the same opcode before, so the last record is the one to look at.
    // The list must not be empty when back() is called.
    const auto records = sim_->machine().Log().Bmic(0x11);
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().adapter, "slot1");
}

TEST_F(SimulatedDiscoveryTest, ReadCacheInFrontOfTheController) {
    // Both switches are set before discovery and the first read, so that the controller's cache is
    // on by the time commands are sent to it.
    SetCommandCacheEnabled(true);
    SetDeviceCacheDefault(true);
    StorageAdapterIterator adapters;
    const std::string slot1 = *adapters.arrayControllers.Begin();
    // Without the cache the command counts below would prove nothing, so the test stops here if it
    // is off.
    ASSERT_TRUE(IsDeviceCacheEnabled(slot1));
    ConcreteBMICDevice controller(slot1, 32, 128);
    // Builds a new command on each call, so a repeated answer cannot come from an old command's
    // buffer. The 512 bytes are copied by length, zeros included. EXPECT_TRUE is used because
    // ASSERT_TRUE cannot return from a lambda that yields a string.
    auto identify = [&controller] {
        SenseControllerCommand<IdentifyControllerTrait> command(0);
        EXPECT_TRUE(command.SendWithRetry(&controller));
        return std::string(reinterpret_cast<const char*>(command.Data().get()), 512);
    };
    const std::string first = identify();
    // Counted after the first read, so it does not matter how many commands discovery and that
    // read needed.
    const std::size_t sent = ControllerCommands(0x11);
    EXPECT_EQ(identify(), first);
    // An unchanged count shows that the second read did not reach the machine.
    EXPECT_EQ(ControllerCommands(0x11), sent);
    ClearDeviceCache(slot1);
    EXPECT_EQ(identify(), first);
    // Clearing the entry costs exactly one more command, and its answer is the same because the
    // machine has not changed.
    EXPECT_EQ(ControllerCommands(0x11), sent + 1);

    // The devices behind the controller are asked once while cached.
    const std::size_t reports = sim_->machine().Log().Size();
    AttachedDeviceMap once(slot1);
    AttachedDeviceMap twice(slot1);
    EXPECT_EQ(twice.Count(0), once.Count(0));
    // The whole log is counted here, not one opcode. Building the map takes two commands, so two
    // maps without the cache would add four records.
    EXPECT_EQ(sim_->machine().Log().Size(), reports + 2);

    // Reads from several threads while another clears the entry.
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The lambdas capture locals by reference, which holds because all threads are joined
        // before the test returns.
        threads.emplace_back([&] {
            for (int i = 0; i < 50; ++i)
                EXPECT_EQ(identify(), first);
        });
    }
    threads.emplace_back([&] {
        for (int i = 0; i < 50; ++i)
            ClearDeviceCache(slot1);
    });
    // Destroying a std::thread that is still joinable ends the process, so each one is joined.
    for (std::thread& thread : threads)
        thread.join();
}

TEST_F(SimulatedDiscoveryTest, PqiControllerIsReachedThroughItsTransportAddress) {
    // Replaces the machine from SetUp before anything is discovered. The description has one
    // controller in slot 5 with two 300 GiB drives, mirrored into logical drive 0.
    Open(R"({"name": "pqi", "adapters": [{"id": "pqi", "slot": 5, "driver": {"service": "PMCPQIS"},
        "controller": {"model": "MARROK", "ports": [{"name": "1I"}], "boxes": [{"number": 1, "port": "1I", "bays": 4}],
          "physicalDrives": [{"index": 0, "box": 1, "bay": 1, "sizeGiB": 300},
                             {"index": 1, "box": 1, "bay": 2, "sizeGiB": 300}],
          "arrays": [{"drives": [0, 1], "logicalDrives": [{"number": 0, "raid": "1"}]}]}}]})");
    StorageAdapterIterator adapters;
    ASSERT_EQ(adapters.arrayControllers.Size(), 1u);
    const std::string pqi = *adapters.arrayControllers.Begin();
    // This driver's controller gets address kind 3 and a CSMI address, where those of the other
    // machine get kind 0 and a CISS address.
    EXPECT_EQ(Field(pqi, F::AddressKind), "3");
    EXPECT_EQ(Field(pqi, F::TransportAddress), "CSMI:0:0000000000000000");
    // The description names only the service, PMCPQIS; the driver's file name is filled in on the
    // way.
    EXPECT_EQ(Field(pqi, F::DriverName), "pmcpqis.sys");
    // Two drives and one logical drive, as described, show that both maps can work through this
    // kind of address.
    EXPECT_EQ(AttachedDeviceMap(pqi).Count(0), 2u);
    EXPECT_EQ(LogicalDeviceMap(pqi).LocalDrives().Size(), 1u);
    // Without a transport address its SCSI commands reach nothing.
    DeviceAddressFields fields;
    // Only one field is changed between splitting and joining, so the empty result below can be
    // put down to the missing transport address.
    SplitDeviceAddress(pqi, fields);
    fields[F::TransportAddress].clear();
    // Failed commands leave the map empty; the caller sees a count of zero and no error.
    EXPECT_EQ(AttachedDeviceMap(JoinDeviceAddress(fields)).Count(0), 0u);
}

} // namespace
