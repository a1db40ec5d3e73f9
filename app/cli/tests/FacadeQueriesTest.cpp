// The facade's device queries on a hand-made controller: types, owners,
// ports, interfaces, offered values and the devices that belong to a device.
#include "app/cli/facade/CMFacade.h"
#include "app/cli/facade/DeviceQueries.h"
#include "app/cli/tests/FacadeTestTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace VWDCML_PRIVATE {
namespace {

using FacadeTest::Associate;
using FacadeTest::Make;
using FacadeTest::Node;

// List order is kept, so comparing the result also checks the sorting.
std::vector<std::string> Ids(const Core::DeviceList& devices)
{
    std::vector<std::string> ids;
    for (const Core::DevicePtr& device : devices)
        ids.push_back(device->GetValueFor("ATTR_NAME_UNIQUE_ID"));
    return ids;
}

class FacadeQueries : public FacadeTest::TreeTest {
protected:
    void SetUp() override
    {
        TreeTest::SetUp();
        controller_ = AddController("C");
        array_ = Add(controller_, "ATTR_VALUE_TYPE_ARRAY", {{"ATTR_NAME_UNIQUE_ID", "A"}});
        // The logical drive hangs below the array in the tree. Physical drives hang below the
        // controller and are tied to the array by associations alone.
        logical_ = Add(array_, "ATTR_VALUE_TYPE_LOGICAL_DRIVE", {{"ATTR_NAME_UNIQUE_ID", "LD1"}});
        // D1 sits on the later port 2I, so that sorting by ID and sorting by location give
        // different results.
        data1_ = Drive("D1", "2I", "1", "1", "ATTR_VALUE_INTERFACE_SAS");
        data2_ = Drive("D2", "1I", "1", "2", "ATTR_VALUE_INTERFACE_SAS");
        // Bay 10 would come before bay 2 if bays were compared as text.
        spare_ = Drive("S", "1I", "1", "10", "ATTR_VALUE_INTERFACE_SATA");
        unassigned_ = Drive("U", "1E", "1", "1", "");
        tape_ = Add(controller_, "ATTR_VALUE_TYPE_TAPE_DRIVE", {{"ATTR_NAME_UNIQUE_ID", "T"}});
        port_ = Add(controller_, "ATTR_VALUE_TYPE_PORT", {{"ATTR_NAME_UNIQUE_ID", "P"}, {"ATTR_NAME_PORT", "1I"}});
        Associate(array_, "ASSOCIATION_DATA_DRIVE", {data1_, data2_});
        Associate(array_, "ASSOCIATION_SPARE_DRIVE", {spare_});
        Associate(array_, "ASSOCIATION_PORT_DEVICE", {port_});
        // The links are made in both directions: the array needs them to list its drives, and each
        // drive needs them to find its array.
        Associate(data1_, "ASSOCIATION_DATA_DRIVE", {array_});
        Associate(data2_, "ASSOCIATION_DATA_DRIVE", {array_});
        Associate(spare_, "ASSOCIATION_SPARE_DRIVE", {array_});
        // This drive gets no link to an array, which makes it the case without an owner.
        Associate(controller_, "ASSOCIATION_UNASSIGNED_PHYSICAL_DRIVE", {unassigned_});
    }

    Node Drive(const char* id, const char* port, const char* box, const char* bay, const char* interfaceValue)
    {
        Node drive = Add(
            controller_, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE",
            {{"ATTR_NAME_UNIQUE_ID", id}, {"ATTR_NAME_PORT", port}, {"ATTR_NAME_BOX", box}, {"ATTR_NAME_BAY", bay}});
        // With an empty argument the attribute is left unset, which gives a drive without an
        // interface.
        if (*interfaceValue != '\0')
            drive->Set("ATTR_NAME_INTERFACE", interfaceValue);
        return drive;
    }

    Node controller_, array_, logical_, data1_, data2_, spare_, unassigned_, tape_, port_;
};

TEST_F(FacadeQueries, TypesOwnersAndPorts)
{
    const Node untyped = Add(controller_, nullptr, {});
    EXPECT_TRUE(CMFacade::IsDeviceOfType(array_, "ATTR_VALUE_TYPE_ARRAY"));
    EXPECT_FALSE(CMFacade::IsDeviceOfType(untyped, ""));
    EXPECT_FALSE(CMFacade::IsDeviceOfType(untyped, "ATTR_VALUE_TYPE_ARRAY"));

    // The members reach the array in different ways: the drives through their associations, the
    // logical drive through its parent, and the array is its own owner.
    for (const Node& member : {data1_, spare_, logical_, array_})
        EXPECT_EQ(GetOwningArray(member), array_) << member->GetValueFor("ATTR_NAME_UNIQUE_ID");
    // Without an owning array the device itself comes back, not null, so callers must not take the
    // result for an array unchecked.
    EXPECT_EQ(GetOwningArray(unassigned_), unassigned_);
    EXPECT_EQ(GetOwningArray(controller_), controller_);

    EXPECT_EQ(GetPortDevice(array_), port_);
    // The same fallback holds here: a device without an associated port device is returned itself.
    EXPECT_EQ(GetPortDevice(data1_), data1_);
    // The search climbs two levels, from logical drive to array to controller. It also accepts the
    // device it starts from.
    EXPECT_EQ(FindNamedControllerAncestor(logical_), controller_);
    EXPECT_EQ(FindNamedControllerAncestor(controller_), controller_);

    // Text without an asterisk comes back whole, and an asterisk in front leaves nothing.
    EXPECT_EQ(TextBeforeAsterisk("3*"), "3");
    EXPECT_EQ(TextBeforeAsterisk("3"), "3");
    EXPECT_EQ(TextBeforeAsterisk("*"), "");

    EXPECT_TRUE(CMFacade::HaveSameInterface(data1_, data2_));
    EXPECT_FALSE(CMFacade::HaveSameInterface(data1_, spare_));
    // Two drives without an interface do not share one.
    EXPECT_FALSE(CMFacade::HaveSameInterface(unassigned_, Make("ATTR_VALUE_TYPE_PHYSICAL_DRIVE")));
    EXPECT_TRUE(CMFacade::FindDriveWithPort(controller_));

    logical_->Set("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK");
    logical_->Set("ATTR_NAME_SERIAL_NUMBER", "  SN1  ");
    // Known values are shown by their display text, other text has its outer blanks removed, and
    // an attribute that is not set gives an empty text.
    EXPECT_EQ(GetAttributeDisplayText(logical_, "ATTR_NAME_STATUS"), "OK");
    EXPECT_EQ(GetAttributeDisplayText(logical_, "ATTR_NAME_SERIAL_NUMBER"), "SN1");
    EXPECT_EQ(GetAttributeDisplayText(logical_, "ATTR_NAME_RAID"), "");
}

TEST_F(FacadeQueries, RelatedDevicesInLocationOrder)
{
    // This pins the size of the rule table, so adding or removing a relation rule means updating
    // the number here.
    EXPECT_EQ(RelationRuleCount(), 7u);
    // Data and spare drives by location: 1I before 2I, bay 2 before bay 10.
    EXPECT_EQ(Ids(GetRelatedDevices(array_, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE")),
              (std::vector<std::string>{"D2", "S", "D1"}));
    // The tape drive hangs below the controller, so the array must not list it.
    EXPECT_TRUE(GetRelatedDevices(array_, "ATTR_VALUE_TYPE_TAPE_DRIVE").IsEmpty());
    // A controller: its unassigned drives through the association, its other
    // children, every tape drive below it; drives among its children are not
    // listed again.
    const std::vector<std::string> all = Ids(GetRelatedDevices(controller_, ""));
    EXPECT_EQ(all.size(), 4u);
    // The tape drive is both a child of the controller and a tape drive below it, so a count of
    // one shows that it is not listed twice. The order is left unchecked here.
    for (const char* id : {"U", "A", "P", "T"})
        EXPECT_EQ(std::count(all.begin(), all.end(), id), 1) << id;
    EXPECT_EQ(Ids(GetRelatedDevices(controller_, "ATTR_VALUE_TYPE_TAPE_DRIVE")), (std::vector<std::string>{"T"}));
}

TEST_F(FacadeQueries, OperationsOfferValuesByName)
{
    controller_->Offer("OPERATION_WRITE_SET_ENCRYPTION_DRIVE_OPTIONS", "ATTR_NAME_VOLATILE_KEY\n"
                                                                       "  ATTR_VALUE_VOLATILE_KEY_TRUE\n"
                                                                       "  ATTR_VALUE_VOLATILE_KEY_FALSE current\n");
    const Core::DeviceOperationPtr operation =
        controller_->GetOperation("OPERATION_WRITE_SET_ENCRYPTION_DRIVE_OPTIONS");
    EXPECT_TRUE(CMFacade::OperationAllowsValue(controller_, operation, "ATTR_NAME_VOLATILE_KEY",
                                               "ATTR_VALUE_VOLATILE_KEY_TRUE"));
    // Only full value names match. A typed word such as "on" is not translated by this check.
    EXPECT_FALSE(CMFacade::OperationAllowsValue(controller_, operation, "ATTR_NAME_VOLATILE_KEY", "on"));
    // A parameter that the operation does not have allows no value.
    EXPECT_FALSE(CMFacade::OperationAllowsValue(controller_, operation, "ATTR_NAME_RAID", "ATTR_VALUE_RAID_5"));

    controller_->Offer("OPERATION_WRITE_MANAGE_CONTROLLER_PARAMETERS", "ATTR_NAME_ELEVATOR_SORT\n"
                                                                       "  ATTR_VALUE_ELEVATOR_SORT_ENABLED current\n"
                                                                       "  ATTR_VALUE_ELEVATOR_SORT_DISABLED\n");
    const Core::DeviceOperationPtr settings = controller_->GetOperation("OPERATION_WRITE_MANAGE_CONTROLLER_PARAMETERS");
    // The options appear in the order of the capability, as the words a user types, with the
    // current one marked.
    EXPECT_EQ(CMFacade::GetAvailableOptionsText(controller_, settings, "ATTR_NAME_ELEVATOR_SORT"),
              "\nAvailable options are:\n   enable (current value)\n   disable\n");
    EXPECT_EQ(CMFacade::GetAvailableOptionsText(controller_, settings, "ATTR_NAME_RAID"),
              "\n   There are no options currently available.\n");
    // This goes back to the first operation, whose only parameter is the volatile key, so
    // FindFirst gives that parameter.
    const Common::shared_ptr<Core::Capability> parameter =
        Core::CapabilityFinder(operation->GetCapability(controller_)).FindFirst();
    EXPECT_TRUE(
        CMFacade::CapabilityHasInstanceWith(parameter, "ATTR_NAME_VOLATILE_KEY", "ATTR_VALUE_VOLATILE_KEY_FALSE"));
    // As with OperationAllowsValue, the value must be the full name; the short word "off" is not
    // found.
    EXPECT_FALSE(CMFacade::CapabilityHasInstanceWith(parameter, "ATTR_NAME_VOLATILE_KEY", "off"));
}

} // namespace
} // namespace VWDCML_PRIVATE
