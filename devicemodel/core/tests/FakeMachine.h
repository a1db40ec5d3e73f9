/*
 * Simulates a controller machine by letting fake operations read their answers from one shared
 * Machine. SetUpFakeMachine empties the global tables, scripts the controllers and drives, and
 * registers the operations per device type. Discovery then turns the script into child devices,
 * the read operations set attributes on them, and the association links a controller to its
 * children. Each step depends on the one before: the blink filter judges a drive by the status
 * that ReadDriveInfo has set. Tests change the script between passes, compare the log, and finish
 * with TearDownFakeMachine.
 */
#pragma once
// A scripted machine for the reenumeration tests: which controllers and
// drives discovery finds, and fake discover, read, association and write
// operations registered on the fake device types. Every run (and every
// write filter applied) is recorded, so tests can check the passes' order.
#include "FakeDevices.h"

#include "devicemodel/core/Capability.h"
#include "devicemodel/core/DeviceAssociation.h"
#include "devicemodel/core/DeviceFactory.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/ModRoot.h"
#include "devicemodel/core/ReenumerateContext.h"
#include "devicemodel/core/RegistrationTables.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace CoreTest {

struct Machine {
    // controller number -> its drives' numbers
    std::map<int, std::vector<int>> drives;
    // Keyed by drive number, not by controller, so a drive keeps its model when a test moves it to
    // another controller.
    std::map<int, std::string> driveModels;
    std::vector<int> failedDrives; // their blink is unavailable
    std::vector<std::string> log;
    // The event tests' poller reads the machine while the test changes it.
    std::recursive_mutex mutex;

    // The operations are built by registered creators that pass them nothing, so they reach the
    // script through this one instance for the whole process. What a test leaves in it stays until
    // Reset.
    static Machine& Current()
    {
        static Machine machine;
        return machine;
    }
    void Reset()
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        drives.clear();
        driveModels.clear();
        failedDrives.clear();
        log.clear();
    }
    // Takes the lock itself, so callers need not hold it. The mutex is recursive, so a caller that
    // already holds it can still log.
    void Record(const std::string& entry)
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        log.push_back(entry);
    }
    // Takes no lock, unlike Reset and Record: the caller must hold the mutex if another thread may
    // change the list meanwhile.
    bool IsFailed(int drive) const
    {
        for (int failed : failedDrives) {
            if (failed == drive)
                return true;
        }
        return false;
    }
};

inline std::string IdOf(Core::Device& device)
{
    return device.GetValueFor("ATTR_NAME_UNIQUE_ID");
}

class DiscoverControllers : public Core::DeviceOperation, public Schema::VisitorModRoot {
public:
    DiscoverControllers() : Core::DeviceOperation(FlagsAutomatic) {}
    std::string GetOperationName() const override { return "OPERATION_DISCOVER_ARRAY_CONTROLLERS"; }
    int GetOperationKind() const override { return KindDiscover; }
    using Core::DeviceOperation::visit;
    Core::OperationReturn visit(Schema::ModRoot& root) override
    {
        // The context is used without a check, so it must be set on the operation before the
        // visit. The entry keeps the source device's identifier, which shows what started the
        // pass.
        Machine::Current().Record("discover controllers " + IdOf(root) + " from " +
                                  GetReenumerateContext()->GetAttribute("ATTR_NAME_REENUMERATE_SOURCE_DEVICE_ID"));
        std::lock_guard<std::recursive_mutex> lock(Machine::Current().mutex);
        // The map is walked in ascending number, so controller 1 is added before controller 2
        // whatever order a test scripted them in. The lock is held for the whole walk, because a
        // changed map would invalidate the iteration.
        for (const auto& [number, drives] : Machine::Current().drives)
            root.AddChild(Make<FakeController>(number));
        return Core::OperationReturn();
    }
};

class ReadControllerInfo : public Core::DeviceOperation, public FakeVisitor<FakeController> {
public:
    // The flags ask for a bottom-up run besides the automatic one. The phase in the log entry
    // tells such runs on the same controller apart.
    ReadControllerInfo() : Core::DeviceOperation(FlagsAutomaticAndBottomUp) {}
    std::string GetOperationName() const override { return "OPERATION_READ_ARRAY_CONTROLLER_INFO"; }
    int GetOperationKind() const override { return KindRead; }
    using Core::DeviceOperation::visit;
    Core::OperationReturn visit(FakeController& controller) override
    {
        Machine::Current().Record("read controller " + IdOf(controller) + " phase " +
                                  std::to_string(GetReenumerateContext()->GetPhase()));
        std::lock_guard<std::recursive_mutex> lock(Machine::Current().mutex);
        // The count comes from the script, not from the child devices, so it is right even before
        // drives are discovered. For a controller that is no longer scripted, the lookup inserts
        // an empty list and the count is "0"; that insertion is another reason to hold the lock.
        Set(controller, "ATTR_NAME_DRIVE_COUNT", std::to_string(Machine::Current().drives[controller.Number()].size()));
        return Core::OperationReturn();
    }
};

class DiscoverDrives : public Core::DeviceOperation, public FakeVisitor<FakeController> {
public:
    DiscoverDrives() : Core::DeviceOperation(FlagsAutomatic) {}
    std::string GetOperationName() const override { return "OPERATION_DISCOVER_PHYSICAL_DRIVES"; }
    int GetOperationKind() const override { return KindDiscover; }
    using Core::DeviceOperation::visit;
    Core::OperationReturn visit(FakeController& controller) override
    {
        // The children of the last discovery are stale while this runs.
        Core::DevicePtr self = controller.GetSharedThis();
        Core::DeviceList present;
        Core::DeviceList deleted;
        Core::DeviceFinder(self).Find(present, Core::DeviceFinder::Subtree);
        Core::DeletedDeviceFinder(self).Find(deleted, Core::DeviceFinder::Subtree);
        // The subtraction counts on the deleted-device finder listing present devices as well.
        // With the controller itself present and two stale drives below it, 3 - 1 logs "stale 2";
        // on a first discovery both searches find just the controller, which gives 0.
        Machine::Current().Record("discover drives " + IdOf(controller) + " stale " +
                                  std::to_string(deleted.Size() - present.Size()));
        std::lock_guard<std::recursive_mutex> lock(Machine::Current().mutex);
        for (int number : Machine::Current().drives[controller.Number()]) {
            // Each run makes new objects, even for drives found before. Matching them with the
            // devices already in the tree is left to AddChild, by way of IsSameDevice.
            Core::DevicePtr drive = Make<FakeDrive>(number);
            // The model is set before AddChild, so the drive already carries it when it joins the
            // tree. A number without a scripted model gets an empty text, since the lookup inserts
            // one.
            Set(*drive, "ATTR_NAME_MODEL", Machine::Current().driveModels[number]);
            controller.AddChild(drive);
        }
        return Core::OperationReturn();
    }
};

class ReadOnDemand : public Core::DeviceOperation, public FakeVisitor<FakeController> {
public:
    // Flags of 0 leave out the automatic flag that the neighbouring operations carry, so its log
    // entry shows that something asked for the operation by name or directly.
    ReadOnDemand() : Core::DeviceOperation(0) {}
    std::string GetOperationName() const override { return "OPERATION_READ_ON_DEMAND"; }
    int GetOperationKind() const override { return KindRead; }
    using Core::DeviceOperation::visit;
    Core::OperationReturn visit(FakeController& controller) override
    {
        Machine::Current().Record("read on demand " + IdOf(controller));
        return Core::OperationReturn();
    }
};

class AssociateDrives : public Core::DeviceOperation {
public:
    AssociateDrives() : Core::DeviceOperation(FlagsAutomatic) {}
    std::string GetOperationName() const override { return "OPERATION_ASSOCIATION_ARRAY_CONTROLLER_PHYSICAL_DRIVE"; }
    int GetOperationKind() const override { return KindAssociation; }
    // Overrides the visit for a plain Device, so it needs no FakeVisitor base. It links whatever
    // children the controller has at that moment without looking at their type, so it must run
    // after DiscoverDrives: any earlier, and the association would be empty or hold the last
    // pass's drives.
    Core::OperationReturn visit(Core::Device& controller) override
    {
        Machine::Current().Record("associate " + IdOf(controller));
        Common::shared_ptr<Core::DeviceAssociation> drives(new Core::DeviceAssociation("ASSOCIATION_DATA_DRIVE"));
        for (auto it = controller.ChildrenBegin(); it != controller.ChildrenEnd(); ++it)
            drives->AddDevice(*it);
        controller.AddAssociation(drives);
        return Core::OperationReturn();
    }
};

class WriteControllerSetting : public Core::DeviceOperation, public FakeVisitor<FakeController> {
public:
    WriteControllerSetting() : Core::DeviceOperation(FlagsAutomatic) {}
    std::string GetOperationName() const override { return "OPERATION_WRITE_CONTROLLER_SETTING"; }
    int GetOperationKind() const override { return KindWrite; }
    // Builds a new tree at each call and ignores the device, so callers can't disturb one
    // another's copy. The mode offers two values, of which DISABLE is both default and current.
    // The second parameter is of the password type and has the action NONE, so tests can tell its
    // handling from that of an ordinary string parameter.
    Common::shared_ptr<Core::Capability> GetCapability(Core::DevicePtr) override
    {
        Common::shared_ptr<Core::Capability> root(new Core::Capability);
        Common::shared_ptr<Core::Capability> mode(new Core::CapabilityClass(
            "ATTR_NAME_HBA_MODE", "ATTR_VALUE_INSTANCE_TYPE_STRING", "ATTR_VALUE_CARDINALITY_SINGLE",
            "ATTR_VALUE_ACTION_ABSOLUTE", "ATTR_VALUE_INSTANCE_RANGE_CLOSED"));
        mode->AddSubCapability(Common::shared_ptr<Core::Capability>(new Core::CapabilityInstance("ATTR_VALUE_HBA_MODE_ENABLE", false, false)));
        mode->AddSubCapability(Common::shared_ptr<Core::Capability>(new Core::CapabilityInstance("ATTR_VALUE_HBA_MODE_DISABLE", true, true)));
        root->AddSubCapability(mode);
        Common::shared_ptr<Core::Capability> password(new Core::CapabilityClass(
            "ATTR_NAME_CONTROLLER_PASSWORD", "ATTR_VALUE_INSTANCE_TYPE_PASSWORD", "ATTR_VALUE_CARDINALITY_SINGLE",
            "ATTR_VALUE_ACTION_NONE", "ATTR_VALUE_INSTANCE_RANGE_CLOSED"));
        password->AddSubCapability(Common::shared_ptr<Core::Capability>(new Core::CapabilityInstance("s3cret", true, true)));
        root->AddSubCapability(password);
        return root;
    }
    using Core::DeviceOperation::visit;
    Core::OperationReturn visit(FakeController&) override { return Core::OperationReturn(); }
};

class ReadDriveInfo : public Core::DeviceOperation, public FakeVisitor<FakeDrive> {
public:
    ReadDriveInfo() : Core::DeviceOperation(FlagsAutomatic) {}
    std::string GetOperationName() const override { return "OPERATION_READ_PHYSICAL_DRIVE_INFO"; }
    int GetOperationKind() const override { return KindRead; }
    using Core::DeviceOperation::visit;
    Core::OperationReturn visit(FakeDrive& drive) override
    {
        Machine::Current().Record("read drive " + IdOf(drive));
        // Held across the IsFailed call, which takes no lock of its own.
        std::lock_guard<std::recursive_mutex> lock(Machine::Current().mutex);
        // Both outcomes are written, not just the failure, so a drive taken off the failed list
        // gets its OK status back at the next read.
        Set(drive, "ATTR_NAME_STATUS", Machine::Current().IsFailed(drive.Number()) ? "ATTR_VALUE_STATUS_FAILED"
                                                                                      : "ATTR_VALUE_STATUS_OK");
        return Core::OperationReturn();
    }
};

class ReadNeverAvailable : public Core::DeviceOperation, public FakeVisitor<FakeDrive> {
public:
    ReadNeverAvailable() : Core::DeviceOperation(FlagsAutomatic) {}
    std::string GetOperationName() const override { return "OPERATION_READ_EXTENDED_INFO"; }
    int GetOperationKind() const override { return KindRead; }
    // Answers with a reason, a comment and an advice for each drive, so tests can follow all three
    // texts. The visit below logs "unexpected run", which makes a run in spite of the filter
    // visible in the log.
    Common::shared_ptr<Core::Filter> pFilterImpl() const override
    {
        class ReadNeverAvailableFilter : public Core::Filter {
        public:
            Core::FilterReturn ApplyImpl(const Core::DevicePtr&) override
            {
                Core::FilterReturn answer("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
                answer.SetUnavailableComment("The drive has no extended information.");
                answer.SetFixAdvice("None.");
                return answer;
            }
        };
        return Common::shared_ptr<Core::Filter>(new ReadNeverAvailableFilter);
    }
    using Core::DeviceOperation::visit;
    Core::OperationReturn visit(FakeDrive& drive) override
    {
        Machine::Current().Record("unexpected run " + IdOf(drive));
        return Core::OperationReturn();
    }
};

class WriteBlink : public Core::DeviceOperation, public FakeVisitor<FakeDrive> {
public:
    WriteBlink() : Core::DeviceOperation(FlagsAutomatic) {}
    std::string GetOperationName() const override { return "OPERATION_WRITE_DEVICE_BLINK"; }
    int GetOperationKind() const override { return KindWrite; }
    // Logs each application, so tests can see when and how often the filter is asked. The verdict
    // rests on the status attribute and not on the machine's list: a newly failed drive stays
    // available until ReadDriveInfo has run again, and a drive without a status passes.
    Common::shared_ptr<Core::Filter> pFilterImpl() const override
    {
        class WriteBlinkFilter : public Core::Filter {
        public:
            Core::FilterReturn ApplyImpl(const Core::DevicePtr& device) override
            {
                Machine::Current().Record("filter blink " + IdOf(*device));
                if (device->HasAttributeWithValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"))
                    return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_DEVICE_FAILED");
                return Core::FilterReturn();
            }
        };
        return Common::shared_ptr<Core::Filter>(new WriteBlinkFilter);
    }
    using Core::DeviceOperation::visit;
    Core::OperationReturn visit(FakeDrive&) override { return Core::OperationReturn(); }
};

// Registers the fake operations with auto-run, in the order the passes walk
// them, on a machine with controllers 1 (drives 5, 6) and 2 (drive 7).
inline void SetUpFakeMachine()
{
    // The tables, the root and the instance counter are global to the process, so they are cleared
    // before anything is registered; otherwise an earlier test's operations or devices could show
    // up in this one.
    Core::ResetRegistrationTablesForTests();
    Core::DeviceFactory::ResetRootForTests();
    Schema::ModRoot::ResetInstanceCounterForTests();
    Machine& machine = Machine::Current();
    machine.Reset();
    // Filled without taking the lock, so no other thread may be reading the machine yet.
    machine.drives = {{1, {5, 6}}, {2, {7}}};
    // Drive 8 has a model but belongs to no controller: a test can plug it in by adding its number
    // to a list.
    machine.driveModels = {{5, "M5"}, {6, "M6"}, {7, "M7"}, {8, "M8"}};

    // The type's list is registered before the creator that is to go with it. Repeated calls for
    // one type pass the same list again. The flag true is given for ReadOnDemand as well, so just
    // its own flags of 0 set it apart.
    auto add = [](const char* type, Core::OperationRegistryList* list, Common::shared_ptr<Core::DeviceOperationCreatorBase> creator) {
        Core::RegisterOperationRegistry(type, list);
        Core::RegisterOperationCreator(type, creator, true);
    };
    using Creator = Common::shared_ptr<Core::DeviceOperationCreatorBase>;
    // These texts must equal the types that the device constructors set, since the tables are
    // keyed by type text while the lists belong to the classes.
    const char* root = "ATTR_VALUE_TYPE_MOD_ROOT";
    const char* controller = "ATTR_VALUE_TYPE_ARRAY_CONTROLLER";
    const char* drive = "ATTR_VALUE_TYPE_PHYSICAL_DRIVE";
    auto* rootList = Core::DeviceOperationRegistry<Schema::ModRoot>::GetOperationList();
    auto* controllerList = Core::DeviceOperationRegistry<FakeController>::GetOperationList();
    auto* driveList = Core::DeviceOperationRegistry<FakeDrive>::GetOperationList();
    add(root, rootList, Creator(new Core::DeviceOperationCreator<DiscoverControllers>));
    add(controller, controllerList, Creator(new Core::DeviceOperationCreator<ReadControllerInfo>));
    add(controller, controllerList, Creator(new Core::DeviceOperationCreator<DiscoverDrives>));
    add(controller, controllerList, Creator(new Core::DeviceOperationCreator<ReadOnDemand>));
    // Comes after DiscoverDrives because it links the children that discovery adds.
    add(controller, controllerList, Creator(new Core::DeviceOperationCreator<AssociateDrives>));
    add(controller, controllerList, Creator(new Core::DeviceOperationCreator<WriteControllerSetting>));
    add(drive, driveList, Creator(new Core::DeviceOperationCreator<ReadDriveInfo>));
    add(drive, driveList, Creator(new Core::DeviceOperationCreator<ReadNeverAvailable>));
    add(drive, driveList, Creator(new Core::DeviceOperationCreator<WriteBlink>));
}

// Clears the log along with the script, so a test must check its entries before calling this.
inline void TearDownFakeMachine()
{
    Core::DeviceFactory::ResetRootForTests();
    Core::ResetRegistrationTablesForTests();
    Schema::ModRoot::ResetInstanceCounterForTests();
    Machine::Current().Reset();
}

// Keeps the device's own order, so tests can compare the sequence as well as the names.
inline std::vector<std::string> OfferedOperations(const Core::DevicePtr& device)
{
    std::vector<std::string> names;
    for (auto it = device->OperationsBegin(); it != device->OperationsEnd(); ++it)
        names.push_back((*it)->GetName());
    return names;
}

// Searches the whole subtree and begins with the device itself, so despite the name it also finds
// grandchildren. The full identifier is needed, such as "AC:1,PD:5" for drive 5 of controller 1;
// the result is empty when nothing matches.
inline Core::DevicePtr ChildWithId(const Core::DevicePtr& device, const std::string& id)
{
    Core::DeviceFinder finder(device);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_UNIQUE_ID", id));
    return finder.FindFirst(Core::DeviceFinder::Subtree);
}

} // namespace CoreTest
