// What particular device classes add to the common framework: dispatch into
// their visitors, constructor attributes, controller flags and child order,
// array maps, enclosure-processor tests and address readers.
#include "devicemodel/core/DeviceOperation.h"
#include "devicemodel/schema/DeviceAddressFields.h"
#include "devicemodel/schema/Visitors.h"
#include "devicemodel/schema/tests/SchemaTree.h"

#include <gtest/gtest.h>

#include <vector>

namespace SchemaTest {
namespace {

using Core::DevicePtr;

class ArrayOnlyOperation : public Core::DeviceOperation, public Schema::VisitorArray {
public:
    ArrayOnlyOperation() : Core::DeviceOperation(0) {}
    std::string GetOperationName() const override { return "OPERATION_TEST_ARRAY"; }
    int GetOperationKind() const override { return KindRead; }
    Core::OperationReturn visit(Schema::Array&) override { return Core::OperationReturn("ATTR_VALUE_STATUS_SUCCESS"); }
};

class DriveOperation : public Core::DeviceOperation, public Schema::VisitorPhysicalDrive {
public:
    DriveOperation() : Core::DeviceOperation(0) {}
    std::string GetOperationName() const override { return "OPERATION_TEST_DRIVE"; }
    int GetOperationKind() const override { return KindRead; }
    Core::OperationReturn visit(Schema::PhysicalDrive& drive) override
    {
        Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
        result.SetAttribute(Core::NamedAttribute("ATTR_NAME_DEVICE_NUMBER", drive.GetValueFor("ATTR_NAME_DEVICE_NUMBER")));
        return result;
    }
};

std::string Status(Core::VisitorDevice& operation, const DevicePtr& device)
{
    return operation.visit(*device).GetValueFor("ATTR_NAME_STATUS");
}

TEST(DispatchTest, OperationsReachOnlyTheClassesTheyServe)
{
    SchemaTree tree;
    ArrayOnlyOperation arrayOperation;
    DriveOperation driveOperation;
    EXPECT_EQ(Status(arrayOperation, tree.array), "ATTR_VALUE_STATUS_SUCCESS");
    EXPECT_EQ(Status(arrayOperation, tree.drive), "ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE");
    EXPECT_EQ(Status(driveOperation, tree.drive), "ATTR_VALUE_STATUS_SUCCESS");
    // A 4KN drive is served as a physical drive.
    EXPECT_EQ(Status(driveOperation, tree.drive4kn), "ATTR_VALUE_STATUS_SUCCESS");
    EXPECT_EQ(Status(driveOperation, tree.logical), "ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE");
}

TEST(DispatchTest, CloneOfA4KNDriveIsAPhysicalDriveThatKeepsItsMarks)
{
    SchemaTree tree;
    DevicePtr clone = tree.drive4kn->Clone();
    EXPECT_EQ(dynamic_cast<Schema::PhysicalDrive4KN*>(clone.get()), nullptr);
    EXPECT_TRUE(As<Schema::PhysicalDrive>(clone).Is4KN());
    EXPECT_EQ(clone->GetValueFor("ATTR_NAME_TYPE"), "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN");
    EXPECT_FALSE(clone->HasParent());
    EXPECT_EQ(clone->GetUniqueId(), ",PD:6") << "no controller above a clone";
}

TEST(ConstructorTest, PublishedAttributes)
{
    const std::pair<int, const char*> driveTypes[] = {
        {0, "ATTR_VALUE_DRIVE_TYPE_DATA"},   {5, "ATTR_VALUE_DRIVE_TYPE_DATA"},
        {1, "ATTR_VALUE_DRIVE_TYPE_SPARE"},  {6, "ATTR_VALUE_DRIVE_TYPE_SPARE"},
        {2, "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED"}, {3, "ATTR_VALUE_DRIVE_TYPE_HBA_MODE"},
        {4, "ATTR_VALUE_DRIVE_TYPE_HBA_MODE_PENDING"}, {7, "ATTR_VALUE_DRIVE_TYPE_4KN"},
    };
    for (const auto& [code, text] : driveTypes) {
        Schema::PhysicalDrive drive("a", 0, code);
        EXPECT_EQ(drive.GetValueFor("ATTR_NAME_DRIVE_TYPE"), text) << code;
        EXPECT_EQ(drive.GetDriveTypeCode(), code);
    }
    EXPECT_FALSE(Schema::PhysicalDrive("a", 0, 8).HasAttribute("ATTR_NAME_DRIVE_TYPE"));
    EXPECT_FALSE(Schema::PhysicalDrive("a", 0, -1).HasAttribute("ATTR_NAME_DRIVE_TYPE"));

    Schema::TapeDrive tape("a", 70000);
    EXPECT_EQ(tape.GetDeviceNumber(), 4464);
    EXPECT_EQ(tape.GetValueFor("ATTR_NAME_DEVICE_NUMBER"), "4464");

    Schema::StorageEnclosure enclosure(300, "SN 1", "ID", 0);
    EXPECT_EQ(enclosure.GetValueFor("ATTR_NAME_BOX"), "44");
    EXPECT_EQ(enclosure.GetValueFor("ATTR_NAME_SERIAL_NUMBER"), "SN 1");

    Schema::DiskExtent extent(4, 0, 2048, "");
    EXPECT_EQ(extent.GetValueFor("ATTR_NAME_DISK_EXTENT_MOUNT_POINT"), "Offline");
    EXPECT_EQ(extent.GetValueFor("ATTR_NAME_DISK_EXTENT_OFFSET"), "0");
    EXPECT_EQ(extent.GetValueFor("ATTR_NAME_DISK_EXTENT_SIZE"), "2048");

    // The phy number is held as a number, read as text.
    Schema::Phy phy(12);
    EXPECT_NE(phy.GetAttribute("ATTR_NAME_PHY_NUMBER").Held<unsigned short>(), nullptr);
    EXPECT_EQ(phy.GetValueFor("ATTR_NAME_PHY_NUMBER"), "12");

    Schema::ExternalArrayController external(Address("n", "12", "CISS:0C"));
    EXPECT_EQ(external.GetValueFor("ATTR_NAME_DEVICE_NUMBER"), "12");
    Schema::SEP processor(Address("n", "", "CISS:0C"));
    EXPECT_EQ(processor.GetValueFor("ATTR_NAME_DEVICE_NUMBER"), "0") << "an empty number field reads as 0";
}

TEST(ArrayControllerTest, FlagsFromIdentifyController)
{
    Schema::ArrayController controller("a", 32, 128, "K");
    EXPECT_TRUE(controller.IsRaid5Allowed());
    EXPECT_FALSE(controller.IsKtwRaidSupported());

    Schema::IdentifyControllerBuffer identify = Schema::IdentifyControllerBuffer::Make();
    identify.Bytes()[184] = 0x01; // RAID 5 not allowed
    identify.Bytes()[123] = 0x02; // triple-mirror levels
    identify.Bytes()[145] = 0x50; // extended drive maps, mirror pair info
    controller.UpdateFromIdentify(identify);
    EXPECT_FALSE(controller.IsRaid5Allowed());
    EXPECT_TRUE(controller.IsKtwRaidSupported());
    EXPECT_TRUE(controller.IsExtendedDriveMapSupported());
    EXPECT_TRUE(controller.IsMirrorPairInfoSupported());
    EXPECT_FALSE(controller.GetMoreControllerFlagsBit7());
    EXPECT_FALSE(controller.GetMoreControllerFlagsBit5());

    identify.Bytes()[184] = 0x00;
    identify.Bytes()[145] = 0xA0; // large volumes, newer layout
    controller.UpdateFromIdentify(identify);
    EXPECT_TRUE(controller.IsRaid5Allowed());
    EXPECT_FALSE(controller.IsExtendedDriveMapSupported());
    EXPECT_TRUE(controller.GetMoreControllerFlagsBit7());
    EXPECT_TRUE(controller.GetMoreControllerFlagsBit5());

    // A short answer reads as zeros, and nothing beyond it is touched.
    controller.UpdateFromIdentify(Schema::IdentifyControllerBuffer());
    EXPECT_TRUE(controller.IsRaid5Allowed());
    EXPECT_FALSE(controller.GetMoreControllerFlagsBit7());
}

TEST(ArrayControllerTest, ArraysStayBehindTheOtherChildren)
{
    SchemaTree tree;
    DevicePtr controller = Make<Schema::ArrayController>("c", 32, 128, "C");
    tree.root->AddChild(controller);
    DevicePtr driveA = Make<Schema::PhysicalDrive>("a", 1, 0);
    DevicePtr array0 = MakeArray(0, {1});
    DevicePtr driveB = Make<Schema::PhysicalDrive>("b", 2, 0);
    DevicePtr array1 = MakeArray(1, {2});
    for (const DevicePtr& child : {driveA, array0, driveB, array1})
        controller->AddChild(child);

    std::vector<Core::Device*> order;
    for (auto it = controller->ChildrenBegin(); it != controller->ChildrenEnd(); ++it)
        order.push_back(it->get());
    EXPECT_EQ(order, (std::vector<Core::Device*>{driveA.get(), driveB.get(), array0.get(), array1.get()}));
}

TEST(ArrayControllerTest, StateAndCloneKeepTheChannel)
{
    Schema::ArrayController controller("addr", 64, 256, "K");
    controller.SetExpansionMemorySize(0);
    EXPECT_FALSE(controller.HasExpansionMemorySize());
    controller.SetExpansionMemorySize(4096);
    controller.SetExpansionMemoryFlag(true);
    controller.SetTransferSize(0x11, 1024);
    controller.PublishNotOkState("ATTR_VALUE_CONTROLLER_STATE_LOCKED_UP");
    EXPECT_EQ(controller.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_NOT_OK");

    DevicePtr clone = controller.Clone();
    auto& copy = As<Schema::ArrayController>(clone);
    EXPECT_EQ(copy.GetKey(), "K");
    EXPECT_EQ(copy.GetBmicAddress(), "addr");
    EXPECT_EQ(copy.GetScsiAddress(), "addr");
    EXPECT_EQ(copy.GetMaxLogicalDevices(), 64);
    EXPECT_EQ(copy.GetMaxPhysicalDevices(), 256);
    EXPECT_EQ(copy.GetTransferSize(0x11), 1024u);
    EXPECT_EQ(copy.GetExpansionMemorySize(), 4096u);
    EXPECT_TRUE(copy.HasExpansionMemory());
    EXPECT_EQ(copy.GetValueFor("ATTR_NAME_CONTROLLER_STATE"), "ATTR_VALUE_CONTROLLER_STATE_LOCKED_UP");
}

TEST(ArrayTest, IdentityFollowsTheDrives)
{
    struct Case {
        const char* what;
        DevicePtr existing;
        DevicePtr found;
        bool same;
    };
    PhysicalDriveMap none = PhysicalMap(128, {});
    auto wide = [&none](std::initializer_list<unsigned> drives) {
        return Make<Schema::Array>(std::uint16_t{1}, LogicalMap({0}), PhysicalMap(256, drives), none, none, none,
                                   none, Schema::LogicalDriveAddressList(), 0, std::uint8_t{0});
    };
    const Case cases[] = {
        {"same data drives, other logical drives", MakeArray(1, {1, 2}, {0}), MakeArray(4, {1, 2}, {0, 1}), true},
        {"one data drive kept", MakeArray(1, {1, 2}), MakeArray(1, {2, 3}), true},
        {"every data drive replaced", MakeArray(1, {1, 2}), MakeArray(1, {3, 4}), false},
        {"no logical drives, disjoint drives", MakeArray(1, {1}, {}), MakeArray(2, {2}, {}), false},
        {"logical drives changed and data drives changed", MakeArray(1, {1, 2}, {0}), MakeArray(1, {2, 3}, {1}), false},
        // Drives beyond the shorter map are in one map only.
        {"longer map with a drive the other cannot hold", MakeArray(1, {3}), wide({200}), false},
        {"longer map sharing a drive", MakeArray(1, {3}), wide({3, 200}), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.found->IsSameDevice(c.existing), c.same) << c.what;
}

TEST(ArrayTest, MapsModesAndPendingDelete)
{
    PhysicalDriveMap none = PhysicalMap(128, {});
    Schema::Array roaming(2, LogicalMap({}), none, none, none, none, none, {}, 1, 0);
    EXPECT_EQ(roaming.GetValueFor("ATTR_NAME_SPARE_REBUILD_MODE"), "ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING");
    Schema::Array other(2, LogicalMap({}), none, none, none, none, none, {}, 2, 0);
    EXPECT_FALSE(other.HasAttribute("ATTR_NAME_SPARE_REBUILD_MODE"));
    EXPECT_EQ(other.GetSpareRebuildMode(), 2);

    other.AddLogicalDrive(31);
    other.AddLogicalDrive(40); // beyond the 32 bits of the map
    EXPECT_EQ(other.GetLogicalDriveMap().CountDrives(), 1u);
    other.RemoveLogicalDrive(31);
    EXPECT_EQ(other.GetLogicalDriveMap().CountDrives(), 0u);

    other.SetSpareDriveMap(PhysicalMap(256, {200}));
    EXPECT_TRUE(other.GetSpareDriveMap().IsSet(200));
    EXPECT_EQ(other.GetSpareDriveMap().GetLength(), 32u);

    other.SetPendingDelete(true);
    DevicePtr clone = other.Clone();
    EXPECT_TRUE(As<Schema::Array>(clone).IsPendingDelete());
}

TEST(IdentifierTest, PrefixesFollowTheTree)
{
    SchemaTree tree;
    // A logical drive moved to another array of its controller keeps its
    // identifier; its mirror group follows the logical drive.
    DevicePtr otherArray = MakeArray(2, {7});
    tree.controller->AddChild(otherArray);
    tree.array->RemoveChild(tree.logical);
    otherArray->AddChild(tree.logical);
    DevicePtr group = Make<Schema::MirrorGroup>(std::uint8_t{3}, Schema::DriveNumberList());
    tree.logical->AddChild(group);
    EXPECT_EQ(tree.logical->GetUniqueId(), "AC:K,LD:0");
    EXPECT_EQ(group->GetUniqueId(), "AC:K,LD:0,MG:3");

    // A port knows no identifier before it has a parent.
    EXPECT_EQ(Make<Schema::Port>(3)->GetUniqueId(), "xxx");
    // Top-level identifiers ignore the parent.
    EXPECT_EQ(tree.nonArrayDrive->GetUniqueId(), "NONOAPD:S123");
    DevicePtr moved = MakeNonArrayDrive("a", "S123");
    tree.enclosure->AddChild(moved);
    EXPECT_EQ(moved->GetUniqueId(), "NONOAPD:S123");
}

TEST(SEPTest, TypeTextsAndFeatureTests)
{
    const std::pair<int, const char*> types[] = {
        {0, "ATTR_VALUE_SEP_TYPE_SIMPLE"},        {1, "ATTR_VALUE_SEP_TYPE_DIRECT_SGPIO"},
        {2, "ATTR_VALUE_SEP_TYPE_SGPIO_OVER_SMP"}, {3, "ATTR_VALUE_SEP_TYPE_SSP"},
        {4, "ATTR_VALUE_SEP_TYPE_DIRECT_I2C"},    {9, "ATTR_VALUE_SEP_TYPE_SIMPLE"},
    };
    for (const auto& [code, text] : types)
        EXPECT_EQ(Schema::GetSEPTypeValue(static_cast<std::uint8_t>(code)), text);

    struct Case {
        const char* product;
        const char* revision;
        bool zoning;
        bool configurationMode;
    };
    const Case cases[] = {
        {"SXB24 ENCL G2   ", "3.1", true, false},
        {"SXB24 ENCL G2   ", "3.09", false, false},
        {"SXB24 ENCL G2", "3.5", false, false}, // without its padding
        {"SXB12 ENCL      ", "2", false, true},
        {"SXB48 ENCL      ", "1.99", false, false},
        {"SXB48 ENCL      ", "v2", false, false}, // unreadable revision reads as 0
        {nullptr, "9", false, false},
    };
    for (const Case& c : cases) {
        Schema::SEP processor("addr");
        if (c.product != nullptr)
            processor.SetAttribute(Core::NamedAttribute("ATTR_NAME_PRODUCT_ID", c.product));
        processor.SetAttribute(Core::NamedAttribute("ATTR_NAME_FIRMWARE_REVISION", c.revision));
        EXPECT_EQ(processor.IsZoningSupported(), c.zoning) << (c.product ? c.product : "-") << " " << c.revision;
        EXPECT_EQ(processor.IsConfigurationModeSupported(), c.configurationMode)
            << (c.product ? c.product : "-") << " " << c.revision;
    }
}

TEST(DeviceAddressTest, FieldsOfTheAddressText)
{
    EXPECT_EQ(Schema::GetDeviceNumberFromAddress(Address("n", " 12x", "t")), 12);
    EXPECT_EQ(Schema::GetDeviceNumberFromAddress(Address("n", "", "t")), 0);
    EXPECT_EQ(Schema::GetDeviceNumberFromAddress("only one field"), 0);

    EXPECT_TRUE(Schema::IsSameDeviceAddress(Address("n", "1", "t", "a"), Address("n", "2", "t", "b")));
    EXPECT_FALSE(Schema::IsSameDeviceAddress(Address("n", "1", "t"), Address("n", "1", "u")));
    EXPECT_FALSE(Schema::IsSameDeviceAddress(Address("n", "1", "t"), Address("m", "1", "t")));

    Schema::Expander expander(Address("n", "7", "t"));
    EXPECT_EQ(Schema::GetScsiDeviceNumber(expander), 7);
    Schema::Port port(1);
    EXPECT_EQ(Schema::GetScsiDeviceNumber(port), 0);
}

} // namespace
} // namespace SchemaTest
