#pragma once
// The configuration machine for the creation tests: several machines in one
// test, drives by number and creation runs with drive arguments.
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/core/DeviceOperation.h"
#include "devicemodel/operations/create/DeviceListHelpers.h"
#include "devicemodel/operations/discovery/DiscoverPorts.h"
#include "devicemodel/operations/tests/ConfigurationMachineFixture.h"
#include "devicemodel/schema/Port.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace Operations::Test {

// Opens a machine afresh, tree and all, as often as a test asks.
class CreationMachine : public ConfigurationMachine {
protected:
    // A file of the source tree, by its path from the top.
    static std::string SourcePath(const std::string& relative)
    {
        const char* source = std::getenv("VW_SOURCE_DIR");
        return std::string(source != nullptr ? source : "../../../..") + "/" + relative;
    }
    static std::string DefaultMachinePath() { return SourcePath("platform/sim/machines/default.json"); }
    static std::string TestMachinePath() { return "data/creation_machine.json"; }

    // Drops the tree and machine of an earlier run and registers the ports,
    // which a drive's port match needs in the tree.
    void DropMachine()
    {
        root_ = Core::DevicePtr();
        sim_.reset();
        Core::DeviceFactory::ResetRootForTests();
        Schema::ModRoot::ResetInstanceCounterForTests();
        Interface::SysMod::ResetCommandCacheForTests();
        Interface::SysMod::ResetControllerAdmissionForTests();
        Core::RegisterOperationRegistry("ATTR_VALUE_TYPE_PORT", Schema::Port::GetOperationList());
        Core::RegisterOperationCreator("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<DiscoverPorts>(), true);
    }

    // The tree read again from the controllers as they are now.
    Core::DevicePtr Reread(const std::string& slot)
    {
        Interface::SysMod::ResetCommandCacheForTests();
        BuildTree();
        return Controller(slot);
    }

    static Core::DevicePtr ArrayOf(const Core::DevicePtr& controller)
    {
        return Find(controller, "ATTR_VALUE_TYPE_ARRAY");
    }

    // The controller in `slot` of the machine, discovered; the tree of an
    // earlier machine of the same test is dropped first. `stateDirectory`
    // empty keeps the state in memory.
    Core::DevicePtr Discover(const std::string& machine, const std::string& slot,
                             const std::string& stateDirectory = "")
    {
        DropMachine();
        OpenMachine(machine, stateDirectory);
        Core::DevicePtr controller = Controller(slot);
        EXPECT_TRUE(controller) << "slot " << slot;
        return controller;
    }

public:
    static Core::DevicePtr Drive(const Core::DevicePtr& controller, unsigned number)
    {
        Core::DeviceFinder finder(controller);
        finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"));
        finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_DEVICE_NUMBER", std::to_string(number)));
        Core::DevicePtr drive = finder.FindFirst(Core::DeviceFinder::Subtree);
        EXPECT_TRUE(drive) << "drive " << number;
        return drive;
    }

    // Runs the operation with one "ATTR_NAME_UNIQUE_ID" argument per drive.
    static Core::OperationReturn RunWithDrives(const Core::DevicePtr& device, Core::DeviceOperationPtr operation,
                                               const std::vector<unsigned>& drives)
    {
        for (unsigned number : drives) {
            Core::DevicePtr drive = Drive(device, number);
            operation->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_UNIQUE_ID",
                                   drive ? drive->GetValueFor("ATTR_NAME_UNIQUE_ID") : std::string("none"));
        }
        return device->PerformOperation(operation);
    }
};

} // namespace Operations::Test
