#pragma once
// A simulated machine discovered with its arrays, logical drives and
// physical drives read, for the creation operations to run on.
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/core/DeviceOperation.h"
#include "devicemodel/operations/create/DeviceListHelpers.h"
#include "devicemodel/operations/discovery/DiscoverDriveCage.h"
#include "devicemodel/operations/discovery/DiscoverPorts.h"
#include "devicemodel/operations/discovery/DiscoverStorageEnclosure.h"
#include "devicemodel/operations/read/ReadArrayInfo.h"
#include "devicemodel/operations/read/tests/SimulatedReadFixture.h"
#include "devicemodel/schema/DriveCage.h"
#include "devicemodel/schema/Port.h"
#include "devicemodel/schema/StorageEnclosure.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace Operations::Test {

class CreationMachine : public ReadTest::SimulatedRead {
protected:
    using ReadTest::SimulatedRead::SimulatedRead;
    void SetUp() override
    {
        SimulatedRead::SetUp();
        RegisterArraysAndLogicalDrives();
        RegisterPhysicalDrives();
        Core::RegisterOperationCreator("ATTR_VALUE_TYPE_ARRAY", NewCreator<ReadArrayInfo>(), true);
        // Drives in boxes sit in the drive cages of their enclosures.
        Core::RegisterOperationCreator("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<DiscoverPorts>(), true);
        Core::RegisterOperationCreator("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<DiscoverStorageEnclosure>(),
                                       true);
        Core::RegisterOperationRegistry("ATTR_VALUE_TYPE_STORAGE_ENCLOSURE",
                                        Schema::StorageEnclosure::GetOperationList());
        Core::RegisterOperationCreator("ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", NewCreator<DiscoverDriveCage>(), true);
        Core::RegisterOperationRegistry("ATTR_VALUE_TYPE_DRIVE_CAGE", Schema::DriveCage::GetOperationList());
        Core::RegisterOperationCreator("ATTR_VALUE_TYPE_DRIVE_CAGE", NewCreator<DiscoverPhysicalDrive>(), true);
        Core::RegisterOperationRegistry("ATTR_VALUE_TYPE_PORT", Schema::Port::GetOperationList());
    }

    static std::string DefaultMachinePath()
    {
        const char* source = std::getenv("VW_SOURCE_DIR");
        return std::string(source != nullptr ? source : "../../../..") + "/platform/sim/machines/default.json";
    }
    static std::string TestMachinePath() { return "data/creation_machine.json"; }

    // The controller in `slot` of the machine, discovered.
    // The tree of an earlier machine of the same test is dropped first.
    Core::DevicePtr Discover(const std::string& machine, const std::string& slot)
    {
        root_ = Core::DevicePtr();
        sim_.reset();
        Core::DeviceFactory::ResetRootForTests();
        Schema::ModRoot::ResetInstanceCounterForTests();
        Interface::SysMod::ResetCommandCacheForTests();
        Interface::SysMod::ResetControllerAdmissionForTests();
        UseMachine(machine);
        root_ = BuildTree();
        Core::DevicePtr controller = ControllerInSlot(root_, slot);
        EXPECT_TRUE(controller) << "slot " << slot;
        return controller;
    }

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

    Core::DevicePtr root_;
};

} // namespace Operations::Test
