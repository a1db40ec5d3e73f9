/*
 * Builds a device tree from a simulated machine before each test and lets the tests look up a
 * drive and repeat its read. SetUp registers the operations per device type, selects the machine
 * description and builds the tree, in that order. The drive read is among the registered
 * operations, so a drive returned by Drive already carries its attributes; Read is for tests that
 * change the machine's behaviour first.
 */
#pragma once
// The controller discoveries, the controller information read and the
// physical-drive read on a simulated machine: drives in boxes sit in the
// drive cages of their enclosures, the others right under the controller.
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/operations/discovery/DiscoverDriveCage.h"
#include "devicemodel/operations/discovery/DiscoverPhysicalDrive.h"
#include "devicemodel/operations/discovery/DiscoverPorts.h"
#include "devicemodel/operations/discovery/DiscoverStorageEnclosure.h"
#include "devicemodel/operations/read/ReadPhysicalDriveInfo.h"
#include "devicemodel/operations/read/tests/SimulatedReadFixture.h"
#include "devicemodel/schema/DriveCage.h"
#include "devicemodel/schema/PhysicalDrive.h"
#include "devicemodel/schema/Port.h"
#include "devicemodel/schema/StorageEnclosure.h"

#include <string>

namespace ReadTest {

class PhysicalDriveRead : public SimulatedRead {
protected:
    void SetUp() override
    {
        // The base goes first: the controller type gets no registry here, only further operations.
        SimulatedRead::SetUp();
        Add<Operations::DiscoverPorts>("ATTR_VALUE_TYPE_ARRAY_CONTROLLER");
        Add<Operations::DiscoverStorageEnclosure>("ATTR_VALUE_TYPE_ARRAY_CONTROLLER");
        Add<Operations::DiscoverPhysicalDrive>("ATTR_VALUE_TYPE_ARRAY_CONTROLLER");
        Core::RegisterOperationRegistry("ATTR_VALUE_TYPE_STORAGE_ENCLOSURE",
                                        Schema::StorageEnclosure::GetOperationList());
        Add<Operations::DiscoverDriveCage>("ATTR_VALUE_TYPE_STORAGE_ENCLOSURE");
        Core::RegisterOperationRegistry("ATTR_VALUE_TYPE_DRIVE_CAGE", Schema::DriveCage::GetOperationList());
        Add<Operations::DiscoverPhysicalDrive>("ATTR_VALUE_TYPE_DRIVE_CAGE");
        Core::RegisterOperationRegistry("ATTR_VALUE_TYPE_PORT", Schema::Port::GetOperationList());
        Core::RegisterOperationRegistry("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", Schema::PhysicalDrive::GetOperationList());
        Add<Operations::ReadPhysicalDriveInfo>("ATTR_VALUE_TYPE_PHYSICAL_DRIVE");
        UseMachine("data/physical_drives.json");
        // Last, because the build runs the operations registered above on the machine just chosen.
        root_ = BuildTree();
    }

    template <class Operation>
    static void Add(const char* type)
    {
        Core::RegisterOperationCreator(type, Operations::NewCreator<Operation>(), true);
    }

public:
    // The drive with that controller drive number under the controller in the slot.
    Core::DevicePtr Drive(const std::string& slot, int number)
    {
        const Core::DevicePtr controller = ControllerInSlot(root_, slot);
        if (!controller)
            return {};
        // The search starts at the controller, not at the root, because drive numbers repeat:
        // slots 1, 3 and 4 each have a drive 0.
        Core::DeviceFinder finder(controller);
        finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"));
        finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_DEVICE_NUMBER", std::to_string(number)));
        // The whole subtree, since a drive may sit below an enclosure and its cage.
        return finder.FindFirst(Core::DeviceFinder::Subtree);
    }

protected:
    // Runs the read on the drive once more.
    Core::OperationReturn Read(const Core::DevicePtr& drive)
    {
        Common::shared_ptr<Core::DeviceOperation> read(new Operations::ReadPhysicalDriveInfo);
        return drive->PerformOperation(read);
    }

    Core::DevicePtr root_;
};

} // namespace ReadTest
