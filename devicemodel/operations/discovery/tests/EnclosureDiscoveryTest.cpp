// Ports, storage enclosures, drive cages and tape drives found behind the
// simulated array controllers.
#include "devicemodel/operations/discovery/tests/ConfigurationTreeFixture.h"

#include "devicemodel/schema/DriveCage.h"
#include "devicemodel/schema/Port.h"
#include "devicemodel/schema/StorageEnclosure.h"
#include "devicemodel/schema/TapeDrive.h"
#include "platform/sim/FaultInjector.h"

#include <map>
#include <string>
#include <vector>

namespace DiscoveryTest {

namespace {

// These texts serve twice: SetUp registers types and attaches discoveries under them, and the
// tests pass them to Children and Child to pick devices by type. kDrive is used here just for
// picking; the fixture below does not register it.
constexpr const char* kPort = "ATTR_VALUE_TYPE_PORT";
constexpr const char* kEnclosure = "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE";
constexpr const char* kCage = "ATTR_VALUE_TYPE_DRIVE_CAGE";
constexpr const char* kTape = "ATTR_VALUE_TYPE_TAPE_DRIVE";
constexpr const char* kDrive = "ATTR_VALUE_TYPE_PHYSICAL_DRIVE";

// One controller in slot 1 with the given ports, boxes, drives and tapes
// (JSON array texts).
std::string OneControllerMachine(const std::string& ports, const std::string& boxes, const std::string& drives,
                                 const std::string& tapes = "[]", const std::string& more = "")
{
    // The text of `more` is pasted directly in front of "ports", so when it is not empty it must
    // end with a comma, as "mode": "mixed", does in PortModesAndPendingModes. The other arguments
    // are whole JSON arrays; "[]" stands for none. The closing brackets end the controller, the
    // adapter, the adapter list and the machine, in that order.
    return R"({"name": "test", "adapters": [{"id": "c1", "slot": 1, "pci": {"bus": 16},
               "driver": {"service": "QSCISSS3", "version": "10.4.0.12"},
               "controller": {"model": "MARROK", "serialNumber": "OACTEST", )" +
           more + R"("ports": )" + ports + R"(, "boxes": )" + boxes + R"(, "physicalDrives": )" + drives +
           R"(, "tapeDrives": )" + tapes + "}}]}";
}

// Extends the base tree with ports, enclosures, cages and tape drives. Discovery goes down in
// layers: a controller yields ports, enclosures and tapes, an enclosure yields its cage, and a
// cage yields the drives and tapes of its bays. A test first publishes controller attributes, then
// opens a machine, then calls BuildTree and reads the result, because the discoveries look at both
// the attributes and the machine.
class EnclosureTree : public ConfigurationTree {
protected:
    void SetUp() override
    {
        ConfigurationTree::SetUp();
        using namespace Operations;
        Register<Schema::Port>(kPort);
        Register<Schema::StorageEnclosure>(kEnclosure);
        Register<Schema::DriveCage>(kCage);
        Register<Schema::TapeDrive>(kTape);
        // Add attaches a discovery to the type of the parent device it runs on, so the type given
        // here decides under which devices the new children appear.
        Add<DiscoverPorts>("ATTR_VALUE_TYPE_ARRAY_CONTROLLER");
        Add<DiscoverStorageEnclosure>("ATTR_VALUE_TYPE_ARRAY_CONTROLLER");
        Add<DiscoverTapeDrive>("ATTR_VALUE_TYPE_ARRAY_CONTROLLER");
        Add<DiscoverDriveCage>(kEnclosure);
        Add<DiscoverPhysicalDrive>(kCage);
        // Tape discovery is attached to the controller and to the cage as well. A tape in a cage's
        // bays then belongs to that cage and the rest stay with the controller; the tests check
        // that no tape turns up under both.
        Add<DiscoverTapeDrive>(kCage);
    }

    void UseDescription(const std::string& text)
    {
        // The new scope is constructed before the assignment destroys a scope that sim_ may still
        // hold.
        sim_ = std::make_unique<SimTest::MachineScope>(text);
        // A failed ASSERT returns from this helper alone, not from the test that called it.
        ASSERT_TRUE(sim_->Opened());
    }

    // Controller attributes that the controller information read publishes.
    static void Publish(const std::string& slot, const std::string& name, const std::string& value)
    {
        // Values are kept by slot and attribute name, so a second call for the same pair replaces
        // the first. The tests publish before BuildTree, since what a discovery creates depends on
        // these attributes.
        StandInState::Get().controllers[slot][name] = value;
    }

    // Gives one text per device, in the order of the devices, so that a whole column can be
    // compared at once. A device without the attribute gives "-", which keeps the positions
    // aligned and tells a missing attribute from an empty one.
    static std::vector<std::string> Values(const std::vector<Core::DevicePtr>& devices, const char* name)
    {
        std::vector<std::string> values;
        for (const Core::DevicePtr& device : devices)
            values.push_back(device->HasAttribute(name) ? device->GetValueFor(name) : "-");
        return values;
    }

    // Looks at direct children: a drive in a cage is not listed for the controller above it. The
    // numbers are texts in the order of the children, so "10" follows "9".
    static std::vector<std::string> DeviceNumbers(const Core::DevicePtr& parent, const char* type)
    {
        return Values(Children(parent, type), "ATTR_NAME_DEVICE_NUMBER");
    }
};

using Texts = std::vector<std::string>;

TEST_F(EnclosureTree, DefaultMachinePortsAreNumberedInternalFirst)
{
    // The firmware family decides whether a controller's ports carry managed cable attributes. It
    // is published for slot 2 alone, which is why the ports of slot 1 show "-" for the cable
    // further down.
    Publish("2", "ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY", "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_VARROW");
    UseMachine(Sim::DefaultMachinePath());
    BuildTree();

    const std::vector<Core::DevicePtr> ports = Children(Controller("1"), kPort);
    EXPECT_EQ(Values(ports, "ATTR_NAME_PORT_ID"), (Texts{"0", "1", "2"}));
    EXPECT_EQ(Values(ports, "ATTR_NAME_PORT_NAME"), (Texts{"1I", "2I", "1E"}));
    // Without mixed mode the connection number is the port's own number.
    EXPECT_EQ(Values(ports, "ATTR_NAME_PORT_CONNECTION_NUMBER"), (Texts{"0", "1", "2"}));
    EXPECT_EQ(Values(ports, "ATTR_NAME_PORT_LOCATION"),
              (Texts{"ATTR_VALUE_PORT_LOCATION_INTERNAL", "ATTR_VALUE_PORT_LOCATION_INTERNAL",
                     "ATTR_VALUE_PORT_LOCATION_EXTERNAL"}));
    // Slot 1 has no mixed mode support published, so its ports have no mode attribute at all,
    // rather than one with a default value.
    EXPECT_EQ(Values(ports, "ATTR_NAME_PORT_MODE"), (Texts{"-", "-", "-"}));
    // A SAS address has 64 bits, which makes 16 hexadecimal digits.
    EXPECT_EQ(ports[0]->GetValueFor("ATTR_NAME_SAS_ADDRESS").size(), 16u);
    // The identifier ends in the port's number, not its name: the port 1E has the number 2 and so
    // gives ",Port:2".
    EXPECT_EQ(ports[2]->GetUniqueId(), Controller("1")->GetUniqueId() + ",Port:2");
    // Slot 1 is of a family without managed cables.
    EXPECT_EQ(Values(ports, "ATTR_NAME_MANAGED_CABLE_CONNECTED"), (Texts{"-", "-", "-"}));

    // Slot 2's cable sits on 2E, the first external port; the first internal
    // port reads the same entry of the cable table.
    const Core::DevicePtr external = Child(Controller("2"), kPort, "ATTR_NAME_PORT_NAME", "2E");
    ASSERT_TRUE(external);
    EXPECT_EQ(external->GetValueFor("ATTR_NAME_MANAGED_CABLE_CONNECTED"), "ATTR_VALUE_MANAGED_CABLE_CONNECTED_TRUE");
    EXPECT_EQ(external->GetValueFor("ATTR_NAME_MANAGED_CABLE_PARTNO"), "OR-MC-SFF8644-2M");
    EXPECT_EQ(external->GetValueFor("ATTR_NAME_MANAGED_CABLE_SERIALNO"), "OMC0042");
    EXPECT_EQ(external->GetValueFor("ATTR_NAME_MANAGED_CABLE_REVISION"), "B0");
    EXPECT_EQ(external->GetValueFor("ATTR_NAME_MANAGED_CABLE_LENGTH"), "2");
    EXPECT_FALSE(external->HasAttribute("ATTR_NAME_MANAGED_CABLE_HAS_LINK_FAULTS"));
}

TEST_F(EnclosureTree, PortModesAndPendingModes)
{
    // Mixed mode support brings out the mode, pending mode and mode-changed attributes; the
    // firmware family brings out the cable attributes. Both must be published for the checks
    // below.
    Publish("1", "ATTR_NAME_HBA_MIXED_MODE_SUPPORTED", "ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE");
    Publish("1", "ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY", "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_CADDOW");
    // The four ports cover a mode with no pending one (1I, 1E) and a mode with a different pending
    // one (2I, 2E). The cables sit on the external ports alone: an unplugged one on 1E and one
    // with three fault flags on 2E. The last argument sets the mode of the controller itself and
    // ends with the comma it needs.
    UseDescription(OneControllerMachine(
        R"([{"name": "1I", "mode": "hba"},
            {"name": "2I", "mode": "hba", "pendingMode": "mixed"},
            {"name": "1E", "external": true, "mode": "raid",
             "cable": {"connected": false}},
            {"name": "2E", "external": true, "mode": "mixed", "pendingMode": "raid",
             "cable": {"linkFaults": true, "otherMaker": true, "firmwareDisabled": true}}])",
        "[]", "[]", "[]", R"("mode": "mixed", )"));
    BuildTree();

    const std::vector<Core::DevicePtr> ports = Children(Controller("1"), kPort);
    ASSERT_EQ(ports.size(), 4u);
    EXPECT_EQ(Values(ports, "ATTR_NAME_PORT_CONNECTION_NUMBER"), (Texts{"0", "1", "2", "3"}));
    // The word "raid" of the description comes out as ORRINARRAY.
    EXPECT_EQ(Values(ports, "ATTR_NAME_PORT_MODE"),
              (Texts{"ATTR_VALUE_PORT_MODE_HBA", "ATTR_VALUE_PORT_MODE_HBA", "ATTR_VALUE_PORT_MODE_ORRINARRAY",
                     "ATTR_VALUE_PORT_MODE_MIXED"}));
    // A port without a pending mode reports its current one as pending: 1I stays HBA and 1E stays
    // ORRINARRAY. 2I goes from HBA to MIXED and 2E from MIXED to ORRINARRAY, so just these two
    // count as changed in the next check.
    EXPECT_EQ(Values(ports, "ATTR_NAME_PENDING_PORT_MODE"),
              (Texts{"ATTR_VALUE_PENDING_PORT_MODE_HBA", "ATTR_VALUE_PENDING_PORT_MODE_MIXED",
                     "ATTR_VALUE_PENDING_PORT_MODE_ORRINARRAY", "ATTR_VALUE_PENDING_PORT_MODE_ORRINARRAY"}));
    EXPECT_EQ(Values(ports, "ATTR_NAME_PORT_MODE_CHANGED"),
              (Texts{"ATTR_VALUE_PORT_MODE_CHANGED_FALSE", "ATTR_VALUE_PORT_MODE_CHANGED_TRUE",
                     "ATTR_VALUE_PORT_MODE_CHANGED_FALSE", "ATTR_VALUE_PORT_MODE_CHANGED_TRUE"}));
    EXPECT_EQ(Values(ports, "ATTR_NAME_PORT_MODE_SUPPORT_BITMAP"), (Texts{"7", "7", "7", "7"}));

    // Cable entry 0 (1E, unplugged) is shared with 1I, entry 1 (2E) with 2I.
    EXPECT_EQ(Values(ports, "ATTR_NAME_MANAGED_CABLE_CONNECTED"),
              (Texts{"ATTR_VALUE_MANAGED_CABLE_CONNECTED_FALSE", "ATTR_VALUE_MANAGED_CABLE_CONNECTED_TRUE",
                     "ATTR_VALUE_MANAGED_CABLE_CONNECTED_FALSE", "ATTR_VALUE_MANAGED_CABLE_CONNECTED_TRUE"}));
    // An unplugged cable still reports that it is not connected, but has no part number. That
    // holds for 1E and for 1I, which reads the same entry.
    EXPECT_EQ(Values(ports, "ATTR_NAME_MANAGED_CABLE_PARTNO"), (Texts{"-", "OR-MC-SFF8644", "-", "OR-MC-SFF8644"}));
    const Core::DevicePtr faulty = ports[3];
    EXPECT_EQ(faulty->GetValueFor("ATTR_NAME_MANAGED_CABLE_HAS_LINK_FAULTS"),
              "ATTR_VALUE_MANAGED_CABLE_HAS_LINK_FAULTS_TRUE");
    EXPECT_EQ(faulty->GetValueFor("ATTR_NAME_MANAGED_CABLE_NON_QS_CABLE_CONNECTED"),
              "ATTR_VALUE_MANAGED_CABLE_NON_QS_CABLE_CONNECTED_TRUE");
    EXPECT_EQ(faulty->GetValueFor("ATTR_NAME_MANAGED_CABLE_FW_DISABLED"), "ATTR_VALUE_MANAGED_CABLE_FW_DISABLED_TRUE");
    // The description sets three fault flags and not this one. A fault that is not set leaves its
    // attribute out instead of giving a FALSE value, so readers have to test for presence.
    EXPECT_FALSE(faulty->HasAttribute("ATTR_NAME_MANAGED_CABLE_FW_COMMUNICATION_ERROR"));
}

TEST_F(EnclosureTree, DefaultMachineEnclosuresCagesAndDrives)
{
    UseMachine(Sim::DefaultMachinePath());
    BuildTree();

    const Core::DevicePtr controller = Controller("1");
    const std::vector<Core::DevicePtr> enclosures = Children(controller, kEnclosure);
    ASSERT_EQ(enclosures.size(), 2u);
    // The index counts from 0 and the box number from 1 on this machine; cages and bus commands go
    // by the index.
    EXPECT_EQ(Values(enclosures, "ATTR_NAME_BOX_INDEX"), (Texts{"0", "1"}));
    EXPECT_EQ(Values(enclosures, "ATTR_NAME_BOX"), (Texts{"1", "2"}));
    EXPECT_EQ(Values(enclosures, "ATTR_NAME_SERIAL_NUMBER"), (Texts{"OBX0001", "OBX0002"}));
    EXPECT_EQ(Values(enclosures, "ATTR_NAME_PORT"), (Texts{"1I", "2I"}));
    // The product identifier keeps the fixed width of the SCSI inquiry field: ten characters and
    // six spaces make 16. The vendor field is padded to 8 in the same way, so comparisons must
    // include the spaces.
    EXPECT_EQ(Values(enclosures, "ATTR_NAME_PRODUCT_ID"), (Texts{"OR-BP-8SFF      ", "OR-BP-8SFF      "}));
    EXPECT_EQ(Values(enclosures, "ATTR_NAME_MARKETING_NAME"),
              (Texts{"Orrin 8 SFF Drive Backplane", "Orrin 8 SFF Drive Backplane"}));
    EXPECT_EQ(Values(enclosures, "ATTR_NAME_LOCATION"),
              (Texts{"ATTR_VALUE_LOCATION_INTERNAL", "ATTR_VALUE_LOCATION_INTERNAL"}));
    // Box 1 reports its alarms, box 2 none: its power supply counts as not
    // redundant.
    EXPECT_EQ(Values(enclosures, "ATTR_NAME_FAN_STATUS"), (Texts{"ATTR_VALUE_FAN_STATUS_OK", "-"}));
    EXPECT_EQ(Values(enclosures, "ATTR_NAME_POWER_SUPPLY_STATUS"),
              (Texts{"ATTR_VALUE_POWER_SUPPLY_STATUS_REDUNDANT", "ATTR_VALUE_POWER_SUPPLY_STATUS_NOT_REDUNDANT"}));
    EXPECT_EQ(Values(enclosures, "ATTR_NAME_STATUS"), (Texts{"ATTR_VALUE_STATUS_OK", "ATTR_VALUE_STATUS_OK"}));
    EXPECT_EQ(Values(enclosures, "ATTR_NAME_BACKPLANE_PIC_PRESENT"),
              (Texts{"ATTR_VALUE_BACKPLANE_PIC_PRESENT_TRUE", "ATTR_VALUE_BACKPLANE_PIC_PRESENT_FALSE"}));
    // Without a backplane PIC the version attribute is missing, as for box 2.
    EXPECT_EQ(Values(enclosures, "ATTR_NAME_BACKPLANE_PIC_APPLICATION_FW_VERSION"), (Texts{"12", "-"}));
    EXPECT_EQ(enclosures[0]->GetValueFor("ATTR_NAME_BACKPLANE_PIC_BOOTLOADER_FW_VERSION"), "3");
    EXPECT_EQ(enclosures[0]->GetValueFor("ATTR_NAME_BACKPLANE_PIC_IN_BOOTLOADER"),
              "ATTR_VALUE_BACKPLANE_PIC_IN_BOOTLOADER_FALSE");
    EXPECT_EQ(enclosures[0]->GetValueFor("ATTR_NAME_BACKPLANE_PIC_PRODUCT_NAME"), "OR-BP-8SFF PIC");
    // The identity after ",SE:" is the serial number, the box index and a final "0": "OBX0001",
    // "0" and "0" give "OBX000100".
    EXPECT_EQ(enclosures[0]->GetUniqueId(), controller->GetUniqueId() + ",SE:OBX000100");

    // One cage per enclosure, holding the drives of its bays.
    const std::vector<Core::DevicePtr> cages = Children(enclosures[1], kCage);
    ASSERT_EQ(cages.size(), 1u);
    EXPECT_EQ(cages[0]->GetValueFor("ATTR_NAME_DRIVE_BAYS"), "8");
    EXPECT_EQ(cages[0]->GetValueFor("ATTR_NAME_PORT"), "2I");
    EXPECT_EQ(cages[0]->GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_OK");
    // The cage has eight bays but six drives, so the number of bays says nothing about how many
    // drives are found. With the eight drives of the first cage that makes the 14 that
    // EnclosuresGoWhenTheControllerReportsNone expects.
    EXPECT_EQ(DeviceNumbers(cages[0], kDrive), (Texts{"8", "9", "10", "11", "12", "13"}));
    EXPECT_EQ(DeviceNumbers(Children(enclosures[0], kCage).at(0), kDrive).size(), 8u);
    // Drives that found a cage must not be listed a second time directly under the controller.
    EXPECT_TRUE(Children(controller, kDrive).empty());

    // The tape drive is in no box: it stays with the controller.
    EXPECT_EQ(DeviceNumbers(controller, kTape), (Texts{"14"}));
    const Core::DevicePtr tape = Children(controller, kTape).at(0);
    // A device in no box gets explicit UNKNOWN values for box and bay, while its port is still
    // known.
    EXPECT_EQ(tape->GetValueFor("ATTR_NAME_BOX"), "ATTR_VALUE_BOX_UNKNOWN");
    EXPECT_EQ(tape->GetValueFor("ATTR_NAME_BAY"), "ATTR_VALUE_BAY_UNKNOWN");
    EXPECT_EQ(tape->GetValueFor("ATTR_NAME_PORT"), "1E");
    EXPECT_EQ(tape->GetValueFor("ATTR_NAME_VENDOR_ID"), "QS      ");
    EXPECT_EQ(tape->GetValueFor("ATTR_NAME_SERIAL_NUMBER"), "OTP7A10042");
    EXPECT_EQ(tape->GetValueFor("ATTR_NAME_OBDR_MODE"), "ATTR_VALUE_OBDR_MODE_SUPPORTED_DISABLED");
    EXPECT_EQ(tape->GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_OK");
    // The cage runs a tape search of its own over the same devices, so it has to leave out a tape
    // that is in none of its bays.
    for (const Core::DevicePtr& cage : Children(enclosures[0], kCage))
        EXPECT_TRUE(Children(cage, kTape).empty());

    // Drives in cages keep their roles and their links to the arrays.
    const Core::DevicePtr drive = Child(Children(enclosures[0], kCage).at(0), kDrive, "ATTR_NAME_DEVICE_NUMBER", "0");
    ASSERT_TRUE(drive);
    EXPECT_EQ(drive->GetValueFor("ATTR_NAME_DRIVE_TYPE"), "ATTR_VALUE_DRIVE_TYPE_DATA");
    EXPECT_EQ(Linked(drive, "ASSOCIATION_DATA_DRIVE"), (Texts{"A0"}));

    // Slot 2's external box reports two paths, none failed; the controller
    // reports path lists.
    const Core::DevicePtr external = Child(Controller("2"), kEnclosure, "ATTR_NAME_BOX", "2");
    ASSERT_TRUE(external);
    EXPECT_EQ(external->GetValueFor("ATTR_NAME_LOCATION"), "ATTR_VALUE_LOCATION_EXTERNAL");
    EXPECT_EQ(external->GetValueFor("ATTR_NAME_MULTI_DOMAIN_STATUS"), "ATTR_VALUE_MULTI_DOMAIN_STATUS_OK");
    // The list is there because this controller reports path lists; the status in the check above
    // does not depend on that, as box 0 in PathsInquiryAndConnectorNames shows.
    EXPECT_EQ(external->GetAttribute("ATTR_NAME_MULTI_DOMAIN_PATHS").ToList().Size(), 2u);
    EXPECT_EQ(external->GetValueFor("ATTR_NAME_MARKETING_NAME"), "Orrin 24-Bay JBOD");
    EXPECT_EQ(external->GetValueFor("ATTR_NAME_FAN_STATUS"), "ATTR_VALUE_FAN_STATUS_OK");
}

TEST_F(EnclosureTree, EnclosuresGoWhenTheControllerReportsNone)
{
    UseMachine(Sim::DefaultMachinePath());
    BuildTree();
    ASSERT_EQ(Children(Controller("1"), kEnclosure).size(), 2u);
    // Edits the open machine in place. The drives must be moved to box 0, meaning no box, together
    // with the removal of the boxes; otherwise they would still name boxes that are gone. Slot 2
    // is left as it was.
    sim_->machine().Change([](Sim::MachineDescription& machine) {
        for (Sim::Adapter& adapter : machine.adapters) {
            if (adapter.id != "slot1")
                continue;
            adapter.controller->boxes.clear();
            for (Sim::PhysicalDrive& drive : adapter.controller->drives)
                drive.box = 0;
        }
    });
    // The cache has to be emptied before the next enumeration, or answers read by BuildTree could
    // hide the change just made.
    Interface::SysMod::ResetCommandCacheForTests();
    Reenumerate();
    EXPECT_TRUE(Children(Controller("1"), kEnclosure).empty());
    // Their drives are the controller's now.
    EXPECT_EQ(DeviceNumbers(Controller("1"), kDrive).size(), 14u);
}

TEST_F(EnclosureTree, EachControllerIsAskedForItsDevicesOncePerDiscovery)
{
    UseMachine(Sim::DefaultMachinePath());
    BuildTree();
    // The controller, each of its cages and the tape search all need the
    // devices behind the controller: one report (its length, then the list)
    // per discovery, and the next discovery asks again.
    for (int discovery = 0; discovery < 2; ++discovery) {
        // Clearing the log in each round makes the counts below those of a single discovery.
        // Without it the second round would add to the first and find 4 instead of 2.
        sim_->machine().Log().Clear();
        Reenumerate();
        std::map<std::string, int> reports;
        for (const Sim::CommandRecord& record : sim_->machine().Log().Entries()) {
            if (record.kind == Sim::RequestKind::Scsi && record.opcode == 0xC3)
                ++reports[record.adapter];
        }
        // Two commands per controller are one report: one for the length and one for the list.
        // Slot 1 has two cages besides its own drive and tape searches, so a search that asked for
        // itself would raise the count. Comparing the whole map also fails if another adapter
        // received the command.
        EXPECT_EQ(reports, (std::map<std::string, int>{{"slot1", 2}, {"slot2", 2}})) << "discovery " << discovery;
    }
    // Sharing one report must not mix up the owners: the second cage still gets its own six drives
    // and the controller its tape.
    EXPECT_EQ(DeviceNumbers(Children(Children(Controller("1"), kEnclosure).at(1), kCage).at(0), kDrive),
              (Texts{"8", "9", "10", "11", "12", "13"}));
    EXPECT_EQ(DeviceNumbers(Controller("1"), kTape), (Texts{"14"}));
}

// Thirteen boxes behind port 1I; the box at index i has number i + 1.
std::string ThirteenBoxes()
{
    // The position in this array is the box index, and the loop below relies on there being nine
    // entries. Each entry is pasted as the last part of a box object, so it has neither a leading
    // nor a trailing comma.
    const std::string special[] = {
        // 0: paths 0 and 1 present, path 1 failed and active; a degraded fan
        R"("serialNumber": "S0", "alarms": {"fan": "degraded", "powerSupply": "redundant"},
           "paths": [{"port": "1I", "box": 1}, {"port": "2I", "box": 1, "failed": true}], "activePath": 1)",
        // 1: no valid inquiry data, but bays
        R"("serialNumber": "S1", "inquiryValid": false)",
        // 2 and 12: serial numbers whose identity texts run together
        R"("serialNumber": "A1")",
        // 3: a long connector name and a target id
        R"("serialNumber": "S3", "longConnectorName": "  Port 1I long  ", "targetId": 5)",
        R"("serialNumber": "S4", "alarms": {"fan": "failed", "temperature": "warning"})",
        R"("serialNumber": "S5", "alarms": {"temperature": "warning"})",
        R"("serialNumber": "S6", "alarms": {"powerSupply": "degraded"}, "cablingNotRecommended": true,
           "paths": [{"port": "1I", "box": 7}])",
        R"("serialNumber": "S7", "alarms": {"temperature": "critical"})",
        R"("serialNumber": "")",
    };
    std::string boxes = "[";
    for (int i = 0; i < 13; ++i) {
        // Indexes 0 to 8 take their special text, 9 to 11 get the plain serial numbers S9 to S11,
        // and 12 gets "A", which is chosen to collide with the "A1" of index 2.
        const std::string extra = i < 9 ? special[i] : i == 12 ? R"("serialNumber": "A")"
                                                               : "\"serialNumber\": \"S" + std::to_string(i) + "\"";
        boxes += std::string(i == 0 ? "" : ", ") + R"({"number": )" + std::to_string(i + 1) +
                 R"(, "port": "1I", "bays": 2, "productId": "SXB24 IOM B", )" + extra + "}";
    }
    return boxes + "]";
}

// Builds the tree with the thirteen boxes in SetUp, so each test starts from a finished tree. Long
// connector names are published but multi-path support is not, and the tests rely on both. The one
// drive sits in bay 1 of box number 1, which is box index 0.
class EnclosureCases : public EnclosureTree {
protected:
    void SetUp() override
    {
        EnclosureTree::SetUp();
        Publish("1", "ATTR_NAME_LONG_CONNECTOR_NAMES_SUPPORTED", "ATTR_VALUE_LONG_CONNECTOR_NAMES_SUPPORTED_TRUE");
        UseDescription(OneControllerMachine(R"([{"name": "1I"}, {"name": "2I"}])", ThirteenBoxes(),
                                            R"([{"index": 0, "box": 1, "bay": 1, "sizeGiB": 300}])"));
        BuildTree();
    }

    // Takes the index that counts from 0, not the box number: AtBox(3) is the box with number 4.
    Core::DevicePtr AtBox(unsigned index)
    {
        return Child(Controller("1"), kEnclosure, "ATTR_NAME_BOX_INDEX", std::to_string(index));
    }
};

TEST_F(EnclosureCases, EveryBoxIsOneEnclosureEvenWhenIdentitiesRunTogether)
{
    const std::vector<Core::DevicePtr> enclosures = Children(Controller("1"), kEnclosure);
    ASSERT_EQ(enclosures.size(), 13u);
    // The cast is to a reference, so a device of another class throws std::bad_cast and fails the
    // test instead of giving a null pointer.
    auto identity = [&](unsigned index) {
        return dynamic_cast<Schema::StorageEnclosure&>(*AtBox(index)).GetIdentityText();
    };
    // Serial number, index and "0" are joined without separators: "A1", "2", "0" and "A", "12",
    // "0" both give "A120". The second box to claim the text gets ":" and its index added, here
    // ":12". Without that, two boxes would share one identity and one enclosure would be lost.
    EXPECT_EQ(identity(2), "A120");
    EXPECT_EQ(identity(12), "A120:12");
    EXPECT_EQ(AtBox(12)->GetValueFor("ATTR_NAME_SERIAL_NUMBER"), "A");
    // Without a serial number the controller's identifier stands in.
    EXPECT_EQ(identity(8), Controller("1")->GetUniqueId() + "80");
    EXPECT_EQ(AtBox(8)->GetValueFor("ATTR_NAME_SERIAL_NUMBER"), "");
    // Every enclosure has one cage, addressed by its own box.
    for (const Core::DevicePtr& enclosure : enclosures) {
        const auto& addresses = dynamic_cast<Schema::StorageEnclosure&>(*enclosure).GetBusAddresses();
        ASSERT_EQ(addresses.Size(), 1u);
        // The key of the single bus address is the box index. The cage search depends on it, since
        // this is how a cage knows which box to ask about.
        EXPECT_EQ(std::to_string(addresses.Begin()->first), enclosure->GetValueFor("ATTR_NAME_BOX_INDEX"));
        EXPECT_EQ(Children(enclosure, kCage).size(), 1u);
    }
    EXPECT_EQ(DeviceNumbers(Children(AtBox(0), kCage).at(0), kDrive), (Texts{"0"}));
    // A second reenumeration keeps the same objects.
    const Core::DevicePtr before = AtBox(12);
    Reenumerate();
    EXPECT_EQ(AtBox(12).get(), before.get());
    EXPECT_EQ(Children(Controller("1"), kEnclosure).size(), 13u);
}

TEST_F(EnclosureCases, HealthComesFromTheAlarmBits)
{
    // Each row gives a box index and the expected texts, with "-" for an attribute that must be
    // missing. Fan, temperature and power are judged separately, and the worst of them sets the
    // status. Box 4 has a failed fan and a temperature warning and ends as critical; box 6 is
    // degraded by its power supply alone. A supply that is merely not redundant, as in box 2,
    // leaves the status OK.
    const struct {
        unsigned box;
        const char* fan;
        const char* temperature;
        const char* power;
        const char* status;
    } cases[] = {
        {0, "ATTR_VALUE_FAN_STATUS_DEGRADED", "-", "ATTR_VALUE_POWER_SUPPLY_STATUS_REDUNDANT",
         "ATTR_VALUE_STATUS_DEGRADED"},
        {2, "-", "-", "ATTR_VALUE_POWER_SUPPLY_STATUS_NOT_REDUNDANT", "ATTR_VALUE_STATUS_OK"},
        // Critical wins over degraded.
        {4, "ATTR_VALUE_FAN_STATUS_FAILURE", "ATTR_VALUE_TEMPERATURE_STATUS_WARNING_CONDITION",
         "ATTR_VALUE_POWER_SUPPLY_STATUS_NOT_REDUNDANT", "ATTR_VALUE_STATUS_CRITICAL"},
        {5, "-", "ATTR_VALUE_TEMPERATURE_STATUS_WARNING_CONDITION", "ATTR_VALUE_POWER_SUPPLY_STATUS_NOT_REDUNDANT",
         "ATTR_VALUE_STATUS_DEGRADED"},
        {6, "-", "-", "ATTR_VALUE_POWER_SUPPLY_STATUS_REDUNDANT_DEGRADED", "ATTR_VALUE_STATUS_DEGRADED"},
        {7, "-", "ATTR_VALUE_TEMPERATURE_STATUS_CRITICAL_CONDITION", "ATTR_VALUE_POWER_SUPPLY_STATUS_NOT_REDUNDANT",
         "ATTR_VALUE_STATUS_CRITICAL"},
    };
    for (const auto& c : cases) {
        const Core::DevicePtr enclosure = AtBox(c.box);
        // Stops before the lines below use a missing device; the box index in the message tells
        // which row failed.
        ASSERT_TRUE(enclosure) << c.box;
        // Values is called with a list of one device so that a missing attribute reads as "-" and
        // fits the table.
        EXPECT_EQ(Values({enclosure}, "ATTR_NAME_FAN_STATUS")[0], c.fan) << c.box;
        EXPECT_EQ(Values({enclosure}, "ATTR_NAME_TEMPERATURE_STATUS")[0], c.temperature) << c.box;
        EXPECT_EQ(Values({enclosure}, "ATTR_NAME_POWER_SUPPLY_STATUS")[0], c.power) << c.box;
        EXPECT_EQ(Values({enclosure}, "ATTR_NAME_STATUS")[0], c.status) << c.box;
    }
}

TEST_F(EnclosureCases, PathsInquiryAndConnectorNames)
{
    // A failed path wins over the cabling warning; no path, no status.
    EXPECT_EQ(AtBox(0)->GetValueFor("ATTR_NAME_MULTI_DOMAIN_STATUS"), "ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE");
    // Box 6 has one path, which has not failed, and the cabling flag, so the cabling warning
    // becomes the status.
    EXPECT_EQ(AtBox(6)->GetValueFor("ATTR_NAME_MULTI_DOMAIN_STATUS"),
              "ATTR_VALUE_MULTI_DOMAIN_STATUS_CABLING_NOT_RECOMMENDED");
    EXPECT_FALSE(AtBox(2)->HasAttribute("ATTR_NAME_MULTI_DOMAIN_STATUS"));
    // The controller does not report the path list.
    EXPECT_FALSE(AtBox(0)->HasAttribute("ATTR_NAME_MULTI_DOMAIN_PATHS"));

    // A box without valid inquiry data is there for its bays.
    const Core::DevicePtr blind = AtBox(1);
    ASSERT_TRUE(blind);
    for (const char* name : {"ATTR_NAME_PRODUCT_ID", "ATTR_NAME_VENDOR_ID", "ATTR_NAME_FIRMWARE_REVISION"})
        EXPECT_FALSE(blind->HasAttribute(name)) << name;
    // With no product identifier to look up, the marketing name falls back to a general text,
    // while the product, vendor and firmware attributes are left out.
    EXPECT_EQ(blind->GetValueFor("ATTR_NAME_MARKETING_NAME"), "Storage Enclosure");
    EXPECT_EQ(AtBox(2)->GetValueFor("ATTR_NAME_VENDOR_ID"), "ORRIN   ");
    EXPECT_EQ(AtBox(2)->GetValueFor("ATTR_NAME_FIRMWARE_REVISION"), "0100");
    // Listed through its model group only.
    EXPECT_EQ(AtBox(2)->GetValueFor("ATTR_NAME_MARKETING_NAME"), "Orrin SXB24 Disk Enclosure");

    // The spaces around the long name in the description are cut off. Box 2 has no long name and
    // falls back to the short port name, even though the controller supports long ones.
    EXPECT_EQ(AtBox(3)->GetValueFor("ATTR_NAME_PORT"), "Port 1I long");
    EXPECT_EQ(AtBox(2)->GetValueFor("ATTR_NAME_PORT"), "1I");
    // The box number goes into the upper four bits and the target id into the lower ones: index 3
    // has number 4 and target id 5, so the code is 64 + 5 = 69.
    EXPECT_EQ(dynamic_cast<Schema::StorageEnclosure&>(*AtBox(3)).GetEnclosureCode(), (4 << 4) | 5);
    // The cage keeps the short port text.
    EXPECT_EQ(Children(AtBox(3), kCage).at(0)->GetValueFor("ATTR_NAME_PORT"), "1I");
}

TEST_F(EnclosureTree, BoxesThatDoNotAnswerAreSkippedAndAFailedIdentifyRemovesAll)
{
    UseMachine(Sim::DefaultMachinePath());
    BuildTree();
    const Core::DevicePtr controller = Controller("1");
    ASSERT_EQ(Children(controller, kEnclosure).size(), 2u);
    auto& arrayController = dynamic_cast<Schema::ArrayController&>(*controller);
    // Calling visit on an own discovery object runs this one step without a reenumeration, so the
    // removal of enclosures has to be done by the discovery itself.
    Operations::DiscoverStorageEnclosure discovery;
    // Keeps the enclosure alive after it has left the tree, so that its presence can be asked for
    // afterwards.
    const Core::DevicePtr box0 = Child(controller, kEnclosure, "ATTR_NAME_BOX_INDEX", "0");
    ASSERT_TRUE(box0);

    // Box 0 does not answer: the scan goes on through box 15 looking for a
    // second box, and the enclosure of box 0 goes, read as gone by whoever
    // still holds it, though this discovery ran outside a reenumeration.
    sim_->machine().Faults().Arm(Sim::FaultTarget::Bmic(0x65, "slot1"), Sim::Fault::CommandStatus(4));
    sim_->machine().Log().Clear();
    EXPECT_TRUE(discovery.visit(arrayController).IsSuccess());
    EXPECT_EQ(Values(Children(controller, kEnclosure), "ATTR_NAME_BOX_INDEX"), (Texts{"1"}));
    EXPECT_FALSE(box0->IsPresent());
    std::size_t busCommands = 0;
    for (const auto& record : sim_->machine().Log().Entries())
        busCommands += record.kind == Sim::RequestKind::Bmic && record.opcode == 0x65 ? 1 : 0;
    // One command for each of the indexes 0 to 15. With box 0 silent, just one of the two boxes is
    // found, so the scan has no reason to stop early.
    EXPECT_EQ(busCommands, 16u);

    // Unlike a silent box, a failed 0x11 command makes the visit itself fail, and it also removes
    // the enclosure of box 1, which had survived the first visit.
    sim_->machine().Faults().Arm(Sim::FaultTarget::Bmic(0x11, "slot1"), Sim::Fault::CommandStatus(4));
    EXPECT_FALSE(discovery.visit(arrayController).IsSuccess());
    EXPECT_TRUE(Children(controller, kEnclosure).empty());
}

TEST_F(EnclosureTree, TapeKindDevices)
{
    // Multi-path support adds the path list. The status of the paths comes without it.
    Publish("1", "ATTR_NAME_MULTI_PATH_SUPPORTED", "ATTR_VALUE_MULTI_PATH_SUPPORTED_TRUE");
    // The controller has no boxes, so whatever is found stays directly under it. The first disk is
    // listed as tape-kind, so tape discovery meets it among the tapes and has to sort it out.
    UseDescription(OneControllerMachine(
        R"([{"name": "1I"}, {"name": "1E", "external": true}])", "[]",
        R"([{"index": 3, "sizeGiB": 960, "blockSize": 4096, "tapeKind": true},
            {"index": 4, "sizeGiB": 960}])",
        R"([{"index": 1, "port": "1E", "obdr": true, "cdromMode": true,
             "paths": [{"port": "1E", "box": 0}, {"port": "1I", "box": 0, "failed": true}], "activePath": 1},
            {"index": 2, "port": "1E", "vendor": "OTHER", "box": 3, "bay": 4}])"));
    BuildTree();
    const Core::DevicePtr controller = Controller("1");

    EXPECT_EQ(DeviceNumbers(controller, kTape), (Texts{"1", "2"}));
    const Core::DevicePtr recovery = Child(controller, kTape, "ATTR_NAME_DEVICE_NUMBER", "1");
    EXPECT_EQ(recovery->GetValueFor("ATTR_NAME_OBDR_MODE"), "ATTR_VALUE_OBDR_MODE_SUPPORTED_ENABLED");
    // The recovery mode shows in the status even though one path has failed; the failure appears
    // separately in the multi-domain status.
    EXPECT_EQ(recovery->GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_OK_OBDR_MODE");
    EXPECT_EQ(recovery->GetValueFor("ATTR_NAME_MULTI_DOMAIN_STATUS"), "ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE");
    const Core::AttributeValueList paths = recovery->GetAttribute("ATTR_NAME_MULTI_DOMAIN_PATHS").ToList();
    ASSERT_EQ(paths.Size(), 2u);
    const Core::AttributeMap second = std::next(paths.Begin())->ToMap();
    EXPECT_EQ(second.FindConst("ATTR_NAME_PORT")->second.ToString(), "1I");
    EXPECT_EQ(second.FindConst("ATTR_NAME_BAY")->second.ToString(), "255");
    EXPECT_EQ(second.FindConst("ATTR_NAME_MULTI_DOMAIN_STATUS")->second.ToString(),
              "ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE");
    // The active mark follows "activePath": 1, which counts from 0 and so names the second path. A
    // path can be failed and active at once.
    EXPECT_EQ(second.FindConst("ATTR_NAME_IS_PATH_ACTIVE")->second.ToString(), "ATTR_VALUE_IS_PATH_ACTIVE_TRUE");
    EXPECT_EQ(paths.Begin()->ToMap().FindConst("ATTR_NAME_IS_PATH_ACTIVE")->second.ToString(),
              "ATTR_VALUE_IS_PATH_ACTIVE_FALSE");

    const Core::DevicePtr other = Child(controller, kTape, "ATTR_NAME_DEVICE_NUMBER", "2");
    EXPECT_EQ(other->GetValueFor("ATTR_NAME_OBDR_MODE"), "ATTR_VALUE_OBDR_MODE_NOT_SUPPORTED");
    EXPECT_EQ(other->GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_OK");
    // Box and bay come from the device's own data. No box 3 is described, so the tape keeps these
    // values and still belongs to the controller.
    EXPECT_EQ(other->GetValueFor("ATTR_NAME_BOX"), "3");
    EXPECT_EQ(other->GetValueFor("ATTR_NAME_BAY"), "4");
    EXPECT_FALSE(other->HasAttribute("ATTR_NAME_MULTI_DOMAIN_STATUS"));
    // With no paths the list reads as empty, while the status attribute in the check above is
    // missing altogether.
    EXPECT_EQ(other->GetAttribute("ATTR_NAME_MULTI_DOMAIN_PATHS").ToList().Size(), 0u);

    // The disk listed as tape-kind is a 4K-native drive; the plain disk is not
    // tape discovery's.
    const Core::DevicePtr native = Child(controller, nullptr, "ATTR_NAME_DEVICE_NUMBER", "3");
    ASSERT_TRUE(native);
    EXPECT_EQ(native->GetValueFor("ATTR_NAME_TYPE"), "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN");
    EXPECT_EQ(native->GetValueFor("ATTR_NAME_DRIVE_TYPE"), "ATTR_VALUE_DRIVE_TYPE_4KN");
    EXPECT_EQ(DeviceNumbers(controller, kDrive), (Texts{"4"}));
}

// Opens the large machine with slot 9 supporting mixed mode, long connector names, path lists and
// managed cables. Nothing is published for slots 10 and 11, so tests on those see controllers
// without these attributes.
class LargeMachineEnclosures : public EnclosureTree {
protected:
    void SetUp() override
    {
        EnclosureTree::SetUp();
        // What the controller information read gives slot 9.
        Publish("9", "ATTR_NAME_HBA_MIXED_MODE_SUPPORTED", "ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE");
        Publish("9", "ATTR_NAME_LONG_CONNECTOR_NAMES_SUPPORTED", "ATTR_VALUE_LONG_CONNECTOR_NAMES_SUPPORTED_TRUE");
        Publish("9", "ATTR_NAME_MULTI_PATH_SUPPORTED", "ATTR_VALUE_MULTI_PATH_SUPPORTED_TRUE");
        Publish("9", "ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY", "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_VARROW");
        UseMachine(LargeMachinePath());
        BuildTree();
    }
};

TEST_F(LargeMachineEnclosures, MixedModePortsShowTheirPendingChange)
{
    const std::vector<Core::DevicePtr> ports = Children(Controller("9"), kPort);
    EXPECT_EQ(Values(ports, "ATTR_NAME_PORT_NAME"), (Texts{"1I", "2I", "1E", "2E"}));
    EXPECT_EQ(Values(ports, "ATTR_NAME_PORT_MODE"),
              (Texts{"ATTR_VALUE_PORT_MODE_HBA", "ATTR_VALUE_PORT_MODE_ORRINARRAY", "ATTR_VALUE_PORT_MODE_MIXED",
                     "ATTR_VALUE_PORT_MODE_ORRINARRAY"}));
    EXPECT_EQ(Values(ports, "ATTR_NAME_PENDING_PORT_MODE"),
              (Texts{"ATTR_VALUE_PENDING_PORT_MODE_HBA", "ATTR_VALUE_PENDING_PORT_MODE_HBA",
                     "ATTR_VALUE_PENDING_PORT_MODE_MIXED", "ATTR_VALUE_PENDING_PORT_MODE_ORRINARRAY"}));
    // Changed means that the pending mode differs from the current one. That is so for 2I alone,
    // which goes from ORRINARRAY to HBA.
    EXPECT_EQ(Values(ports, "ATTR_NAME_PORT_MODE_CHANGED"),
              (Texts{"ATTR_VALUE_PORT_MODE_CHANGED_FALSE", "ATTR_VALUE_PORT_MODE_CHANGED_TRUE",
                     "ATTR_VALUE_PORT_MODE_CHANGED_FALSE", "ATTR_VALUE_PORT_MODE_CHANGED_FALSE"}));
    EXPECT_EQ(ports[3]->GetValueFor("ATTR_NAME_MANAGED_CABLE_HAS_LINK_FAULTS"),
              "ATTR_VALUE_MANAGED_CABLE_HAS_LINK_FAULTS_TRUE");
}

TEST_F(LargeMachineEnclosures, EnclosuresWithPathsAndAlarms)
{
    const Core::DevicePtr controller = Controller("9");
    const std::vector<Core::DevicePtr> enclosures = Children(controller, kEnclosure);
    ASSERT_EQ(enclosures.size(), 3u);
    EXPECT_EQ(enclosures[0]->GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_DEGRADED");
    EXPECT_FALSE(enclosures[1]->HasAttribute("ATTR_NAME_PRODUCT_ID"));
    // An enclosure without inquiry data still gets its cage, and the drive in it is placed there
    // as usual.
    EXPECT_EQ(DeviceNumbers(Children(enclosures[1], kCage).at(0), kDrive), (Texts{"8"}));

    const Core::DevicePtr external = enclosures[2];
    // Its connector goes by the port's own name, as the port and its drives do.
    EXPECT_EQ(external->GetValueFor("ATTR_NAME_PORT"), "1E");
    EXPECT_EQ(external->GetValueFor("ATTR_NAME_MARKETING_NAME"), "Orrin SXB24 G2 Disk Enclosure");
    // One failed path among three is enough to give the whole enclosure the failure status.
    EXPECT_EQ(external->GetValueFor("ATTR_NAME_MULTI_DOMAIN_STATUS"), "ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE");
    const Core::AttributeValueList paths = external->GetAttribute("ATTR_NAME_MULTI_DOMAIN_PATHS").ToList();
    ASSERT_EQ(paths.Size(), 3u);
    Texts active;
    Texts status;
    for (const Core::AttributeValue& path : paths) {
        const Core::AttributeMap entry = path.ToMap();
        active.push_back(entry.FindConst("ATTR_NAME_IS_PATH_ACTIVE")->second.ToString());
        status.push_back(entry.FindConst("ATTR_NAME_MULTI_DOMAIN_STATUS")->second.ToString());
        EXPECT_EQ(entry.FindConst("ATTR_NAME_BOX")->second.ToString(), "3");
        // A path entry of an enclosure names a box but no bay, while the entries of a tape drive
        // in TapeKindDevices carry both.
        EXPECT_FALSE(entry.Contains("ATTR_NAME_BAY"));
    }
    EXPECT_EQ(active, (Texts{"ATTR_VALUE_IS_PATH_ACTIVE_FALSE", "ATTR_VALUE_IS_PATH_ACTIVE_FALSE",
                             "ATTR_VALUE_IS_PATH_ACTIVE_TRUE"}));
    EXPECT_EQ(status, (Texts{"ATTR_VALUE_MULTI_DOMAIN_STATUS_OK", "ATTR_VALUE_MULTI_DOMAIN_STATUS_OK",
                             "ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE"}));

    const Core::DevicePtr tape = Child(controller, kTape, "ATTR_NAME_DEVICE_NUMBER", "30");
    ASSERT_TRUE(tape);
    EXPECT_EQ(tape->GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_OK_OBDR_MODE");
    EXPECT_TRUE(Children(Controller("11"), kEnclosure).empty());
}

TEST_F(LargeMachineEnclosures, FixedBayRangesPlaceTapeKindDevices)
{
    // 32 drives per bus: the cage of box index 1 owns device numbers 32-47.
    const Core::DevicePtr controller = Controller("10");
    const std::vector<Core::DevicePtr> enclosures = Children(controller, kEnclosure);
    ASSERT_EQ(enclosures.size(), 2u);
    const Core::DevicePtr second = Children(enclosures[1], kCage).at(0);
    EXPECT_EQ(DeviceNumbers(second, kTape), (Texts{"33"}));
    EXPECT_EQ(DeviceNumbers(second, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN"), (Texts{"40"}));
    // The tape's identifier is built on the part of the cage's identifier before ",DC:", not on
    // the whole of it. If that marker were not there, find would give npos and substr the whole
    // text.
    EXPECT_EQ(Child(second, kTape, "ATTR_NAME_DEVICE_NUMBER", "33")->GetUniqueId(),
              second->GetUniqueId().substr(0, second->GetUniqueId().find(",DC:")) + ",TD:33");
    EXPECT_TRUE(Children(Children(enclosures[0], kCage).at(0), kTape).empty());
    EXPECT_EQ(DeviceNumbers(controller, kTape), (Texts{"50"}));
    EXPECT_TRUE(Children(controller, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN").empty());
}

TEST(DiscoverStorageEnclosureFilterTest, OkControllersAndCsmiAdaptersOnly)
{
    Core::DevicePtr controller(new Schema::ArrayController("c", 32, 128, "K"));
    // The filter goes by the type attribute and not by the C++ class, so a StorageEnclosure object
    // whose type is set to HBA is judged as an adapter. The object `other` keeps its enclosure
    // type and is refused.
    Core::DevicePtr adapter(new Schema::StorageEnclosure(0, "", "H", 0));
    adapter->SetAttribute(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_HBA"));
    Core::DevicePtr other(new Schema::StorageEnclosure(0, "", "E", 0));
    Operations::DiscoverStorageEnclosureFilter filter;
    // Turns the answer into one text, so that the accepted case and the reasons for refusal can be
    // compared in the same way.
    auto reason = [&](const Core::DevicePtr& device) {
        const Core::FilterReturn answer = filter.ApplyImpl(device);
        return answer.IsAvailable() ? std::string("available")
                                    : answer.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON");
    };

    // A controller whose status has not been set yet counts as not OK.
    EXPECT_EQ(reason(controller), "ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_STATUS_NOT_OK");
    controller->SetAttribute(Core::NamedAttribute("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"));
    EXPECT_EQ(reason(controller), "available");
    // Being an HBA is not enough; the adapter type must also be CSMI. The test sets no status on
    // the adapter, and it is accepted without one, unlike a controller.
    EXPECT_EQ(reason(adapter), "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
    adapter->SetAttribute(Core::NamedAttribute("ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_CSMI_HBA"));
    EXPECT_EQ(reason(adapter), "available");
    EXPECT_EQ(reason(other), "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
}

} // namespace

} // namespace DiscoveryTest
