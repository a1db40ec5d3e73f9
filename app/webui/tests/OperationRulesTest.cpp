// The list rules whose operations are not built yet (port mode, controller
// parameters, HBA mode, erase), as data over hand-made devices that offer
// exactly the operations and capabilities a case needs; and the drive kinds
// whose LEDs can be lit together.
#include "app/webui/IdentifiableDriveKinds.h"
#include "app/webui/OperationExecution.h"
#include "app/webui/OperationLists.h"
#include "app/webui/tests/OPLFixture.h"
#include "app/webui/tests/RecordingHandler.h"
#include "app/webui/tests/TestDevices.h"
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/CloneableInherit.h"
#include "devicemodel/core/OperationRegistry.h"

namespace WebUiTest {
namespace {

using CapabilityPtr = Common::shared_ptr<Core::Capability>;

// Stands in for an operation of the device model. Its name, kind and capability are fixed at
// construction and handed back unchanged, so a case decides by these three values alone what the
// list rules get to see.
class TestOperation : public Core::DeviceOperation {
public:
    TestOperation(std::string name, int kind, CapabilityPtr capability)
        : Core::DeviceOperation(FlagsAutomatic), name_(std::move(name)), kind_(kind), capability_(capability)
    {}
    std::string GetOperationName() const override { return name_; }
    int GetOperationKind() const override { return kind_; }
    // The device argument is ignored. One TestOperation answers the same for whichever device it
    // is asked about, so ports that need different choices get separate objects.
    CapabilityPtr GetCapability(Common::shared_ptr<Core::Device>) override
    {
        // An operation made without a capability answers with a new empty root instead of a null
        // pointer, so a rule that looks for parameters finds none rather than having nothing to
        // look in.
        return capability_ ? capability_ : CapabilityPtr(new Core::Capability);
    }
    // Reports success without touching the device. The tests here look at lists and pages, so no
    // effect of a run is modelled.
    Core::OperationReturn visit(Core::Device&) override { return Core::OperationReturn("ATTR_VALUE_STATUS_SUCCESS"); }

private:
    std::string name_;
    int kind_;
    CapabilityPtr capability_;
};

// A device with a type, attributes and exactly the operations it is given.
class OperationDevice : public Common::CloneableInherit<Core::DeviceComposite, Core::DevicePtr, OperationDevice>,
                        public Core::DeviceOperationRegistry<OperationDevice> {
public:
    OperationDevice(const char* type, std::string id) : id_(std::move(id))
    {
        SetAttribute(Core::NamedAttribute("ATTR_NAME_TYPE", type));
        SetAttribute(Core::NamedAttribute("ATTR_NAME_UNIQUE_ID", id_));
    }
    void Set(const char* name, const std::string& value) { SetAttribute(Core::NamedAttribute(name, value)); }
    // The order of the calls matters: operations are appended, and the tests compare whole lists
    // in order. Without a capability the operation later answers with the empty root of
    // TestOperation::GetCapability. Offering a name twice keeps both entries.
    void Offer(const std::string& name, int kind = Core::DeviceOperation::KindWrite, CapabilityPtr capability = {})
    {
        operations_.PushBack(Core::DeviceOperationPtr(new TestOperation(name, kind, capability)));
    }

    std::string BuildUniqueId() override { return id_; }
    // Two devices are the same when their ids match, even if they are separate objects. A null
    // pointer is no device and compares unequal.
    bool IsSameDevice(Core::DevicePtr other) override { return other && other->GetUniqueId() == id_; }
    bool CanMarkStale() override { return false; }
    Core::OperationList::iterator OperationsBegin() override { return operations_.Begin(); }
    Core::OperationList::iterator OperationsEnd() override { return operations_.End(); }
    bool HasOperation(const std::string& name) override { return static_cast<bool>(GetOperation(name)); }
    // Walks the offers in order and returns the first with that name, or a null pointer.
    // HasOperation turns exactly this result into its bool, so both agree.
    Core::DeviceOperationPtr GetOperation(const std::string& name) override
    {
        for (const Core::DeviceOperationPtr& operation : operations_) {
            if (operation->GetName() == name)
                return operation;
        }
        return Core::DeviceOperationPtr();
    }
    Core::OperationReturn AcceptOperation(Core::VisitorDevice& visitor) override { return visitor.visit(*this); }

private:
    std::string id_;
    Core::OperationList operations_;
};
using OperationDevicePtr = Common::shared_ptr<OperationDevice>;

// A capability root with one parameter of that argument name whose choices
// carry the values.
CapabilityPtr ParameterTree(const char* name, std::initializer_list<const char*> values)
{
    CapabilityPtr root(new Core::Capability);
    CapabilityPtr parameter(new Core::CapabilityClass(name, "ATTR_VALUE_INSTANCE_TYPE_STRING",
                                                      "ATTR_VALUE_CARDINALITY_SINGLE", "ATTR_VALUE_ACTION_NONE",
                                                      "ATTR_VALUE_INSTANCE_RANGE_CLOSED"));
    // Each value becomes one choice below the parameter: two port modes give a root with one
    // parameter and two choices. An empty list, as for C:4, leaves the parameter in place without
    // choices.
    for (const char* value : values)
        parameter->AddSubCapability(CapabilityPtr(new Core::CapabilityInstance(value, false, false)));
    root->AddSubCapability(parameter);
    return root;
}

// Gives each test a manager with a root device, below which it hangs its own controllers, ports,
// arrays and drives. Add builds the tree, ListOf selects one device of it and reads back the names
// offered there.
class OperationRules : public OPLFixture {
protected:
    void SetUp() override
    {
        OPLFixture::SetUp();
        Manager().RegisterSupportedControllers(false);
        // Add falls back to the root for a null parent. A fatal failure in SetUp makes googletest
        // skip the test body, so no test goes on without a root.
        ASSERT_TRUE(Manager().GetRootDevice());
    }

    // Puts the device in two places: below its parent, for rules that walk the tree, and in the
    // manager under its id. ListOf and the selections in the tests name devices by id only. A null
    // parent means the root, which is how controllers are added.
    OperationDevicePtr Add(const Core::DevicePtr& parent, const char* type, const std::string& id)
    {
        OperationDevicePtr device(new OperationDevice(type, id));
        (parent ? parent : Manager().GetRootDevice())->AddChild(device);
        Manager().AddDevice(id, device);
        return device;
    }

    // Selects the device and collects the names in list order, because the expectations compare
    // order as well as content. The selection stays in force after the return, and the array test
    // builds its follow-up page on that.
    Ids ListOf(const std::string& id)
    {
        // A fatal ASSERT needs a function returning void, so a failed selection is only recorded
        // here and the list is read all the same.
        EXPECT_TRUE(VWDOPL::SelectDevice(id));
        Ids names;
        for (const VWDOPL::Operation& entry : VWDOPL::EnumerateOperations())
            names.push_back(entry.Name);
        return names;
    }
};

// The four controllers offer the same eight operations. What differs is the port choices, the
// controller parameter, the attributes and the drive, so each difference between the expected
// lists comes from the case data. Blink, the controller information, the single port mode and the
// caching array are offered every time and expected in none of the lists.
TEST_F(OperationRules, ControllerLists)
{
    struct Case {
        const char* id;
        std::initializer_list<const char*> portChoices; // of the first port's mode parameter
        // The argument name the choices are filed under. C:3 has two choices as C:1 does, but
        // under another name, and so gets no entry for all ports.
        const char* portParameter;
        // The only parameter below the controller's parameter operation. With
        // ATTR_NAME_RIGHT_PHYS_ENABLED alone the operation is not listed; with the scan delay of
        // C:2 it is.
        const char* controllerParameter;
        std::vector<std::pair<const char*, const char*>> attributes;
        const char* driveType; // of the one drive below; null for none
        Ids expected;
    };
    // In C:1 only the first port has two modes, the second has one, and that is enough for the
    // entry that sets all ports. Its array mode turns the offered HBA operation into the switch to
    // HBA. C:2 offers the same HBA operation but has no mode attribute, and its list holds neither
    // a switch nor the operation itself.
    const Case cases[] = {
        {"C:1",
         {"ATTR_VALUE_PORT_MODE_HBA", "ATTR_VALUE_PORT_MODE_RAID"},
         "ATTR_NAME_PORT_MODE",
         "ATTR_NAME_RIGHT_PHYS_ENABLED",
         {{"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_ORRINARRAY"}},
         "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED",
         {"OPERATION_WRITE_SET_ALL_PORTS_MODE", "OPERATION_READ_STORAGE_SYSTEM_INFO", "OPERATION_WRITE_ENABLE_HBA",
          "OPERATION_WRITE_CREATE_ARRAY", "OPERATION_WRITE_MANAGE_IDENTIFICATION_LEDS"}},
        // One choice per port, a real controller parameter, no mode known,
        // no drive to light.
        {"C:2",
         {"ATTR_VALUE_PORT_MODE_RAID"},
         "ATTR_NAME_PORT_MODE",
         "ATTR_NAME_SURFACE_SCAN_DELAY",
         {},
         nullptr,
         {"OPERATION_READ_STORAGE_SYSTEM_INFO", "OPERATION_WRITE_MANAGE_CONTROLLER_PARAMETERS",
          "OPERATION_WRITE_CREATE_ARRAY"}},
        // Choices of the interface are no modes; an HBA-type adapter in HBA
        // mode switches back to RAID; a spare can be lit.
        {"C:3",
         {"ATTR_VALUE_INTERFACE_SAS", "ATTR_VALUE_INTERFACE_SATA"},
         "ATTR_NAME_INTERFACE",
         "ATTR_NAME_RIGHT_PHYS_ENABLED",
         {{"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA"},
          {"ATTR_NAME_HBA_MODE_ENABLED", "ATTR_VALUE_HBA_MODE_ENABLED_TRUE"},
          {"ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_ORRIN_HBA"}},
         "ATTR_VALUE_DRIVE_TYPE_SPARE",
         {"OPERATION_READ_STORAGE_SYSTEM_INFO", "OPERATION_WRITE_ENABLE_RAID", "OPERATION_WRITE_CREATE_ARRAY",
          "OPERATION_WRITE_MANAGE_IDENTIFICATION_LEDS"}},
        // A mode outside the table keeps the operation itself.
        {"C:4",
         {},
         "ATTR_NAME_PORT_MODE",
         "ATTR_NAME_RIGHT_PHYS_ENABLED",
         {{"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_OTHER"}},
         "ATTR_VALUE_DRIVE_TYPE_HBA_MODE",
         {"OPERATION_READ_STORAGE_SYSTEM_INFO", "OPERATION_WRITE_SET_HBA_MODE", "OPERATION_WRITE_CREATE_ARRAY"}},
    };
    for (const Case& c : cases) {
        // The controllers of earlier cases stay in the manager while later ones are added, so each
        // case needs an id of its own.
        const OperationDevicePtr controller = Add(Core::DevicePtr(), "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", c.id);
        for (const auto& [name, value] : c.attributes)
            controller->Set(name, value);
        controller->Offer("OPERATION_READ_STORAGE_SYSTEM_INFO", Core::DeviceOperation::KindRead);
        controller->Offer("OPERATION_READ_CONTROLLER_INFO", Core::DeviceOperation::KindRead);
        controller->Offer("OPERATION_WRITE_SET_PORT_MODE");
        // The choice "a" is only a filler; the cases vary the parameter's name, not its value.
        controller->Offer("OPERATION_WRITE_MANAGE_CONTROLLER_PARAMETERS", Core::DeviceOperation::KindWrite,
                          ParameterTree(c.controllerParameter, {"a"}));
        controller->Offer("OPERATION_WRITE_SET_HBA_MODE");
        controller->Offer("OPERATION_WRITE_CREATE_ARRAY");
        controller->Offer("OPERATION_WRITE_DEVICE_BLINK");
        controller->Offer("OPERATION_WRITE_CREATE_CACHING_ARRAY");
        for (int port = 0; port < 2; ++port) {
            const OperationDevicePtr device =
                Add(controller, "ATTR_VALUE_TYPE_PORT", std::string(c.id) + ",P:" + std::to_string(port));
            // Only port 0 follows the case. Port 1 keeps a single RAID choice throughout, so it
            // never supplies a second mode by itself.
            device->Offer("OPERATION_WRITE_SET_PORT_MODE", Core::DeviceOperation::KindWrite,
                          port == 0 ? ParameterTree(c.portParameter, c.portChoices)
                                    : ParameterTree("ATTR_NAME_PORT_MODE", {"ATTR_VALUE_PORT_MODE_RAID"}));
        }
        // The drive decides the identification entry: unassigned in C:1 and spare in C:3 bring it,
        // the HBA-mode drive of C:4 does not, and C:2 has no drive at all.
        if (c.driveType != nullptr)
            Add(controller, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", std::string(c.id) + ",PD:0")
                ->Set("ATTR_NAME_DRIVE_TYPE", c.driveType);
        EXPECT_EQ(ListOf(c.id), c.expected) << c.id;
    }
}

// Four operations are offered and three entries come back: expansion is missing, and an enable
// entry appears for the acceleration operation. Once the array's mode says the accelerated path is
// on, the first entry becomes the disable one.
TEST_F(OperationRules, ArraysSwitchTheirAccelerationPath)
{
    const OperationDevicePtr controller = Add(Core::DevicePtr(), "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "C:1");
    const OperationDevicePtr array = Add(controller, "ATTR_VALUE_TYPE_ARRAY", "C:1,A:0");
    for (const char* name : {"OPERATION_WRITE_EXPAND_ARRAY", "OPERATION_WRITE_MANAGE_LOGICAL_DRIVE_ACCELERATION",
                             "OPERATION_WRITE_CREATE_LOGICAL_DRIVE", "OPERATION_WRITE_DEVICE_BLINK"})
        array->Offer(name);
    EXPECT_EQ(ListOf("C:1,A:0"), (Ids{"OPERATION_WRITE_ENABLE_QS_SSD_ORRIN_PATH",
                                      "OPERATION_WRITE_CREATE_LOGICAL_DRIVE", "OPERATION_WRITE_DEVICE_BLINK"}));
    array->Set("ATTR_NAME_ACCELERATION_MODE", "ATTR_VALUE_ACCELERATION_MODE_ACCELERATED_IO_PATH");
    EXPECT_EQ(ListOf("C:1,A:0")[0], "OPERATION_WRITE_DISABLE_QS_SSD_ORRIN_PATH");

    // After a create on the array: the follow-up, and no closing button
    // without logical drives below it.
    VWDOPL::SelectOperation("OPERATION_WRITE_CREATE_ARRAY");
    VWDOPL::OperationPage page = VWDOPL::MakeOperationPage("OPERATION_WRITE_CREATE_ARRAY");
    // The device is not passed in. It is the array that the last ListOf call left selected, which
    // is why ReturnDevice below is C:1,A:0.
    VWDOPL::AddCreateFollowUpButtons(page, "STR_CREATE_LOGICAL_DRIVE_SUCCESSFUL");
    // Fatal on purpose: the lines below index the first button, which must exist.
    ASSERT_EQ(page->Buttons.size(), 1u);
    EXPECT_EQ(page->Buttons[0].Operation, "OPERATION_WRITE_CREATE_LOGICAL_DRIVE");
    EXPECT_EQ(page->Buttons[0].Action, "Execute");
    EXPECT_EQ(page->ReturnDevice, "C:1,A:0");
}

// Both drives offer the same two operations. Selected alone, a drive lists the single erase;
// selected together, they list ERASE_DRIVES, a name neither of them offers, while blink keeps its
// name.
TEST_F(OperationRules, SeveralDrivesAreErasedTogether)
{
    const OperationDevicePtr controller = Add(Core::DevicePtr(), "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "C:1");
    Ids drives;
    for (int i = 0; i < 2; ++i) {
        const OperationDevicePtr drive =
            Add(controller, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "C:1,PD:" + std::to_string(i));
        drive->Set("ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED");
        drive->Offer("OPERATION_WRITE_ERASE_DRIVE");
        drive->Offer("OPERATION_WRITE_DEVICE_BLINK");
        drives.push_back("C:1,PD:" + std::to_string(i));
    }
    // One drive erases on its own page; two together. The controller offers
    // no array creation.
    EXPECT_EQ(ListOf(drives[0]), (Ids{"OPERATION_WRITE_ERASE_DRIVE", "OPERATION_WRITE_DEVICE_BLINK"}));
    // ListOf selects a single device, so the selection of both drives and the loop over the
    // entries are written out here.
    ASSERT_TRUE(VWDOPL::SelectDevices(drives));
    Ids names;
    for (const VWDOPL::Operation& entry : VWDOPL::EnumerateOperations())
        names.push_back(entry.Name);
    EXPECT_EQ(names, (Ids{"OPERATION_WRITE_ERASE_DRIVES", "OPERATION_WRITE_DEVICE_BLINK"}));

    // The combined erase page is opened on the controller for the drives:
    // the erase page is built, nothing runs.
    RecordingFactory handlers;
    VWDOPL::SelectOperation("OPERATION_WRITE_ERASE_DRIVES");
    const VWDOPL::OperationPage page = VWDOPL::ExecuteCombineOperation();
    ASSERT_EQ(handlers.calls.size(), 1u);
    EXPECT_EQ(handlers.calls[0].kind, "details");
    EXPECT_EQ(handlers.calls[0].operation, "OPERATION_WRITE_ERASE_DRIVES");
    // The operation now runs against the controller, not against the two selected drives.
    EXPECT_EQ(VWDOPL_PRIVATE::GetOPLState().operationDevices, Ids{"C:1"});
    // Compares addresses: the returned page has to be the very object kept as the current page,
    // not an equal copy.
    EXPECT_EQ(VWDOPL_PRIVATE::GetOPLState().currentPage.get(), page.get());
}

// The result is a sum with one part per kind found. The cases give 2 for data drives, 8 for
// transient ones, 4 for spares and 1 for drives with HBA mode pending, so a pending drive and a
// spare make 1 + 4 = 5. An HBA-mode drive adds nothing.
TEST_F(OperationRules, IdentifiableDriveKinds)
{
    using VWDOPL::GetIdentifiableDriveKinds;
    const auto drive = [](const char* type) { return MakeTestDevice(kDrive, {{"ATTR_NAME_DRIVE_TYPE", type}}); };
    struct ControllerCase {
        std::vector<const char*> driveTypes;
        // Applies to every drive of the case. The association with an array moves a data drive
        // from 2 to 8; it does not add to the 2.
        bool transient;
        unsigned int kinds;
    };
    const ControllerCase controllers[] = {
        {{}, false, 0},
        {{"ATTR_VALUE_DRIVE_TYPE_DATA"}, false, 2},
        {{"ATTR_VALUE_DRIVE_TYPE_DATA"}, true, 8},
        {{"ATTR_VALUE_DRIVE_TYPE_HBA_MODE_PENDING", "ATTR_VALUE_DRIVE_TYPE_SPARE"}, false, 5},
        {{"ATTR_VALUE_DRIVE_TYPE_HBA_MODE"}, false, 0},
    };
    for (const ControllerCase& c : controllers) {
        const TestDevice controller = MakeTestDevice("ATTR_VALUE_TYPE_ARRAY_CONTROLLER");
        for (const char* type : c.driveTypes) {
            const TestDevice member = drive(type);
            if (c.transient)
                Associate(member, "ASSOCIATION_TRANSIENT_DATA_DRIVE", {MakeTestDevice("ATTR_VALUE_TYPE_ARRAY")});
            controller->AddChild(member);
        }
        EXPECT_EQ(GetIdentifiableDriveKinds(controller), c.kinds) << c.driveTypes.size();
    }

    // An array counts by association: data drives beyond the transient ones.
    struct ArrayCase {
        std::size_t data, transient, spares;
        unsigned int kinds;
    };
    // With two data and one transient drive, one data drive is left over: 2 + 8 = 10. With two of
    // each none is left, so only 8 remains. Two data drives and a spare give 2 + 4 = 6.
    for (const ArrayCase& c :
         {ArrayCase{0, 0, 0, 0}, ArrayCase{2, 0, 1, 6}, ArrayCase{2, 1, 0, 10}, ArrayCase{2, 2, 0, 8}}) {
        const TestDevice array = MakeTestDevice("ATTR_VALUE_TYPE_ARRAY");
        // A count of zero adds no association at all, so those cases cover a missing one, not an
        // empty one. Each call makes new drives, so data and transient members are never the same
        // objects and only their numbers can be compared. Spares are built with the data type too:
        // the association's name makes them spares.
        const auto members = [&](const char* name, std::size_t count) {
            if (count == 0)
                return;
            Core::DeviceAssociationPtr association(new Core::DeviceAssociation(name));
            for (std::size_t i = 0; i < count; ++i)
                association->AddDevice(drive("ATTR_VALUE_DRIVE_TYPE_DATA"));
            array->AddAssociation(association);
        };
        members("ASSOCIATION_DATA_DRIVE", c.data);
        members("ASSOCIATION_TRANSIENT_DATA_DRIVE", c.transient);
        members("ASSOCIATION_SPARE_DRIVE", c.spares);
        EXPECT_EQ(GetIdentifiableDriveKinds(array), c.kinds) << c.data << c.transient << c.spares;
    }
    // A single drive has no members to count, and a null device is accepted; both give 0.
    EXPECT_EQ(GetIdentifiableDriveKinds(MakeTestDevice(kDrive)), 0u);
    EXPECT_EQ(GetIdentifiableDriveKinds(Core::DevicePtr()), 0u);
}

} // namespace
} // namespace WebUiTest
