// Expanders, enclosure processors and phys behind the simulated array
// controllers, and the enclosures and drives behind its host bus adapters.
#include "devicemodel/operations/discovery/tests/ConfigurationTreeFixture.h"

#include "devicemodel/operations/discovery/NonArrayDriveIdentification.h"
#include "devicemodel/schema/DriveCage.h"
#include "devicemodel/schema/Expander.h"
#include "devicemodel/schema/HostBusAdapter.h"
#include "devicemodel/schema/NonOrrinArrayPhysicalDrive.h"
#include "devicemodel/schema/Phy.h"
#include "devicemodel/schema/SEP.h"
#include "devicemodel/schema/StorageEnclosure.h"
#include "platform/sim/FaultInjector.h"

#include <string>
#include <vector>

namespace DiscoveryTest {

namespace SasTopology {

constexpr const char* kEnclosure = "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE";
constexpr const char* kCage = "ATTR_VALUE_TYPE_DRIVE_CAGE";
constexpr const char* kHba = "ATTR_VALUE_TYPE_HBA";
constexpr const char* kSep = "ATTR_VALUE_TYPE_SEP";
constexpr const char* kExpander = "ATTR_VALUE_TYPE_EXPANDER";
constexpr const char* kPhy = "ATTR_VALUE_TYPE_PHY";
constexpr const char* kDrive = "ATTR_VALUE_TYPE_PHYSICAL_DRIVE";
constexpr const char* kHbaDrive = "ATTR_VALUE_TYPE_NON_ORRINARRAY_PHYSICAL_DRIVE";

using Texts = std::vector<std::string>;

class SasTopologyTree : public ConfigurationTree {
protected:
    bool UsesControllerRead() const override { return true; }

    void SetUp() override
    {
        ConfigurationTree::SetUp();
        using namespace Operations;
        Register<Schema::HostBusAdapter>(kHba);
        Register<Schema::StorageEnclosure>(kEnclosure);
        Register<Schema::DriveCage>(kCage);
        Register<Schema::SEP>(kSep);
        Register<Schema::Expander>(kExpander);
        Register<Schema::Phy>(kPhy);
        Register<Schema::NonOrrinArrayPhysicalDrive>(kHbaDrive);
        Add<DiscoverHostBusAdapter>("ATTR_VALUE_TYPE_MOD_ROOT");
        Add<DiscoverStorageEnclosure>("ATTR_VALUE_TYPE_ARRAY_CONTROLLER");
        Add<DiscoverSEP>("ATTR_VALUE_TYPE_ARRAY_CONTROLLER");
        Add<DiscoverExpander>("ATTR_VALUE_TYPE_ARRAY_CONTROLLER");
        Add<DiscoverDriveCage>(kEnclosure);
        Add<DiscoverNonOrrinArrayPhysicalDrive>(kEnclosure);
        Add<DiscoverSEP>(kEnclosure);
        Add<DiscoverExpander>(kEnclosure);
        Add<DiscoverPhysicalDrive>(kCage);
        Add<DiscoverStorageEnclosure>(kHba);
        Add<DiscoverNonOrrinArrayPhysicalDrive>(kHba);
        Add<DiscoverPhy>(kDrive);
        Operations::ResetUnidentifiedDriveCounter(1000);
    }

    void TearDown() override
    {
        Operations::ResetUnidentifiedDriveCounter();
        ConfigurationTree::TearDown();
    }

    Core::DevicePtr Adapter(const std::string& slot) const { return Child(root_, kHba, "ATTR_NAME_SLOT", slot); }

    static Texts DeviceNumbers(const Core::DevicePtr& parent, const char* type)
    {
        return parent ? Values(Children(parent, type), "ATTR_NAME_DEVICE_NUMBER") : Texts{"no parent"};
    }

    static Texts Values(const std::vector<Core::DevicePtr>& devices, const char* name)
    {
        Texts values;
        for (const Core::DevicePtr& device : devices)
            values.push_back(device->HasAttribute(name) ? device->GetValueFor(name) : "-");
        return values;
    }

    // Every descendant of that type, depth first.
    static void Collect(const Core::DevicePtr& device, const char* type, std::vector<Core::DevicePtr>& found)
    {
        for (const Core::DevicePtr& child : Children(device)) {
            if (child->HasAttributeWithValue("ATTR_NAME_TYPE", type))
                found.push_back(child);
            Collect(child, type, found);
        }
    }
};

TEST_F(SasTopologyTree, EnclosuresAndDrivesBehindTheHostBusAdapter)
{
    UseMachine(Sim::DefaultMachinePath());
    BuildTree();
    const Core::DevicePtr hba = Adapter("3");
    ASSERT_TRUE(hba);

    // The front expander's group is box 1, the rear one below it box 2.
    const auto enclosures = Children(hba, kEnclosure);
    EXPECT_EQ(Values(enclosures, "ATTR_NAME_BOX"), (Texts{"1", "2"}));
    EXPECT_EQ(Values(enclosures, "ATTR_NAME_SERIAL_NUMBER"), (Texts{"OEN24B0001", "OEN12C0001"}));
    EXPECT_EQ(Values(enclosures, "ATTR_NAME_UNIQUE_ID"),
              (Texts{"HBA:48_0_0,SE:5F3A1D0002000060", "HBA:48_0_0,SE:5F3A1D00020000A0"}));
    ASSERT_EQ(enclosures.size(), 2u);
    EXPECT_EQ(Values(Children(enclosures[0], kHbaDrive), "ATTR_NAME_SERIAL_NUMBER"),
              (Texts{"OHD9K1A0001", "OHD9K1A0002", "OSS3F2B0001", "OSA7C4D0001"}));
    EXPECT_EQ(Values(Children(enclosures[0], kHbaDrive), "ATTR_NAME_INTERFACE"),
              (Texts{"ATTR_VALUE_INTERFACE_SAS", "ATTR_VALUE_INTERFACE_SAS", "ATTR_VALUE_INTERFACE_SAS_SSD",
                     "ATTR_VALUE_INTERFACE_SATA_SSD"}));
    EXPECT_EQ(Values(Children(enclosures[1], kHbaDrive), "ATTR_NAME_SERIAL_NUMBER"),
              (Texts{"OHA2B7E0001", "OHD2B7E0002"}));
    EXPECT_EQ(Values(Children(enclosures[1], kHbaDrive), "ATTR_NAME_INTERFACE"),
              (Texts{"ATTR_VALUE_INTERFACE_SATA", "ATTR_VALUE_INTERFACE_SAS"}));
    // A drive on an adapter phy belongs to no enclosure.
    EXPECT_EQ(Values(Children(hba, kHbaDrive), "ATTR_NAME_SERIAL_NUMBER"), (Texts{"OSA1E9F0001"}));

    // The enclosure's processor, identified by enclosure discovery, gets its
    // component versions when SEP discovery attaches it.
    const auto seps = Children(enclosures[0], kSep);
    ASSERT_EQ(seps.size(), 1u);
    EXPECT_EQ(seps[0]->GetValueFor("ATTR_NAME_BOX"), "1");
    EXPECT_EQ(seps[0]->GetValueFor("ATTR_NAME_WWID"), "5F3A1D0002000060");
    EXPECT_EQ(seps[0]->GetValueFor("ATTR_NAME_PRODUCT_ID"), "SXB24 ENCL G2   ");
    EXPECT_EQ(seps[0]->GetValueFor("ATTR_NAME_SEP_VERSION"), "(1) 3.20");
    EXPECT_EQ(seps[0]->GetValueFor("ATTR_NAME_POWER_SUPPLY_VERSION"), "(1) 0126");
    EXPECT_FALSE(seps[0]->HasAttribute("ATTR_NAME_MARKETING_NAME"));
    // The rear processor's model has no version layout.
    ASSERT_EQ(Children(enclosures[1], kSep).size(), 1u);
    EXPECT_FALSE(Children(enclosures[1], kSep)[0]->HasAttribute("ATTR_NAME_SEP_VERSION"));

    // The onboard adapter's boot drive answers ATA IDENTIFY, the NVMe drive
    // NVMe Identify.
    std::vector<Core::DevicePtr> all;
    Collect(root_, kHbaDrive, all);
    for (const Core::DevicePtr& drive : all) {
        if (drive->GetValueFor("ATTR_NAME_SERIAL_NUMBER") == "OSA1E9F0002") {
            EXPECT_EQ(drive->GetValueFor("ATTR_NAME_INTERFACE"), "ATTR_VALUE_INTERFACE_SATA_SSD");
            EXPECT_EQ(drive->GetValueFor("ATTR_NAME_FIRMWARE_REVISION"), "1A20");  // last four of eight
            EXPECT_EQ(drive->GetValueFor("ATTR_NAME_DRIVE_MODEL"), "OSA240G BOOT");
        }
        if (drive->GetValueFor("ATTR_NAME_SERIAL_NUMBER") == "ONV3A1B2C3D4E5") {
            EXPECT_EQ(drive->GetValueFor("ATTR_NAME_INTERFACE"), "ATTR_VALUE_INTERFACE_NVME");
            EXPECT_EQ(drive->GetValueFor("ATTR_NAME_UNIQUE_ID"), "NONOAPD:ONV3A1B2C3D4E5");
        }
    }
    EXPECT_EQ(all.size(), 9u);  // six in enclosures, direct0, the boot drive and the NVMe drive

    // A second pass finds the same devices again.
    Reenumerate();
    EXPECT_EQ(Values(Children(hba, kEnclosure), "ATTR_NAME_UNIQUE_ID"), Values(enclosures, "ATTR_NAME_UNIQUE_ID"));
    EXPECT_EQ(Children(hba, kEnclosure)[0], enclosures[0]);
    EXPECT_EQ(Children(enclosures[0], kSep).size(), 1u);
    EXPECT_EQ(Children(enclosures[0], kHbaDrive).size(), 4u);
}

TEST_F(SasTopologyTree, ExpandersAndProcessorsBehindArrayControllers)
{
    UseMachine(Sim::DefaultMachinePath());
    BuildTree();
    // Nothing of slot 1 and 2 lies outside every box.
    for (const char* slot : {"1", "2"}) {
        EXPECT_TRUE(Children(Controller(slot), kSep).empty()) << slot;
        EXPECT_TRUE(Children(Controller(slot), kExpander).empty()) << slot;
    }
    const Core::DevicePtr front = Child(Controller("1"), kEnclosure, "ATTR_NAME_BOX_INDEX", "0");
    ASSERT_TRUE(front);
    const auto backplane = Children(front, kSep);
    ASSERT_EQ(backplane.size(), 1u);
    EXPECT_EQ(backplane[0]->GetValueFor("ATTR_NAME_UNIQUE_ID"), "AC:1129520553,S:20");
    EXPECT_EQ(backplane[0]->GetValueFor("ATTR_NAME_MARKETING_NAME"), "SEP");
    EXPECT_EQ(backplane[0]->GetValueFor("ATTR_NAME_PORT"), "1I");
    EXPECT_FALSE(backplane[0]->HasAttribute("ATTR_NAME_ACTIVE_PATH_PORT"));  // no multi-path support

    const Core::DevicePtr external = Child(Controller("2"), kEnclosure, "ATTR_NAME_BOX_INDEX", "1");
    ASSERT_TRUE(external);
    const auto expanders = Children(external, kExpander);
    ASSERT_EQ(expanders.size(), 1u);
    EXPECT_EQ(expanders[0]->GetValueFor("ATTR_NAME_PRODUCT_ID"), "OR-SAS-EXP24    ");
    EXPECT_EQ(expanders[0]->GetValueFor("ATTR_NAME_VENDOR_ID"), "ORRIN   ");
    EXPECT_EQ(expanders[0]->GetValueFor("ATTR_NAME_BOX"), "2");
    EXPECT_EQ(expanders[0]->GetValueFor("ATTR_NAME_ACTIVE_PATH_PORT"), "2E");
    EXPECT_EQ(expanders[0]->GetValueFor("ATTR_NAME_ACTIVE_PATH_BOX"), "2");
    const auto processors = Children(external, kSep);
    ASSERT_EQ(processors.size(), 1u);
    // SES reads reach it through its LUN address.
    EXPECT_EQ(processors[0]->GetValueFor("ATTR_NAME_SEP_VERSION"), "(1) 3.10");
    EXPECT_EQ(processors[0]->GetValueFor("ATTR_NAME_WWID").size(), 16u);

    // Phys under every physical drive: a SATA drive one, a SAS drive two, the
    // second with nothing attached.
    std::vector<Core::DevicePtr> drives;
    Collect(root_, kDrive, drives);
    ASSERT_FALSE(drives.empty());
    for (const Core::DevicePtr& drive : drives)
        EXPECT_FALSE(Children(drive, kPhy).empty()) << drive->GetValueFor("ATTR_NAME_UNIQUE_ID");
    std::vector<Core::DevicePtr> phys;
    for (const Core::DevicePtr& drive : drives) {
        if (drive->GetValueFor("ATTR_NAME_UNIQUE_ID") == "AC:580453719,PD:140")
            phys = Children(drive, kPhy);
    }
    ASSERT_EQ(phys.size(), 2u);
    EXPECT_EQ(Values(phys, "ATTR_NAME_STATUS"),
              (Texts{"ATTR_VALUE_STATUS_OK", "ATTR_VALUE_STATUS_DEVICE_NOT_ATTACHED"}));
    EXPECT_EQ(Values(phys, "ATTR_NAME_NEGOTIATED_LINK_RATE"),
              (Texts{"ATTR_VALUE_NEGOTIATED_LINK_RATE_12_0_GBPS", "-"}));
    EXPECT_EQ(Values(phys, "ATTR_NAME_MAXIMUM_LINK_RATE"), (Texts{"ATTR_VALUE_MAXIMUM_LINK_RATE_12_0_GBPS", "-"}));
    // The attached device (the box's expander) as numbers.
    const Core::AttributeValue type = phys[0]->GetAttribute("ATTR_NAME_ATTACHED_DEVICE_TYPE");
    ASSERT_NE(type.Held<unsigned char>(), nullptr);
    EXPECT_EQ(*type.Held<unsigned char>(), 5);
    const Core::AttributeValue index = phys[0]->GetAttribute("ATTR_NAME_ATTACHED_BMIC_INDEX");
    ASSERT_NE(index.Held<unsigned short>(), nullptr);
    EXPECT_EQ(*index.Held<unsigned short>(), 150);
    EXPECT_EQ(phys[0]->GetValueFor("ATTR_NAME_UNIQUE_ID"), "AC:580453719,PD:140,PY:0");
}

TEST_F(SasTopologyTree, PhysOfAnExpanderComeOnDemandByItsOwnDeviceNumber)
{
    UseMachine(Sim::DefaultMachinePath());
    BuildTree();
    const Core::DevicePtr external = Child(Controller("2"), kEnclosure, "ATTR_NAME_BOX_INDEX", "1");
    ASSERT_TRUE(external);
    const Core::DevicePtr expander = Children(external, kExpander).at(0);
    EXPECT_TRUE(Children(expander, kPhy).empty());

    sim_->machine().Log().Clear();
    Operations::DiscoverPhy discovery;
    EXPECT_TRUE(expander->AcceptOperation(discovery).IsSuccess());
    Texts sent;
    for (const auto& record : sim_->machine().Log().Entries()) {
        if (record.kind == Sim::RequestKind::Bmic)
            sent.push_back(std::to_string(record.opcode) + ":" +
                           std::to_string((record.target32 >> 24) | (record.target16 & 0xFF00)));
    }
    EXPECT_EQ(sent, (Texts{"21:150"}));
    // A phy per bay of its 24-bay box; the two drives sit in bays 1 and 2.
    const auto phys = Children(expander, kPhy);
    ASSERT_EQ(phys.size(), 24u);
    EXPECT_EQ(Values({phys[0], phys[1], phys[2]}, "ATTR_NAME_ATTACHED_BMIC_INDEX"), (Texts{"140", "141", "-"}));
    EXPECT_EQ(phys[2]->GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_DEVICE_NOT_ATTACHED");
}

TEST_F(SasTopologyTree, AFailedProcessorIdentifyFailsTheDiscovery)
{
    UseMachine(Sim::DefaultMachinePath());
    BuildTree();
    const Core::DevicePtr external = Child(Controller("2"), kEnclosure, "ATTR_NAME_BOX_INDEX", "1");
    ASSERT_TRUE(external);
    // The enclosure has one processor; its identify is the only one sent.
    sim_->machine().Faults().Arm(Sim::FaultTarget::Bmic(0x15, "slot2"), Sim::Fault::CommandStatus(4));
    sim_->machine().Log().Clear();
    Operations::DiscoverSEP discovery;
    const Core::OperationReturn result = external->AcceptOperation(discovery);
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_FAILURE");
    std::size_t sesReads = 0;
    for (const auto& record : sim_->machine().Log().Entries())
        sesReads += record.opcode == 0x1C || record.opcode == 0x3C ? 1 : 0;
    EXPECT_EQ(sesReads, 0u);
}

TEST_F(SasTopologyTree, AProcessorThatDoesNotAnswerYieldsNoEnclosureButItsChildrenStillCount)
{
    UseMachine(Sim::DefaultMachinePath());
    // The front processor answers the adapter's walk, but not the INQUIRY
    // of enclosure discovery that follows it.
    Sim::FaultTarget target = Sim::FaultTarget::Any("hba1");
    target.sasAddress = 0x5F3A1D0002000060ull;
    sim_->machine().Faults().Arm(target, Sim::Fault::CheckCondition(0x04, 0x44, 0x00).After(1));
    BuildTree();
    const Core::DevicePtr hba = Adapter("3");
    ASSERT_TRUE(hba);
    EXPECT_EQ(Values(Children(hba, kEnclosure), "ATTR_NAME_BOX"), (Texts{"2"}));
    // The front group's drives stay out of the tree: their expander carries
    // a processor, so they are left to an enclosure that is not there.
    EXPECT_EQ(Values(Children(hba, kHbaDrive), "ATTR_NAME_SERIAL_NUMBER"), (Texts{"OSA1E9F0001"}));
}

} // namespace SasTopology

} // namespace DiscoveryTest

namespace DiscoveryTest {

namespace SasTopology {

TEST_F(SasTopologyTree, EdgesOfTheLargeMachine)
{
    UseMachine(LargeMachinePath());
    BuildTree();

    // Outside every box: under the controller, a seven-slot processor with
    // the versions of its vendor buffer.
    const Core::DevicePtr controller = Controller("16");
    ASSERT_TRUE(controller);
    EXPECT_EQ(DeviceNumbers(controller, kExpander), (Texts{"30"}));
    const auto outside = Children(controller, kSep);
    EXPECT_EQ(DeviceNumbers(controller, kSep), (Texts{"31"}));
    ASSERT_EQ(outside.size(), 1u);
    EXPECT_FALSE(outside[0]->HasAttribute("ATTR_NAME_BOX"));
    EXPECT_TRUE(outside[0]->HasAttribute("ATTR_NAME_SEP_VERSION"));
    EXPECT_TRUE(outside[0]->HasAttribute("ATTR_NAME_POWER_SUPPLY_VERSION"));
    EXPECT_EQ(DeviceNumbers(Child(controller, kEnclosure, "ATTR_NAME_BOX_INDEX", "0"), kSep), (Texts{"32"}));

    const Core::DevicePtr hba = Adapter("17");
    ASSERT_TRUE(hba);
    // Two expanders on the adapter give two enclosures of box 1; the one
    // below the first gives box 2; of a group with two processors the later
    // one makes the enclosure; the processor on the adapter itself makes
    // none.
    const auto enclosures = Children(hba, kEnclosure);
    EXPECT_EQ(Values(enclosures, "ATTR_NAME_BOX"), (Texts{"1", "2", "1", "1"}));
    EXPECT_EQ(Values(enclosures, "ATTR_NAME_SERIAL_NUMBER"),
              (Texts{"OENL000001", "OENL100001", "OENR000001", "OENT00000B"}));
    // The drives of the expander without processor hang under the adapter;
    // one that names no identifier is kept for its capacity, with only that
    // published and its address checksum for identity.
    const Core::DevicePtr named = Child(hba, kHbaDrive, "ATTR_NAME_SERIAL_NUMBER", "OHDN000001");
    const Core::DevicePtr nameless = Child(hba, kHbaDrive, "ATTR_NAME_TOTAL_BLOCKS", "629145600");
    ASSERT_TRUE(named && nameless);
    EXPECT_EQ(Children(hba, kHbaDrive).size(), 2u);
    EXPECT_EQ(nameless->GetValueFor("ATTR_NAME_UNIQUE_ID").rfind("NONOAPD:CHK_", 0), 0u);
    for (const char* name : {"ATTR_NAME_WWID", "ATTR_NAME_INTERFACE", "ATTR_NAME_SERIAL_NUMBER"})
        EXPECT_FALSE(nameless->HasAttribute(name)) << name;
    // READ CAPACITY (16) for a drive beyond 2^32 blocks of 4096 bytes, in
    // 512-byte units.
    ASSERT_EQ(enclosures.size(), 4u);
    const auto big = Children(enclosures[2], kHbaDrive);
    ASSERT_EQ(big.size(), 1u);
    EXPECT_EQ(big[0]->GetValueFor("ATTR_NAME_TOTAL_BLOCKS"), "42949672960");
    EXPECT_FALSE(big[0]->GetValueFor("ATTR_NAME_MARKETING_BLOCKS").empty());

    // Blank identities stay apart: two NVMe drives without serial number by
    // the checksum of their addresses, the ATA drive without world-wide name
    // and serial number by the counter.
    // NVMe adapters report no slot.
    const Core::DevicePtr firstAdapter = Child(root_, kHba, "ATTR_NAME_UNIQUE_ID", "HBA:243_0_0");
    const Core::DevicePtr secondAdapter = Child(root_, kHba, "ATTR_NAME_UNIQUE_ID", "HBA:244_0_0");
    ASSERT_TRUE(firstAdapter && secondAdapter);
    const auto first = Children(firstAdapter, kHbaDrive);
    const auto second = Children(secondAdapter, kHbaDrive);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(first[0]->GetValueFor("ATTR_NAME_UNIQUE_ID").rfind("NONOAPD:CHK_", 0), 0u);
    EXPECT_NE(first[0]->GetValueFor("ATTR_NAME_UNIQUE_ID"), second[0]->GetValueFor("ATTR_NAME_UNIQUE_ID"));
    EXPECT_FALSE(first[0]->HasAttribute("ATTR_NAME_SERIAL_NUMBER"));
    std::vector<Core::DevicePtr> all;
    Collect(root_, kHbaDrive, all);
    Texts counted;
    for (const Core::DevicePtr& drive : all) {
        if (drive->GetValueFor("ATTR_NAME_DRIVE_MODEL") == "OHA500G") {
            counted.push_back(drive->GetValueFor("ATTR_NAME_UNIQUE_ID"));
            EXPECT_FALSE(drive->HasAttribute("ATTR_NAME_WWID"));
            // Four characters padded with blanks stay as they are.
            EXPECT_EQ(drive->GetValueFor("ATTR_NAME_FIRMWARE_REVISION"), "H104");
        }
    }
    EXPECT_EQ(counted, (Texts{"NONOAPD:1000"}));
}

} // namespace SasTopology

} // namespace DiscoveryTest
