#pragma once
// A device tree built by reenumerating the root of a simulated machine with
// the discoveries and associations of arrays, logical drives, groups and
// physical drives registered as at start-up. A stand-in read takes the place
// of the logical-drive information read and publishes the RAID levels the
// test gives. The controller information read is the real one, or a
// stand-in that publishes the status, a logical-drive count and the
// attributes the test sets per controller slot.
#include "common/TextConversion.h"
#include "devicemodel/core/DeviceAssociation.h"
#include "devicemodel/core/DeviceFactory.h"
#include "devicemodel/core/ModRoot.h"
#include "devicemodel/core/RegistrationTables.h"
#include "devicemodel/operations/RegistrationRow.h"
#include "devicemodel/operations/discovery/DiscoveryOperations.h"
#include "devicemodel/operations/discovery/tests/AdapterRecords.h"
#include "devicemodel/operations/read/ReadArrayControllerInfo.h"
#include "devicemodel/schema/Array.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/schema/BusRescanSwitch.h"
#include "devicemodel/schema/CapabilityMaskSwitches.h"
#include "devicemodel/schema/DriveGroups.h"
#include "devicemodel/schema/LogicalDrive.h"
#include "devicemodel/schema/PhysicalDrive.h"
#include "devicemodel/sysmod/CommandCacheControl.h"
#include "devicemodel/sysmod/StorageAdapterIterator.h"
#include "platform/sim/SimulatedMachine.h"
#include "platform/sim/tests/SimulatedMachineFixture.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace DiscoveryTest {

using AttributeTexts = std::map<std::string, std::string>;

// Operations are made by registered creators and get no reference to the test, so the values reach
// them through this one shared object. Reset replaces it with an empty one, which keeps values
// from passing between tests.
struct StandInState {
    // Controller slot -> attributes published on it besides status and count.
    std::map<std::string, AttributeTexts> controllers;
    // Logical drive number -> "ATTR_NAME_RAID".
    std::map<std::uint16_t, std::string> raidLevels;

    // The object is created on first use and handed out by reference, so tests change it in place.
    static StandInState& Get()
    {
        static StandInState state;
        return state;
    }
};

// Takes the place of the real controller read. It publishes a good status and a logical-drive
// count of 1 so that discovery goes ahead without further setup.
class StandInControllerRead : public Core::DeviceOperation {
public:
    StandInControllerRead() : Core::DeviceOperation(FlagsAutomatic) {}
    std::string GetOperationName() const override { return "TEST_READ_CONTROLLER"; }
    int GetOperationKind() const override { return KindRead; }
    Core::OperationReturn visit(Core::Device& controller) override
    {
        controller.SetAttribute(Core::NamedAttribute("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"));
        controller.SetAttribute(Core::NamedAttribute("ATTR_NAME_LOGICAL_DRIVE_COUNT", "1"));
        // These come after the two defaults, so an entry with the same name wins: a count of "0"
        // set by a test replaces the "1" above. Looking up a slot that has no entry creates an
        // empty one, and the loop then publishes nothing.
        for (const auto& [name, value] : StandInState::Get().controllers[controller.GetValueFor("ATTR_NAME_SLOT")])
            controller.SetAttribute(Core::NamedAttribute(name, value));
        return Core::OperationReturn();
    }
};

// Supplies the RAID level that decides which groups a logical drive gets.
class StandInLogicalDriveRead : public Core::DeviceOperation {
public:
    StandInLogicalDriveRead() : Core::DeviceOperation(FlagsAutomatic) {}
    std::string GetOperationName() const override { return "TEST_READ_LOGICAL_DRIVE"; }
    int GetOperationKind() const override { return KindRead; }
    Core::OperationReturn visit(Core::Device& logicalDrive) override
    {
        const auto& levels = StandInState::Get().raidLevels;
        // The attribute is text while the map is keyed by number, so "33" is converted to 33 for
        // the lookup. A drive without an entry gets no RAID attribute at all.
        auto found = levels.find(Common::StringToUInt16(logicalDrive.GetValueFor("ATTR_NAME_DRIVE_NUMBER")));
        if (found != levels.end())
            logicalDrive.SetAttribute(Core::NamedAttribute("ATTR_NAME_RAID", found->second));
        return Core::OperationReturn();
    }
};

// Base of the tree tests. A derived SetUp has to call this one first, since it clears
// StandInState, and may then set its own values and choose the machine.
class ConfigurationTree : public DiscoveryStateTest {
protected:
    // The real controller information read instead of the stand-in.
    virtual bool UsesControllerRead() const { return false; }

    void SetUp() override
    {
        DiscoveryStateTest::SetUp();
        // This has to run before the registrations below, because it empties the tables they fill.
        Reset();
        using namespace Operations;
        Register<Schema::ModRoot>("ATTR_VALUE_TYPE_MOD_ROOT");
        Register<Schema::ArrayController>("ATTR_VALUE_TYPE_ARRAY_CONTROLLER");
        Register<Schema::Array>("ATTR_VALUE_TYPE_ARRAY");
        Register<Schema::LogicalDrive>("ATTR_VALUE_TYPE_LOGICAL_DRIVE");
        Register<Schema::MirrorGroup>("ATTR_VALUE_TYPE_MIRROR_GROUP");
        Register<Schema::ParityGroup>("ATTR_VALUE_TYPE_PARITY_GROUP");
        Register<Schema::PhysicalDrive>("ATTR_VALUE_TYPE_PHYSICAL_DRIVE");
        Add<DiscoverArrayController>("ATTR_VALUE_TYPE_MOD_ROOT");
        // The read is registered ahead of the discoveries for the same type, whose results depend
        // on the mode, count and support attributes it publishes.
        if (UsesControllerRead())
            Add<ReadArrayControllerInfo>("ATTR_VALUE_TYPE_ARRAY_CONTROLLER");
        else
            Add<StandInControllerRead>("ATTR_VALUE_TYPE_ARRAY_CONTROLLER");
        Add<DiscoverArray>("ATTR_VALUE_TYPE_ARRAY_CONTROLLER");
        Add<DiscoverPhysicalDrive>("ATTR_VALUE_TYPE_ARRAY_CONTROLLER");
        Add<AssociationArrayControllerPhysicalDrive>("ATTR_VALUE_TYPE_ARRAY_CONTROLLER");
        Add<DiscoverLogicalDrive>("ATTR_VALUE_TYPE_ARRAY");
        Add<AssociationArrayPhysicalDrive>("ATTR_VALUE_TYPE_ARRAY");
        // The group discoveries below depend on the RAID level that this read publishes.
        Add<StandInLogicalDriveRead>("ATTR_VALUE_TYPE_LOGICAL_DRIVE");
        Add<DiscoverMirrorGroup>("ATTR_VALUE_TYPE_LOGICAL_DRIVE");
        Add<DiscoverParityGroup>("ATTR_VALUE_TYPE_LOGICAL_DRIVE");
        Add<AssociationMirrorGroupPhysicalDrive>("ATTR_VALUE_TYPE_MIRROR_GROUP");
        Add<AssociationParityGroupPhysicalDrive>("ATTR_VALUE_TYPE_PARITY_GROUP");
        Add<AssociationPhysicalDrivePhysicalDrive>("ATTR_VALUE_TYPE_PHYSICAL_DRIVE");
    }

    void TearDown() override
    {
        // The global state is cleared while the machine still exists; the machine goes next and
        // the base class last, the reverse of how they were set up.
        Reset();
        sim_.reset();
        DiscoveryStateTest::TearDown();
    }

    // Runs both in SetUp and in TearDown, so a test neither inherits state from the one before nor
    // leaves any behind. Global state added to discovery needs a line here too, or results could
    // depend on the order of the tests.
    static void Reset()
    {
        Core::DeviceFactory::ResetRootForTests();
        Schema::ModRoot::ResetInstanceCounterForTests();
        Core::ResetRegistrationTablesForTests();
        Interface::SysMod::ResetCommandCacheForTests();
        Interface::SysMod::ResetControllerAdmissionForTests();
        Schema::ResetCapabilityMaskSwitchesForTests();
        // Both rescan switches are put to a known value, since an earlier test may have turned
        // them off.
        Schema::SetBusRescanEnabled(true);
        Schema::SetDiscoveryBusRescanEnabled(true);
        StandInState::Get() = StandInState();
    }

    // The operation list is a static member of the device class, so no device has to exist yet
    // when its type is registered.
    template <class DeviceClass>
    static void Register(const char* type)
    {
        Core::RegisterOperationRegistry(type, DeviceClass::GetOperationList());
    }

    // Registers a creator, not an operation, so the operation objects are made later from the
    // table.
    template <class Operation>
    static void Add(const char* type)
    {
        Core::RegisterOperationCreator(type, Operations::NewCreator<Operation>(), true);
    }

    void UseMachine(const std::string& path)
    {
        sim_ = std::make_unique<SimTest::MachineScope>(SimTest::DescriptionFile{path});
        // An ASSERT leaves just the function it stands in, and it requires that function to return
        // void. After a failed open the test is marked as failed, but the caller carries on.
        ASSERT_TRUE(sim_->Opened());
    }

    static std::string LargeMachinePath()
    {
        // The description is looked for next to the default one: the directory is kept and the
        // file name replaced.
        return (std::filesystem::path(Sim::DefaultMachinePath()).parent_path() / "large.json").string();
    }

    // May be called again within a test, for example once per case in a loop; each call fetches
    // the root and runs one pass.
    Core::DevicePtr BuildTree()
    {
        root_ = Core::DeviceFactory().GetRootDevice();
        Reenumerate();
        return root_;
    }

    // Runs one pass from the root and returns the outcomes of its operations, so a test can count
    // failures. It needs root_, so BuildTree must have run.
    Core::Device::ReenumerateResults Reenumerate()
    {
        Core::Device::ReenumeratePredicate everything;
        return root_->Reenumerate(everything);
    }

    // Compares the slot as text and gives null when no controller matches, so a test that doubts
    // the slot should check the result before using it.
    Core::DevicePtr Controller(const std::string& slot) const
    {
        for (const Core::DevicePtr& child : Children(root_)) {
            if (child->GetValueFor("ATTR_NAME_SLOT") == slot)
                return child;
        }
        return Core::DevicePtr();
    }

    // Looks at direct children and not at deeper levels, and keeps their order. The result is a
    // list of its own, so it can be compared with the tree after a later pass.
    static std::vector<Core::DevicePtr> Children(const Core::DevicePtr& device, const char* type = nullptr)
    {
        std::vector<Core::DevicePtr> children;
        for (auto it = device->ChildrenBegin(); it != device->ChildrenEnd(); ++it) {
            if (type == nullptr || (*it)->HasAttributeWithValue("ATTR_NAME_TYPE", type))
                children.push_back(*it);
        }
        return children;
    }

    // The child of that type whose attribute has that text.
    static Core::DevicePtr Child(const Core::DevicePtr& device, const char* type, const char* name,
                                 const std::string& value)
    {
        // The first match in child order wins, and null is returned when there is none. A null
        // type searches children of all types.
        for (const Core::DevicePtr& child : Children(device, type)) {
            if (child->GetValueFor(name) == value)
                return child;
        }
        return Core::DevicePtr();
    }

    // A short name per linked device: "PD130", "A0", "MG1", "PG0", "LD3".
    static std::vector<std::string> Linked(const Core::DevicePtr& device, const char* association)
    {
        std::vector<std::string> names;
        Core::DeviceAssociationPtr found = device->GetAssociation(association);
        // A missing association and one without devices both come out as an empty list;
        // HasAssociation tells them apart.
        if (!found)
            return names;
        for (auto it = found->DevicesBegin(); it != found->DevicesEnd(); ++it)
            names.push_back(ShortName(**it));
        return names;
    }

    // The prefix keeps kinds apart that share numbers, such as MG0 and PG0. A type without a
    // prefix here, such as a controller, comes back as its full type text.
    static std::string ShortName(Core::Device& device)
    {
        const std::string type = device.GetValueFor("ATTR_NAME_TYPE");
        if (type == "ATTR_VALUE_TYPE_PHYSICAL_DRIVE")
            return "PD" + device.GetValueFor("ATTR_NAME_DEVICE_NUMBER");
        if (type == "ATTR_VALUE_TYPE_ARRAY")
            return "A" + device.GetValueFor("ATTR_NAME_ARRAY_NUMBER");
        if (type == "ATTR_VALUE_TYPE_LOGICAL_DRIVE")
            return "LD" + device.GetValueFor("ATTR_NAME_DRIVE_NUMBER");
        if (type == "ATTR_VALUE_TYPE_MIRROR_GROUP")
            return "MG" + device.GetValueFor("ATTR_NAME_MIRROR_GROUP_NUMBER");
        if (type == "ATTR_VALUE_TYPE_PARITY_GROUP")
            return "PG" + device.GetValueFor("ATTR_NAME_PARITY_GROUP_NUMBER");
        return type;
    }

    // Keeps the order of the devices, so comparing the result checks their sequence as well as
    // their presence.
    static std::vector<std::string> ShortNames(const std::vector<Core::DevicePtr>& devices)
    {
        std::vector<std::string> names;
        for (const Core::DevicePtr& device : devices)
            names.push_back(ShortName(*device));
        return names;
    }

    // Empty until UseMachine is called. Tests also reach through it to arm and clear faults on the
    // machine.
    std::unique_ptr<SimTest::MachineScope> sim_;
    // Set by BuildTree and the starting point of Reenumerate and Controller.
    Core::DevicePtr root_;
};

} // namespace DiscoveryTest
