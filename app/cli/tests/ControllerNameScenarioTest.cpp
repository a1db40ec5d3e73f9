// Controller display names of discovered controllers: the default simulated
// machine, and small machines for the embedded, blade, cabinet and HBA-mode
// names.
#include "app/cli/show/DisplayTexts.h"

#include "app/startup/tests/SimulatedStartupFixture.h"
#include "platform/sim/SimulatedMachine.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace VWDCML_PRIVATE {
namespace {

using Names = std::set<std::string>;

// Starts simulated machines, lets discovery build the device tree and checks the display name that
// each kind of controller gets. A test calls StartMachine first, then ControllerNames, which
// gathers the devices of one type from the tree under root_ and turns them into names. The names
// are compared as a set, so the order of discovery does not matter, but two controllers with equal
// names would count as one.
class ControllerNameScenario : public StartupTest::SimulatedStartup {
protected:
    // Looks at the children and not at the starting device. It goes on below a match too, so a
    // device nested under another of the same type is found as well.
    static void Collect(const Core::DevicePtr& device, const std::string& type, std::vector<Core::DevicePtr>& found)
    {
        for (const Core::DevicePtr& child : device->ChildrenSnapshot()) {
            if (child->GetValueFor("ATTR_NAME_TYPE") == type)
                found.push_back(child);
            Collect(child, type, found);
        }
    }

    // The devices of the type anywhere in the tree, in tree order.
    std::vector<Core::DevicePtr> Devices(const std::string& type)
    {
        std::vector<Core::DevicePtr> found;
        Collect(root_, type, found);
        return found;
    }

    Names ControllerNames(const std::string& type)
    {
        Names names;
        for (const Core::DevicePtr& device : Devices(type))
            names.insert(GetCLIControllerName(device));
        return names;
    }
};

TEST_F(ControllerNameScenario, DefaultMachine)
{
    StartMachine(SimTest::ReadFile(Sim::DefaultMachinePath()));
    EXPECT_EQ(ControllerNames("ATTR_VALUE_TYPE_ARRAY_CONTROLLER"),
              (Names{"Orrin Array C110-8i in Slot 1", "Orrin Array V100-4i in Slot 2"}));
    // These adapters get a fixed prefix and no slot.
    EXPECT_EQ(ControllerNames("ATTR_VALUE_TYPE_HBA"),
              (Names{"Non Orrin Array Controller: Orrin Host Bus Adapter J17-8i",
                     "Non Orrin Array Controller: Standard NVM Express Controller",
                     "Non Orrin Array Controller: Standard SATA AHCI Controller"}));
    // Every drive of an array controller carries its controller's name.
    std::size_t belowSlot1 = 0;
    for (const Core::DevicePtr& drive : Devices("ATTR_VALUE_TYPE_PHYSICAL_DRIVE")) {
        // A drive is traced back to its controller by walking up the tree; here that must be an
        // array controller for every physical drive found.
        const Core::DevicePtr controller = FindControllerAncestor(drive);
        EXPECT_EQ(controller->GetValueFor("ATTR_NAME_TYPE"), "ATTR_VALUE_TYPE_ARRAY_CONTROLLER");
        if (controller->GetValueFor("ATTR_NAME_SLOT") == "1") {
            EXPECT_EQ(GetCLIControllerName(drive), "Orrin Array C110-8i in Slot 1");
            ++belowSlot1;
        }
    }
    // Without this count the loop would also pass if no drive had been found below slot 1.
    EXPECT_GT(belowSlot1, 0u);
}

TEST_F(ControllerNameScenario, EmbeddedBladeAndHbaMode)
{
    // Slot 197120 is a blade's bay 2, slot 3.
    StartMachine(R"({"name": "small", "adapters": [
        {"id": "embedded", "slot": 0, "controller": {"model": "LORDRIFT", "serialNumber": "E1"}},
        {"id": "blade", "slot": 197120, "pci": {"bus": 20},
         "controller": {"model": "LORDRIFT", "serialNumber": "B1"}},
        {"id": "hba", "slot": 5, "pci": {"bus": 30},
         "controller": {"model": "LORDRIFT", "serialNumber": "H1", "mode": "hba"}}]})");
    // 197120 is 3 * 65536 + 2 * 256, which the name shows as slot 3 and bay 2. The controller in
    // HBA mode is still listed under the array controller type; just its name carries the mode.
    EXPECT_EQ(ControllerNames("ATTR_VALUE_TYPE_ARRAY_CONTROLLER"),
              (Names{"Orrin Array V100-4i in Slot 0 (Embedded)", "Orrin Array V100-4i in Blade Bay 2 : Slot 3",
                     "Orrin Array V100-4i in Slot 5 (HBA Mode)"}));
}

TEST_F(ControllerNameScenario, CabinetOfACellBasedMachine)
{
    StartMachine(R"({"name": "cell", "cellBased": true, "adapters": [
        {"id": "cabinet", "slot": 12345, "controller": {"model": "LORDRIFT", "serialNumber": "C1"}}]})");
    // Padded to seven digits, 12345 is 0012345: the last two digits give slot 45 and the five
    // before them give 0,0,1,2,3.
    EXPECT_EQ(ControllerNames("ATTR_VALUE_TYPE_ARRAY_CONTROLLER"),
              (Names{"Orrin Array V100-4i in Slot 45 (0,0,1,2,3)"}));
}

} // namespace
} // namespace VWDCML_PRIVATE
