// Drive addresses on hand-made controllers: drives without ports, 4K drives,
// drives without box or bay, array roots, predictive failure under
// predictive spare rebuild, interface filters and the HBA-mode refusal.
#include "app/cli/facade/CMFacade.h"
#include "app/cli/facade/DeviceNaming.h"
#include "app/cli/show/CommandFlags.h"
#include "app/cli/tests/FacadeTestTree.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace VWDCML_PRIVATE {
namespace {

using FacadeTest::Make;
using FacadeTest::Node;
using Parts = std::vector<std::string>;

// Each test hangs its own drives on controllers from AddController, then asks CMFacade to find,
// list or validate them. Drive and Found are static because they need nothing from the fixture
// beyond the nodes passed to them.
class FacadeDriveAddresses : public FacadeTest::TreeTest {
protected:
    // The id goes in as both unique ID and device number, so callers list only the attributes that
    // matter to their case. The drive is complete before it joins the controller, and it is
    // returned so that a test can associate it with an array.
    static Node Drive(const Node& controller, const char* type, const char* id, FacadeTest::Attributes attributes)
    {
        Node drive = Make(type, attributes);
        drive->Set("ATTR_NAME_UNIQUE_ID", id);
        drive->Set("ATTR_NAME_DEVICE_NUMBER", id);
        controller->AddChild(drive);
        return drive;
    }

    // A lookup that finds nothing gives a null pointer, which is turned into "-" here. No drive in
    // these tests has that ID, so a table can hold hits and misses as plain strings.
    static std::string Found(const Core::DevicePtr& root, const Parts& parts, bool unassignedOnly = false)
    {
        const Core::DevicePtr drive = CMFacade::FindPhysicalDriveById(root, parts, unassignedOnly);
        return drive ? drive->GetValueFor("ATTR_NAME_UNIQUE_ID") : "-";
    }
};

TEST_F(FacadeDriveAddresses, AddressFormFollowsTheDrives)
{
    // Drives behind ports, a 4K drive sharing an address with a regular one,
    // and a 4K drive of its own.
    const Node ported = AddController("P");
    // The data drive type marks R3 as assigned. K3 below has the same port, box and bay but no
    // drive type, so the two can be told apart only by the kind of search.
    Drive(ported, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "R3",
          {{"ATTR_NAME_PORT", "1I"},
           {"ATTR_NAME_BOX", "1"},
           {"ATTR_NAME_BAY", "3"},
           {"ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_DATA"}});
    Drive(ported, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN", "K3",
          {{"ATTR_NAME_PORT", "1I"}, {"ATTR_NAME_BOX", "1"}, {"ATTR_NAME_BAY", "3"}});
    // Bay 4 holds no regular drive, so an ordinary search for 1I:1:4 has to go on to the 4K drives
    // and gives K4.
    Drive(ported, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN", "K4",
          {{"ATTR_NAME_PORT", "1I"}, {"ATTR_NAME_BOX", "1"}, {"ATTR_NAME_BAY", "4"}});
    // Box and bay only.
    const Node portless = AddController("B");
    // With no port on the drive its address has two parts. The table checks both ways: 1:3 finds
    // B3, while 1I:1:3 finds nothing, since a port that the drive lacks is not ignored.
    Drive(portless, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "B3", {{"ATTR_NAME_BOX", "1"}, {"ATTR_NAME_BAY", "3"}});
    // 4K drives alone, with ports.
    const Node only4k = AddController("K");
    Drive(only4k, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN", "KK2",
          {{"ATTR_NAME_PORT", "2I"}, {"ATTR_NAME_BOX", "1"}, {"ATTR_NAME_BAY", "2"}});
    // The first drive has no bay; the others must still be found by address.
    const Node partial = AddController("X");
    // X0 has a port and box but no complete address. It is added first on purpose: if the address
    // form were taken from the first drive alone, X5 behind it could not be reached as 1I:1:5.
    Drive(partial, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "X0", {{"ATTR_NAME_PORT", "1I"}, {"ATTR_NAME_BOX", "1"}});
    Drive(partial, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "X5",
          {{"ATTR_NAME_PORT", "1I"}, {"ATTR_NAME_BOX", "1"}, {"ATTR_NAME_BAY", "5"}});

    struct Case {
        Node root;
        Parts parts;
        bool unassignedOnly;
        const char* found;
    };
    // Parts are compared as text, so "03" does not match bay "3". An asterisk after the bay, as in
    // "3*", still finds R3, but a lone "*" is no wildcard and finds nothing. The number of parts
    // must also fit the drives: one, two or four parts miss on the controller with ports.
    const Case cases[] = {
        {ported, {"1I", "1", "3"}, false, "R3"},
        {ported, {"1I", "1", "3*"}, false, "R3"},
        {ported, {"1I", "1", "*"}, false, "-"},
        {ported, {"1I", "1", "03"}, false, "-"},
        {ported, {"1", "3"}, false, "-"},
        {ported, {"1I"}, false, "-"},
        {ported, {"1I", "1", "3", "1"}, false, "-"},
        // A 4K drive only where no regular drive has the address; the
        // unassigned-only search does not reach 4K drives' assignment.
        {ported, {"1I", "1", "4"}, false, "K4"},
        {ported, {"1I", "1", "3"}, true, "K3"},
        {portless, {"1", "3"}, false, "B3"},
        {portless, {"1I", "1", "3"}, false, "-"},
        {only4k, {"2I", "1", "2"}, false, "KK2"},
        {only4k, {"1", "2"}, false, "-"},
        {partial, {"1I", "1", "5"}, false, "X5"},
        {partial, {"1I", "1", "9"}, false, "-"},
    };
    for (const Case& c : cases) {
        // The joined address serves only the failure message, where it and the controller's ID
        // tell which row of the table failed.
        std::string address;
        for (const std::string& part : c.parts)
            address += part + ":";
        EXPECT_EQ(Found(c.root, c.parts, c.unassignedOnly), c.found)
            << c.root->GetValueFor("ATTR_NAME_UNIQUE_ID") << " " << address;
    }
}

// The starting node decides which drives can be reached. From an array the search follows the data
// drive association, and from a controller it covers the drives below it.
TEST_F(FacadeDriveAddresses, ThroughAnArrayOnlyItsDataDrives)
{
    const Node controller = AddController("C");
    const Node member = Drive(controller, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "M",
                              {{"ATTR_NAME_PORT", "1I"}, {"ATTR_NAME_BOX", "1"}, {"ATTR_NAME_BAY", "1"}});
    Drive(controller, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "O",
          {{"ATTR_NAME_PORT", "1I"}, {"ATTR_NAME_BOX", "1"}, {"ATTR_NAME_BAY", "2"}});
    const Node array = Make("ATTR_VALUE_TYPE_ARRAY", {{"ATTR_NAME_UNIQUE_ID", "A"}});
    controller->AddChild(array);
    // Only M is associated. O sits on the same controller in the next bay, so a search from the
    // array that strayed to the controller's drives would wrongly return O for 1I:1:2.
    FacadeTest::Associate(array, "ASSOCIATION_DATA_DRIVE", {member});
    EXPECT_EQ(Found(array, {"1I", "1", "1"}), "M");
    EXPECT_EQ(Found(array, {"1I", "1", "2"}), "-");
    // The same address that missed from the array succeeds here, which shows that the miss came
    // from the root and not from a badly built drive.
    EXPECT_EQ(Found(controller, {"1I", "1", "2"}), "O");
}

TEST_F(FacadeDriveAddresses, PredictiveFailureAndInterfaceFilters)
{
    const Node controller = AddController("C");
    // Support and the enabled setting are separate attributes, and both are set here. The end of
    // the test changes only the setting and leaves support in place.
    controller->Set("ATTR_NAME_PREDICTIVE_SPARE_REBUILD_SUPPORTED",
                    "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_SUPPORTED_TRUE");
    controller->Set("ATTR_NAME_PREDICTIVE_SPARE_REBUILD", "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED");
    for (const auto& [id, bay, interfaceValue, status] :
         std::vector<std::tuple<const char*, const char*, const char*, const char*>>{
             {"SAS1", "1", "ATTR_VALUE_INTERFACE_SAS", "ATTR_VALUE_STATUS_OK"},
             {"SATA2", "2", "ATTR_VALUE_INTERFACE_SATA", "ATTR_VALUE_STATUS_OK"},
             {"FAIL3", "3", "ATTR_VALUE_INTERFACE_SAS", "ATTR_VALUE_STATUS_PREDICTIVE_FAILURE"}}) {
        // These drives have no port, so the lists below name them as box:bay. All are unassigned
        // and differ only in bay, interface and status, which leaves those as the only grounds for
        // keeping or dropping one.
        Node drive = Drive(controller, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", id,
                           {{"ATTR_NAME_BOX", "1"},
                            {"ATTR_NAME_BAY", bay},
                            {"ATTR_NAME_INTERFACE", interfaceValue},
                            {"ATTR_NAME_STATUS", status},
                            {"ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED"}});
    }
    struct Case {
        const char* list;
        const char* filter;
        std::vector<std::string> ids;
    };
    // FAIL3 is left out even when 1:3 names it outright, so the second row yields the same two
    // drives as "all". The interface filter then narrows either form of list: "sas" leaves SAS1,
    // and "sata" leaves SATA2 out of 1:1,1:2.
    const Case cases[] = {
        {"all", "", {"SAS1", "SATA2"}},
        {"1:1,1:3,1:2", "", {"SAS1", "SATA2"}},
        {"all", "sas", {"SAS1"}},
        {"1:1,1:2", "sata", {"SATA2"}},
    };
    for (const Case& c : cases) {
        // The error text and both flags are filled in by the call, so they start afresh for each
        // row and cannot carry a result over from the one before.
        std::string error;
        bool named = false;
        bool range = false;
        std::vector<std::string> ids;
        for (const Core::DevicePtr& drive :
             CMFacade::ResolveDriveDevices(controller, error, c.list, c.filter, named, range))
            ids.push_back(drive->GetValueFor("ATTR_NAME_UNIQUE_ID"));
        EXPECT_EQ(ids, c.ids) << c.list << " " << c.filter;
        // Dropping a drive for its status or interface is silent: the list gets shorter and the
        // error text stays empty. A caller that needs to know must compare the drives it gets
        // back.
        EXPECT_EQ(error, "");
        EXPECT_TRUE(named);
    }
    // Without predictive spare rebuild the failing drive stays.
    controller->Set("ATTR_NAME_PREDICTIVE_SPARE_REBUILD", "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_DISABLED");
    std::string error;
    bool named = false;
    bool range = false;
    // The same "all" that gave two drives now gives three, because FAIL3 is no longer held back.
    EXPECT_EQ(CMFacade::ResolveDriveDevices(controller, error, "all", "", named, range).Size(), 3u);
}

TEST_F(FacadeDriveAddresses, ArraysUnderPendingHbaModeAreRefusedWithTheHbaError)
{
    // A mixed-mode controller whose port waits to become an HBA port.
    const Node controller = AddController("C");
    controller->Set("ATTR_NAME_HBA_MIXED_MODE_SUPPORTED", "ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE");
    // The port still runs in array mode and only its pending mode is HBA. That is enough for the
    // refusal below, so the check must look at the pending mode as well as the present one.
    const Node port =
        Make("ATTR_VALUE_TYPE_PORT", {{"ATTR_NAME_PORT_MODE", "ATTR_VALUE_PORT_MODE_ORRINARRAY"},
                                      {"ATTR_NAME_PENDING_PORT_MODE", "ATTR_VALUE_PENDING_PORT_MODE_HBA"}});
    controller->AddChild(port);
    const Node array = Make("ATTR_VALUE_TYPE_ARRAY", {{"ATTR_NAME_UNIQUE_ID", "A"}, {"ATTR_NAME_ARRAY_NUMBER", "0"}});
    controller->AddChild(array);
    std::vector<Node> drives;
    // These drives get no port, box or bay, since they are handed over as device lists and never
    // looked up by address.
    for (const char* id : {"D1", "D2"}) {
        drives.push_back(Drive(controller, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", id,
                               {{"ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_DATA"}}));
        FacadeTest::Associate(drives.back(), "ASSOCIATION_DATA_DRIVE", {array});
    }
    // The association is set from both ends: each drive points to the array above, and the array
    // points to its drives here, once both exist.
    FacadeTest::Associate(array, "ASSOCIATION_DATA_DRIVE", {drives[0], drives[1]});

    // One of the array's two drives is not the whole array, so this list leads to the refusal.
    Core::DeviceList one;
    one.PushBack(drives[0]);
    for (const bool encryption : {false, true}) {
        // The refusal marks the command as failed. Without a reset in each round, the second check
        // of IsCommandErrorFree could pass on the flag left by the first.
        ResetCommandFlags();
        controller->Set("ATTR_NAME_ENCRYPTION_ENABLED",
                        encryption ? "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE" : "ATTR_VALUE_ENCRYPTION_ENABLED_FALSE");
        FacadeTest::CapturedPrinter output;
        // Starting with text in the error string proves that the call clears it. The message goes
        // to the printer instead, so a caller cannot rely on the string to learn of this refusal
        // and must test the returned pointer.
        std::string error = "earlier";
        EXPECT_FALSE(CMFacade(output.printer).ValidateDrivesForArray(one, error));
        EXPECT_EQ(error, "");
        // Only the ending of the message depends on the controller's encryption setting.
        const std::string operations = encryption ? "RAID or encryption operations." : "RAID operations.";
        EXPECT_EQ(output.Text(), "\n" +
                                     WordWrap("This operation is not supported in HBA mode, or while HBA mode is "
                                              "pending. If HBA mode is pending, cancel the pending HBA mode to "
                                              "perform " +
                                                  operations,
                                              "Error: ") +
                                     "\n\n");
        EXPECT_FALSE(IsCommandErrorFree());
    }
    // Both drives make the array whatever the mode.
    Core::DeviceList both;
    // The pending HBA mode is still set, and encryption is still on from the last round. The full
    // set of drives gets past both and returns the array itself.
    both.PushBack(drives[0]);
    both.PushBack(drives[1]);
    std::string error;
    FacadeTest::CapturedPrinter quiet;
    EXPECT_EQ(CMFacade(quiet.printer).ValidateDrivesForArray(both, error), array);
}

} // namespace
} // namespace VWDCML_PRIVATE
