// Ports, storage enclosures, drive cages and tape drives found behind the
// simulated array controllers.
#include "devicemodel/operations/discovery/tests/ConfigurationTreeFixture.h"

#include "devicemodel/schema/DriveCage.h"
#include "devicemodel/schema/Port.h"
#include "devicemodel/schema/StorageEnclosure.h"
#include "devicemodel/schema/TapeDrive.h"
#include "platform/sim/FaultInjector.h"

#include <string>
#include <vector>

namespace DiscoveryTest {

namespace {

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
    return R"({"name": "test", "adapters": [{"id": "c1", "slot": 1, "pci": {"bus": 16},
               "driver": {"service": "QSCISSS3", "version": "10.4.0.12"},
               "controller": {"model": "MARROK", "serialNumber": "OACTEST", )" +
           more + R"("ports": )" + ports + R"(, "boxes": )" + boxes + R"(, "physicalDrives": )" + drives +
           R"(, "tapeDrives": )" + tapes + "}}]}";
}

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
        Add<DiscoverPorts>("ATTR_VALUE_TYPE_ARRAY_CONTROLLER");
        Add<DiscoverStorageEnclosure>("ATTR_VALUE_TYPE_ARRAY_CONTROLLER");
        Add<DiscoverTapeDrive>("ATTR_VALUE_TYPE_ARRAY_CONTROLLER");
        Add<DiscoverDriveCage>(kEnclosure);
        Add<DiscoverPhysicalDrive>(kCage);
        Add<DiscoverTapeDrive>(kCage);
    }

    void UseDescription(const std::string& text)
    {
        sim_ = std::make_unique<SimTest::MachineScope>(text);
        ASSERT_TRUE(sim_->Opened());
    }

    // Controller attributes that the controller information read publishes.
    static void Publish(const std::string& slot, const std::string& name, const std::string& value)
    {
        StandInState::Get().controllers[slot][name] = value;
    }

    static std::vector<std::string> Values(const std::vector<Core::DevicePtr>& devices, const char* name)
    {
        std::vector<std::string> values;
        for (const Core::DevicePtr& device : devices)
            values.push_back(device->HasAttribute(name) ? device->GetValueFor(name) : "-");
        return values;
    }

    static std::vector<std::string> DeviceNumbers(const Core::DevicePtr& parent, const char* type)
    {
        return Values(Children(parent, type), "ATTR_NAME_DEVICE_NUMBER");
    }
};

using Texts = std::vector<std::string>;

TEST_F(EnclosureTree, DefaultMachinePortsAreNumberedInternalFirst)
{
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
    EXPECT_EQ(Values(ports, "ATTR_NAME_PORT_MODE"), (Texts{"-", "-", "-"}));
    EXPECT_EQ(ports[0]->GetValueFor("ATTR_NAME_SAS_ADDRESS").size(), 16u);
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
    Publish("1", "ATTR_NAME_HBA_MIXED_MODE_SUPPORTED", "ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE");
    Publish("1", "ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY", "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_CADDOW");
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
    EXPECT_EQ(Values(ports, "ATTR_NAME_PORT_MODE"),
              (Texts{"ATTR_VALUE_PORT_MODE_HBA", "ATTR_VALUE_PORT_MODE_HBA", "ATTR_VALUE_PORT_MODE_ORRINARRAY",
                     "ATTR_VALUE_PORT_MODE_MIXED"}));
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
    EXPECT_EQ(Values(ports, "ATTR_NAME_MANAGED_CABLE_PARTNO"), (Texts{"-", "OR-MC-SFF8644", "-", "OR-MC-SFF8644"}));
    const Core::DevicePtr faulty = ports[3];
    EXPECT_EQ(faulty->GetValueFor("ATTR_NAME_MANAGED_CABLE_HAS_LINK_FAULTS"),
              "ATTR_VALUE_MANAGED_CABLE_HAS_LINK_FAULTS_TRUE");
    EXPECT_EQ(faulty->GetValueFor("ATTR_NAME_MANAGED_CABLE_NON_QS_CABLE_CONNECTED"),
              "ATTR_VALUE_MANAGED_CABLE_NON_QS_CABLE_CONNECTED_TRUE");
    EXPECT_EQ(faulty->GetValueFor("ATTR_NAME_MANAGED_CABLE_FW_DISABLED"), "ATTR_VALUE_MANAGED_CABLE_FW_DISABLED_TRUE");
    EXPECT_FALSE(faulty->HasAttribute("ATTR_NAME_MANAGED_CABLE_FW_COMMUNICATION_ERROR"));
}

TEST_F(EnclosureTree, DefaultMachineEnclosuresCagesAndDrives)
{
    UseMachine(Sim::DefaultMachinePath());
    BuildTree();

    const Core::DevicePtr controller = Controller("1");
    const std::vector<Core::DevicePtr> enclosures = Children(controller, kEnclosure);
    ASSERT_EQ(enclosures.size(), 2u);
    EXPECT_EQ(Values(enclosures, "ATTR_NAME_BOX_INDEX"), (Texts{"0", "1"}));
    EXPECT_EQ(Values(enclosures, "ATTR_NAME_BOX"), (Texts{"1", "2"}));
    EXPECT_EQ(Values(enclosures, "ATTR_NAME_SERIAL_NUMBER"), (Texts{"OBX0001", "OBX0002"}));
    EXPECT_EQ(Values(enclosures, "ATTR_NAME_PORT"), (Texts{"1I", "2I"}));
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
    EXPECT_EQ(Values(enclosures, "ATTR_NAME_BACKPLANE_PIC_APPLICATION_FW_VERSION"), (Texts{"12", "-"}));
    EXPECT_EQ(enclosures[0]->GetValueFor("ATTR_NAME_BACKPLANE_PIC_BOOTLOADER_FW_VERSION"), "3");
    EXPECT_EQ(enclosures[0]->GetValueFor("ATTR_NAME_BACKPLANE_PIC_IN_BOOTLOADER"),
              "ATTR_VALUE_BACKPLANE_PIC_IN_BOOTLOADER_FALSE");
    EXPECT_EQ(enclosures[0]->GetValueFor("ATTR_NAME_BACKPLANE_PIC_PRODUCT_NAME"), "OR-BP-8SFF PIC");
    EXPECT_EQ(enclosures[0]->GetUniqueId(), controller->GetUniqueId() + ",SE:OBX000100");

    // One cage per enclosure, holding the drives of its bays.
    const std::vector<Core::DevicePtr> cages = Children(enclosures[1], kCage);
    ASSERT_EQ(cages.size(), 1u);
    EXPECT_EQ(cages[0]->GetValueFor("ATTR_NAME_DRIVE_BAYS"), "8");
    EXPECT_EQ(cages[0]->GetValueFor("ATTR_NAME_PORT"), "2I");
    EXPECT_EQ(cages[0]->GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_OK");
    EXPECT_EQ(DeviceNumbers(cages[0], kDrive), (Texts{"8", "9", "10", "11", "12", "13"}));
    EXPECT_EQ(DeviceNumbers(Children(enclosures[0], kCage).at(0), kDrive).size(), 8u);
    EXPECT_TRUE(Children(controller, kDrive).empty());

    // The tape drive is in no box: it stays with the controller.
    EXPECT_EQ(DeviceNumbers(controller, kTape), (Texts{"14"}));
    const Core::DevicePtr tape = Children(controller, kTape).at(0);
    EXPECT_EQ(tape->GetValueFor("ATTR_NAME_BOX"), "ATTR_VALUE_BOX_UNKNOWN");
    EXPECT_EQ(tape->GetValueFor("ATTR_NAME_BAY"), "ATTR_VALUE_BAY_UNKNOWN");
    EXPECT_EQ(tape->GetValueFor("ATTR_NAME_PORT"), "1E");
    EXPECT_EQ(tape->GetValueFor("ATTR_NAME_VENDOR_ID"), "QS      ");
    EXPECT_EQ(tape->GetValueFor("ATTR_NAME_SERIAL_NUMBER"), "OTP7A10042");
    EXPECT_EQ(tape->GetValueFor("ATTR_NAME_OBDR_MODE"), "ATTR_VALUE_OBDR_MODE_SUPPORTED_DISABLED");
    EXPECT_EQ(tape->GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_OK");
    for (const Core::DevicePtr& cage : Children(enclosures[0], kCage))
        EXPECT_TRUE(Children(cage, kTape).empty());

    // Slot 2's external box reports two paths, none failed.
    const Core::DevicePtr external = Child(Controller("2"), kEnclosure, "ATTR_NAME_BOX", "2");
    ASSERT_TRUE(external);
    EXPECT_EQ(external->GetValueFor("ATTR_NAME_LOCATION"), "ATTR_VALUE_LOCATION_EXTERNAL");
    EXPECT_EQ(external->GetValueFor("ATTR_NAME_MULTI_DOMAIN_STATUS"), "ATTR_VALUE_MULTI_DOMAIN_STATUS_OK");
    EXPECT_EQ(external->GetValueFor("ATTR_NAME_MARKETING_NAME"), "Orrin 24-Bay JBOD");
}

} // namespace

} // namespace DiscoveryTest
