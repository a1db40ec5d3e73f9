// The identification-LED operation against the simulated controllers'
// maintenance commands: which drives each device class chooses, how the
// interval and concatenation change what the controller keeps, and the
// availability rules of controllers in HBA or mixed mode.
#include "devicemodel/operations/settings/WriteDeviceBlink.h"
#include "devicemodel/core/DeviceAssociation.h"
#include "devicemodel/operations/tests/DeviceFixture.h"
#include "devicemodel/sysmod/CommandCacheControl.h"
#include "devicemodel/sysmod/StorageAdapterIterator.h"
#include "platform/sim/SimulatedMachine.h"
#include "platform/sim/tests/SimulatedMachineFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Operations::Test {
namespace {

using Drives = std::vector<std::uint16_t>;

// Each test gets its own simulated machine and a device tree holding its two controllers. Tests
// hang drives, arrays or logical drives below a controller, run the operation through Blink and
// then compare what the simulated controller kept, read back through Led. Index 0 of Led belongs
// to small_ and index 1 to large_, in the order in which the iterator lists them.
class DeviceBlink : public testing::Test {
protected:
    void SetUp() override
    {
        // The command cache outlives a single test, so it is emptied before the adapters are
        // listed and again in TearDown. Otherwise an answer kept from one test's machine could be
        // served to the next.
        Interface::SysMod::ResetCommandCacheForTests();
        ASSERT_TRUE(sim_.Opened());
        Interface::SysMod::StorageAdapterIterator adapters;
        // Has to be a fatal check: the lines below dereference the first and the second address
        // without testing for the end.
        ASSERT_EQ(adapters.arrayControllers.Size(), 2u);
        auto address = adapters.arrayControllers.Begin();
        small_ = Core::DevicePtr(new Schema::ArrayController(*address, 32, 128, "small"));
        large_ = Core::DevicePtr(new Schema::ArrayController(*++address, 64, 256, "large"));
        // A device finds itself (and its controller) only inside a tree.
        root_->AddChild(small_);
        root_->AddChild(large_);
    }
    void TearDown() override { Interface::SysMod::ResetCommandCacheForTests(); }

    // Stands in for discovery: the type and the number are set by hand as attributes, because
    // searches in the tree match on attributes and not on the C++ class. The number goes in twice,
    // as constructor argument and as decimal text, and the two must agree.
    Core::DevicePtr AddDrive(const Core::DevicePtr& parent, int number)
    {
        Core::DevicePtr drive(new Schema::PhysicalDrive("pd" + std::to_string(number), number, 0));
        drive->SetAttribute(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"));
        drive->SetAttribute(Core::NamedAttribute("ATTR_NAME_DEVICE_NUMBER", std::to_string(number)));
        parent->AddChild(drive);
        return drive;
    }

    // Builds an array whose member drives exist only as bits in its drive maps; no drive device is
    // created or looked up. The controller argument must really be a Schema::ArrayController,
    // since the result of each cast is dereferenced unchecked.
    Core::DevicePtr AddArray(const Core::DevicePtr& controller, Drives data, Drives spares)
    {
        PhysicalDriveMap dataMap(*dynamic_cast<Schema::ArrayController*>(controller.get()));
        // Copied while dataMap is still empty. Taken after the loop below, the copy would carry
        // the data drives into the spare map as well.
        PhysicalDriveMap spareMap = dataMap;
        for (std::uint16_t n : data)
            dataMap.SetDrive(n);
        for (std::uint16_t n : spares)
            spareMap.SetDrive(n);
        // An untouched map for the three drive sets that these tests leave empty.
        PhysicalDriveMap none(*dynamic_cast<Schema::ArrayController*>(controller.get()));
        Core::DevicePtr array(
            new Schema::Array(1, LogicalDriveMap(*dynamic_cast<Schema::ArrayController*>(controller.get())), dataMap,
                              none, spareMap, none, none, Schema::LogicalDriveAddressList(), 0, std::uint8_t{0}));
        array->SetAttribute(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"));
        controller->AddChild(array);
        return array;
    }

    // A nullptr leaves the argument out altogether, which is a case of its own and not the same as
    // passing "0" or kFalse. A new operation is made for each call, so arguments never carry over
    // from one call to the next.
    Core::OperationReturn Blink(const Core::DevicePtr& device, const char* interval, const char* concatenate)
    {
        Common::shared_ptr<Core::DeviceOperation> blink(new WriteDeviceBlink);
        if (interval != nullptr)
            blink->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_BLINK_INTERVAL",
                               Core::AttributeValue(interval));
        if (concatenate != nullptr)
            blink->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_CONCATENATE",
                               Core::AttributeValue(concatenate));
        return device->PerformOperation(blink);
    }

    // Takes a new snapshot on every call, so a value read after a command shows that command's
    // effect. The adapter at this index must have a controller.
    Sim::IdentifyLedState Led(std::size_t adapter)
    {
        return sim_.machine().Snapshot().adapters[adapter].controller->ledIdentify;
    }

    // Declared before the tree, so it is constructed first and destroyed last: the devices below
    // never outlive the machine they talk to.
    SimTest::MachineScope sim_{SimTest::DescriptionFile{"data/blink.json"}};
    Core::DevicePtr root_ = Schema::ModRoot::Create();
    Core::DevicePtr small_;
    Core::DevicePtr large_;
};

constexpr const char* kTrue = "ATTR_VALUE_CONCATENATE_TRUE";
constexpr const char* kFalse = "ATTR_VALUE_CONCATENATE_FALSE";

// The steps build on each other: each starts from the drives and the duration the previous one
// left in the controller, so they cannot be reordered or run singly.
TEST_F(DeviceBlink, ReplacesAddsAndStopsDrives)
{
    Core::DevicePtr drive2 = AddDrive(small_, 2);
    Core::DevicePtr drive5 = AddDrive(small_, 5);

    // Drive 5 alone for 30 s: the duration in tenths, one more.
    ASSERT_TRUE(Blink(drive5, "30", kFalse).IsSuccess());
    // 30 * 10 + 1 = 301.
    EXPECT_EQ(Led(0).durationSeconds, 301u);
    EXPECT_EQ(Led(0).drives, (Drives{5}));

    // Replacing drops drive 5; adding keeps drive 2.
    ASSERT_TRUE(Blink(drive2, "30", kFalse).IsSuccess());
    ASSERT_TRUE(Blink(drive5, "60", kTrue).IsSuccess());
    EXPECT_EQ(Led(0).drives, (Drives{2, 5}));
    // One duration covers the whole set: the later request's 60 s (60 * 10 + 1 = 601) now applies
    // to drive 2 too, although that drive was started with 30 s.
    EXPECT_EQ(Led(0).durationSeconds, 601u);

    // Interval 0 with concatenation stops only the chosen drive and keeps
    // the duration as read.
    ASSERT_TRUE(Blink(drive5, "0", kTrue).IsSuccess());
    EXPECT_EQ(Led(0).drives, (Drives{2}));
    EXPECT_EQ(Led(0).durationSeconds, 601u);

    // No arguments: replace, duration 1.
    ASSERT_TRUE(Blink(drive5, nullptr, nullptr).IsSuccess());
    EXPECT_EQ(Led(0).drives, (Drives{5}));
    // The same formula with a missing interval counted as 0: 0 * 10 + 1 = 1.
    EXPECT_EQ(Led(0).durationSeconds, 1u);

    // The controller clears the blink once its time has passed.
    sim_.clock().Advance(1000);
    ASSERT_TRUE(Blink(drive2, "0", kTrue).IsSuccess());
    EXPECT_EQ(Led(0).drives, Drives{});
}

// Runs one operation on four device classes in turn. Concatenation is left out throughout, so each
// call replaces the set and the expected drives are those of the last target alone.
TEST_F(DeviceBlink, ControllerArrayAndLogicalDriveChooseTheirDrives)
{
    AddDrive(small_, 2);
    AddDrive(small_, 5);
    ASSERT_TRUE(Blink(small_, "10", nullptr).IsSuccess());
    EXPECT_EQ(Led(0).drives, (Drives{2, 5}));
    // These firmware families light the controller's own LED as drive 0.
    small_->SetAttribute(
        Core::NamedAttribute("ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY", "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_SAS"));
    ASSERT_TRUE(Blink(small_, "10", nullptr).IsSuccess());
    EXPECT_EQ(Led(0).drives, (Drives{0, 2, 5}));

    // Drive 6 never gets a device in the tree, so it can appear in the result only through the
    // array's spare map. Drive 0 disappears again, because the controller's own LED belongs to a
    // blink of the controller and not to one of its arrays.
    Core::DevicePtr array = AddArray(small_, {2}, {6});
    ASSERT_TRUE(Blink(array, "10", nullptr).IsSuccess());
    EXPECT_EQ(Led(0).drives, (Drives{2, 6}));

    // Spares stand in for redundant logical drives only.
    struct Case {
        // nullptr builds a logical drive without any RAID attribute; the last case expects it to
        // be treated like a level without redundancy.
        const char* raid;
        Drives drives;
    };
    // The array keeps data drive 2 and spare 6 throughout and only the level changes. RAID 0 comes
    // right after a blink that lit both drives, so it also shows that the spare is dropped.
    for (const Case& c : {Case{"ATTR_VALUE_RAID_0", {2}}, Case{"ATTR_VALUE_RAID_1", {2, 6}}, Case{nullptr, {2}}}) {
        SCOPED_TRACE(c.raid != nullptr ? c.raid : "no RAID");
        Core::DevicePtr logical(new Schema::LogicalDrive(0, "ld"));
        if (c.raid != nullptr)
            logical->SetAttribute(Core::NamedAttribute("ATTR_NAME_RAID", c.raid));
        array->AddChild(logical);
        ASSERT_TRUE(Blink(logical, "10", nullptr).IsSuccess());
        EXPECT_EQ(Led(0).drives, c.drives);
        // Leaves the array without volumes again, so the next case's logical drive, which has the
        // same number 0, is the only one below it.
        array->RemoveChild(logical);
    }
}

// Checks the second controller, with a drive number above those the other tests use. The duration
// follows the same rule as on the small one: 5 * 10 + 1 = 51.
TEST_F(DeviceBlink, ExtendedFlagLayoutOfALargeController)
{
    Core::DevicePtr drive = AddDrive(large_, 200);
    ASSERT_TRUE(Blink(drive, "5", nullptr).IsSuccess());
    EXPECT_EQ(Led(1).drives, (Drives{200}));
    EXPECT_EQ(Led(1).durationSeconds, 51u);
}

// Command 0x17 is made to fail, and the log must then hold no 0x16. The request carries no
// concatenation, so the failure also shows that the present state is read first even when the
// drives are to be replaced.
TEST_F(DeviceBlink, FailedSenseWritesNothing)
{
    Core::DevicePtr drive = AddDrive(small_, 5);
    sim_.machine().Faults().Arm(Sim::FaultTarget::Bmic(0x17), Sim::Fault::DriverError(31, -1));
    EXPECT_FALSE(Blink(drive, "30", nullptr).IsSuccess());
    // Checking the failed result alone would not do: a write could have been sent before the
    // operation reported its failure.
    EXPECT_TRUE(sim_.machine().Log().Bmic(0x16).empty());
}

TEST_F(DeviceBlink, CapabilityIsTheSameForEveryClass)
{
    WriteDeviceBlink blink;
    Common::shared_ptr<Core::Capability> capability = blink.GetCapability(small_);
    std::vector<std::string> classes;
    // Flattens each entry to "name maximum", so that one comparison covers the number of
    // arguments, their order and their limits. An argument without a maximum leaves just the
    // trailing space, as in the second expected string.
    for (auto it = capability->SubCapabilitiesBegin(); it != capability->SubCapabilitiesEnd(); ++it)
        classes.push_back((*it)->GetValueFor("ATTR_NAME_ATTRIBUTE_NAME") + " " +
                          (*it)->GetValueFor("ATTR_NAME_MAXIMUM_VALUE"));
    EXPECT_EQ(classes, (std::vector<std::string>{"ATTR_NAME_BLINK_INTERVAL 86400", "ATTR_NAME_CONCATENATE "}));
}

// Availability on a controller and a drive below it, by controller and port
// state.
TEST(DeviceBlinkFilter, RefusesHbaModeAndHbaPorts)
{
    // A nullptr in mode or pending leaves that attribute off the controller, and mixed set to
    // false does the same for the mixed mode attribute. The two comments are expected separately
    // because a controller and its drive can get different answers.
    struct Case {
        const char* name;
        const char* mode;
        const char* pending;
        bool mixed;
        const char* portMode; // nullptr: no port
        bool drivePortLinked;
        const char* controllerComment; // empty: available
        const char* driveComment;
    };
    // The HBA mode case sets the pending mode as well and expects the message for the current
    // mode, so that one takes precedence. With mixed mode and no port at all the refusal is the
    // same as for HBA ports only. The unlinked drive is the one case where the answers differ: the
    // controller has a usable port, but the drive cannot be traced to it.
    const std::vector<Case> cases = {
        {"plain controller", nullptr, nullptr, false, nullptr, false, "", ""},
        {"HBA mode", "ATTR_VALUE_CONTROLLER_MODE_HBA", "ATTR_VALUE_PENDING_CONTROLLER_MODE_HBA", false, nullptr, false,
         "Cannot blink LEDs in HBA mode", "Cannot blink LEDs in HBA mode"},
        {"HBA mode pending", nullptr, "ATTR_VALUE_PENDING_CONTROLLER_MODE_HBA", false, nullptr, false,
         "Cannot blink LEDs if the controller is scheduled to be in HBA mode after the next reboot",
         "Cannot blink LEDs if the controller is scheduled to be in HBA mode after the next reboot"},
        {"mixed, no port", nullptr, nullptr, true, nullptr, false, "Cannot blink LEDs if all ports are in HBA mode",
         "Cannot blink LEDs if all ports are in HBA mode"},
        {"mixed, HBA port", nullptr, nullptr, true, "ATTR_VALUE_PORT_MODE_HBA", true,
         "Cannot blink LEDs if all ports are in HBA mode", "Cannot blink LEDs if all ports are in HBA mode"},
        {"mixed, mixed port, drive unlinked", nullptr, nullptr, true, "ATTR_VALUE_PORT_MODE_MIXED", false, "",
         "Cannot determine mode for associated port."},
        {"mixed, mixed port, drive linked", nullptr, nullptr, true, "ATTR_VALUE_PORT_MODE_MIXED", true, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new tree for each case, so no attribute, port or link of an earlier case can influence
        // the next.
        Core::DevicePtr root = Schema::ModRoot::Create();
        Core::DevicePtr controller(new Schema::ArrayController("ctl", 32, 128, "K"));
        controller->SetAttribute(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"));
        root->AddChild(controller);
        if (c.mode != nullptr)
            controller->SetAttribute(Core::NamedAttribute("ATTR_NAME_CONTROLLER_MODE", c.mode));
        if (c.pending != nullptr)
            controller->SetAttribute(Core::NamedAttribute("ATTR_NAME_PENDING_CONTROLLER_MODE", c.pending));
        if (c.mixed)
            controller->SetAttribute(
                Core::NamedAttribute("ATTR_NAME_HBA_MIXED_MODE_SUPPORTED", "ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE"));
        Core::DevicePtr drive(new Schema::PhysicalDrive("pd", 5, 0));
        drive->SetAttribute(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"));
        controller->AddChild(drive);
        if (c.portMode != nullptr) {
            Core::DevicePtr port(new Schema::Port(1));
            port->SetAttribute(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PORT"));
            port->SetAttribute(Core::NamedAttribute("ATTR_NAME_PORT_MODE", c.portMode));
            controller->AddChild(port);
            if (c.drivePortLinked) {
                // The link runs from the drive to the port: the association holds the port and is
                // attached to the drive. Being children of the same controller does not connect
                // the two, which is what the unlinked case relies on.
                Core::DeviceAssociationPtr link(new Core::DeviceAssociation("ASSOCIATION_PORT_DEVICE"));
                link->AddDevice(port);
                drive->AddAssociation(link);
            }
        }
        WriteDeviceBlinkFilter filter;
        // Compares the wording and not merely the availability, so a refusal for the wrong reason
        // fails too.
        EXPECT_EQ(filter.ApplyImpl(controller).GetValueFor("ATTR_NAME_UNAVAILABLE_REASON_COMMENT"),
                  c.controllerComment);
        EXPECT_EQ(filter.ApplyImpl(drive).GetValueFor("ATTR_NAME_UNAVAILABLE_REASON_COMMENT"), c.driveComment);
    }
}

} // namespace
} // namespace Operations::Test
