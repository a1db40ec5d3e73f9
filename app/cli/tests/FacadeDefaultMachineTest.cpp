// The facade on the default simulated machine's discovered tree: the name of
// every device, the devices that belong to a controller and an array, drive
// lists and drive sets, and parameter resolution against the controllers'
// own operations.
#include "app/cli/facade/CMFacade.h"
#include "app/cli/facade/DeviceNaming.h"
#include "app/cli/facade/DeviceQueries.h"
#include "app/cli/show/CommandFlags.h"
#include "app/cli/tests/FacadeTestTree.h"
#include "app/startup/LibraryStartup.h"
#include "app/startup/tests/SimulatedStartupFixture.h"
#include "devicemodel/core/DeviceFinder.h"
#include "platform/sim/SimulatedMachine.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace VWDCML_PRIVATE {
namespace {

using DeviceNames = std::vector<std::string>;

// Runs the facade on the device tree that start-up discovers on the default simulated machine, and
// compares names, related devices, drive lists and resolved parameters with fixed expectations.
// The fixture starts the machine and keeps its first two controllers and the first one's arrays,
// which the tests then use by position. Device lists are turned into names before they are
// compared, so a failure shows readable text and the order counts too. Queries and refusals are
// told apart by the captured output and the command error flag.
DeviceNames NamesOf(const Core::DeviceList& devices)
{
    DeviceNames names;
    for (const Core::DevicePtr& device : devices)
        names.push_back(GetCLIDeviceName(device, 0));
    return names;
}

class FacadeDefaultMachine : public StartupTest::SimulatedStartup {
protected:
    void SetUp() override
    {
        StartupTest::SimulatedStartup::SetUp();
        ResetCommandFlags();
        // Comes before StartMachine, so the tree is discovered with the configuration operations
        // switched on; the tests further down query the create and controller-settings operations.
        VWDCOMMON::EnableConfigurationOperations();
        StartMachine(SimTest::ReadFile(Sim::DefaultMachinePath()));
        // The controllers are taken by their place under the root. The name check below stops the
        // test if that order changes, before a test can work on the wrong controller.
        auto it = root_->ChildrenBegin();
        slot1_ = *it;
        slot2_ = *++it;
        ASSERT_EQ(GetCLIDeviceName(slot2_, 0), "Orrin Array V100-4i in Slot 2");
        arrays_ = Find(slot1_, "ATTR_VALUE_TYPE_ARRAY");
        // Asserted because the tests index into this vector; index 0 is array A.
        ASSERT_EQ(arrays_.size(), 3u);
    }
    void TearDown() override
    {
        // The flags are shared by the process, and some tests end with an error set.
        ResetCommandFlags();
        StartupTest::SimulatedStartup::TearDown();
    }

    // Searches the whole subtree and copies the result into a vector, because the tests need
    // access by index.
    static std::vector<Core::DevicePtr> Find(const Core::DevicePtr& root, const char* type)
    {
        Core::DeviceList found;
        Core::DeviceFinder finder(root);
        finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", type));
        finder.Find(found, Core::DeviceFinder::Subtree);
        return std::vector<Core::DevicePtr>(found.begin(), found.end());
    }

    // Adds each device before its own children and leaves out the starting device. The expected
    // names below are written in this order, so another way of walking the tree would break the
    // comparison.
    static void Collect(const Core::DevicePtr& device, std::vector<Core::DevicePtr>& all)
    {
        for (const Core::DevicePtr& child : device->ChildrenSnapshot()) {
            all.push_back(child);
            Collect(child, all);
        }
    }

    // Cuts an address at its colons and looks the parts up: "1I:1:3" becomes "1I", "1" and "3".
    Core::DevicePtr Drive(const Core::DevicePtr& controller, const char* address)
    {
        std::vector<std::string> parts;
        for (std::string rest = address;;) {
            const std::size_t colon = rest.find(':');
            // Without a colon left, the length is npos and the whole rest is taken, so the last
            // part is stored before the loop ends.
            parts.push_back(rest.substr(0, colon));
            if (colon == std::string::npos)
                break;
            rest = rest.substr(colon + 1);
        }
        return CMFacade::FindPhysicalDriveById(controller, parts, false);
    }

    Core::DevicePtr slot1_;
    Core::DevicePtr slot2_;
    std::vector<Core::DevicePtr> arrays_;
};

TEST_F(FacadeDefaultMachine, EveryDeviceByItsName)
{
    // Devices with a name of their own, in tree order; every other device is
    // named by its unique identifier.
    const DeviceNames named = {
        "Orrin Array C110-8i in Slot 1",
        "Orrin 8 SFF Drive Backplane at Port 1I, Box 1",
        "physicaldrive 1I:1:1",
        "physicaldrive 1I:1:2",
        "physicaldrive 1I:1:3",
        "physicaldrive 1I:1:4",
        "physicaldrive 1I:1:5",
        "physicaldrive 1I:1:6",
        "physicaldrive 1I:1:7",
        "physicaldrive 1I:1:8",
        "Enclosure SEP (Vendor ID ORRIN, Model SXB8 ENCL) 20",
        "Orrin 8 SFF Drive Backplane at Port 2I, Box 2",
        "physicaldrive 2I:2:1",
        "physicaldrive 2I:2:2",
        "physicaldrive 2I:2:3",
        "physicaldrive 2I:2:4",
        "physicaldrive 2I:2:5",
        "physicaldrive 2I:2:6",
        "array A",
        "logicaldrive 1",
        "logicaldrive 2",
        "logicaldrive 3",
        "array B",
        "logicaldrive 4",
        "logicaldrive 5",
        "array C",
        "logicaldrive 6",
        "Orrin Array V100-4i in Slot 2",
        "Orrin 12 LFF Drive Backplane at Port 1I, Box 1",
        "physicaldrive 1I:1:1",
        "physicaldrive 1I:1:2",
        "physicaldrive 1I:1:3",
        "physicaldrive 1I:1:4",
        "Orrin 24-Bay JBOD at Port 2E, Box 2",
        "physicaldrive 2E:2:1",
        "physicaldrive 2E:2:2",
        "SXB24 Enclosure Processor",
        "Expander 150",
        // The external controller's volumes, by the numbers the listings give.
        "logicaldrive 0",
        "logicaldrive 1",
        // Enclosures behind a host bus adapter have no port.
        "Orrin SXB24 G2 Disk Enclosure, Box 1",
        "Enclosure SEP (Model SXB24 ENCL G2) 0",
        "Orrin SXB12 Disk Enclosure, Box 2",
        "Enclosure SEP (Model SXB12 ENCL) 0",
    };
    std::vector<Core::DevicePtr> all;
    Collect(root_, all);
    DeviceNames found;
    for (const Core::DevicePtr& device : all) {
        const std::string name = GetCLIDeviceName(device, 0);
        // Keeps only devices whose name differs from their identifier. The rest are not compared
        // with the list, but the check below still wants some name for each of them.
        if (name != device->GetValueFor("ATTR_NAME_UNIQUE_ID"))
            found.push_back(name);
        EXPECT_FALSE(name.empty());
    }
    EXPECT_EQ(found, named);
}

TEST_F(FacadeDefaultMachine, RelatedDevicesOfAControllerAndAnArray)
{
    const std::string slot = "AC:1129520553";
    // An empty type sets no filter, so devices of several kinds come back in one list, and the
    // order in which the kinds follow each other is part of what is checked.
    EXPECT_EQ(
        NamesOf(GetRelatedDevices(slot1_, "")),
        (DeviceNames{"physicaldrive 1I:1:8", slot + ",Port:0", slot + ",Port:1", slot + ",Port:2",
                     "Orrin 8 SFF Drive Backplane at Port 1I, Box 1", "Orrin 8 SFF Drive Backplane at Port 2I, Box 2",
                     slot + ",SV:600F3A10D3B6F4AE8C596ECD592B0D4C", slot + ",SV:600F3A10D4B6F6418B596D3A5A2B0EDF",
                     slot + ",SV:600F3A10D1B6F1888A596BA75B2B1072", slot + ",SV:600F3A10D2B6F31B89596A145C2B1205",
                     slot + ",SV:600F3A10D7B6FAFA88596881552B0700", "array A", "array B", "array C", slot + ",TD:14"}));
    // Seven physical drives are related to array A, while the drive-set test below matches the
    // array with the first six. Related devices are therefore a wider set than the data drives.
    EXPECT_EQ(NamesOf(GetRelatedDevices(arrays_[0], "")),
              (DeviceNames{"physicaldrive 1I:1:1", "physicaldrive 1I:1:2", "physicaldrive 1I:1:3",
                           "physicaldrive 1I:1:4", "physicaldrive 1I:1:5", "physicaldrive 1I:1:6",
                           "physicaldrive 1I:1:7", "logicaldrive 1", "logicaldrive 2", "logicaldrive 3"}));
    EXPECT_EQ(NamesOf(GetRelatedDevices(slot1_, "ATTR_VALUE_TYPE_TAPE_DRIVE")), (DeviceNames{slot + ",TD:14"}));
}

TEST_F(FacadeDefaultMachine, DriveLists)
{
    struct Case {
        const char* list;
        const char* filter;
        DeviceNames drives;
        const char* error;
        // True on this controller for every list without stars, even when an address finds no
        // drive, and false for lists made from a range.
        bool namedAllUnassigned;
        // The counterpart for ranges: true when starred addresses reached unassigned drives.
        bool rangeHitUnassigned;
    };
    const DeviceNames everyDrive = {"physicaldrive 1I:1:1", "physicaldrive 1I:1:2", "physicaldrive 1I:1:3",
                                    "physicaldrive 1I:1:4", "physicaldrive 2E:2:1", "physicaldrive 2E:2:2"};
    // The result keeps the order typed, and an empty item between commas is passed over. A
    // repeated drive is kept once but still reported. A written address that finds no drive is an
    // error, while a starred one is skipped. The filter drops drives of other types without an
    // error, even when none are left.
    const Case cases[] = {
        {"1I:1:3,1I:1:1", "", {"physicaldrive 1I:1:3", "physicaldrive 1I:1:1"}, "", true, false},
        // Made from a range: bays that do not exist are skipped.
        {"1I:1:3*,1I:1:4*,1I:1:5*", "", {"physicaldrive 1I:1:3", "physicaldrive 1I:1:4"}, "", false, true},
        {"1I:1:1,,1I:1:2", "", {"physicaldrive 1I:1:1", "physicaldrive 1I:1:2"}, "", true, false},
        {"1I:1:1,1I:1:2,1I:1:1",
         "",
         {"physicaldrive 1I:1:1", "physicaldrive 1I:1:2"},
         "There cannot be duplicate drives specified.",
         true,
         false},
        {"1I:1:1,1I:1:5",
         "",
         {"physicaldrive 1I:1:1"},
         "Cannot create array. Cannot add physical drive 1I:1:5",
         true,
         false},
        // These drives sit behind ports: a box:bay address names none.
        {"1:1", "", {}, "Cannot create array. Cannot add physical drive 1:1", true, false},
        {"all", "", everyDrive, "", true, false},
        {"allunassigned", "", everyDrive, "", true, false},
        {"", "", everyDrive, "", true, false},
        {"all",
         "sata",
         {"physicaldrive 1I:1:1", "physicaldrive 1I:1:2", "physicaldrive 1I:1:3", "physicaldrive 1I:1:4"},
         "",
         true,
         false},
        {"1I:1:1,2E:2:1", "sata", {"physicaldrive 1I:1:1"}, "", true, false},
        {"all", "parallelscsi", {}, "", true, false},
    };
    for (const Case& c : cases) {
        // Filled in advance to show that a successful call clears the text and does not leave an
        // old message standing.
        std::string error = "earlier text";
        bool named = false;
        bool range = false;
        const Core::DeviceList drives = CMFacade::ResolveDriveDevices(slot2_, error, c.list, c.filter, named, range);
        EXPECT_EQ(NamesOf(drives), c.drives) << c.list << " " << c.filter;
        EXPECT_EQ(error, c.error) << c.list;
        EXPECT_EQ(named, c.namedAllUnassigned) << c.list;
        EXPECT_EQ(range, c.rangeHitUnassigned) << c.list;
    }

    // Written-out data drives describe an existing array; a range over them
    // keeps them without calling it new.
    std::string error;
    // Both flags start as true here and as false in the loop above, so the call has to write them
    // in both directions.
    bool named = true;
    bool range = true;
    EXPECT_EQ(NamesOf(CMFacade::ResolveDriveDevices(slot1_, error, "2I:2:1,1I:1:8", "", named, range)),
              (DeviceNames{"physicaldrive 2I:2:1", "physicaldrive 1I:1:8"}));
    EXPECT_FALSE(named);
    EXPECT_FALSE(range);
    EXPECT_EQ(NamesOf(CMFacade::ResolveDriveDevices(slot1_, error, "2I:2:1*,2I:2:2*", "", named, range)),
              (DeviceNames{"physicaldrive 2I:2:1", "physicaldrive 2I:2:2"}));
    EXPECT_FALSE(named);
    EXPECT_FALSE(range);
}

TEST_F(FacadeDefaultMachine, DriveSetsOfArrays)
{
    FacadeTest::CapturedPrinter output;
    const CMFacade facade(output.printer);
    // Builds the list in the order given and returns the array it matches, or a null pointer with
    // the reason in the error text.
    auto validate = [&](std::initializer_list<const char*> addresses, std::string& error) {
        Core::DeviceList drives;
        for (const char* address : addresses)
            drives.PushBack(Drive(slot1_, address));
        return facade.ValidateDrivesForArray(drives, error);
    };
    std::string error;
    // Success needs all six data drives of the array; the next call leaves one out and is refused.
    EXPECT_EQ(validate({"1I:1:1", "1I:1:2", "1I:1:3", "1I:1:4", "1I:1:5", "1I:1:6"}, error), arrays_[0]);
    EXPECT_EQ(error, "");
    EXPECT_FALSE(validate({"1I:1:1", "1I:1:2", "1I:1:3", "1I:1:4", "1I:1:5"}, error));
    EXPECT_EQ(error, "The drives specified must match the drives in the targeted array exactly.");
    EXPECT_FALSE(validate({"1I:1:1", "2I:2:1"}, error));
    // The message names array B first although the drive of array A was given first, so a change
    // in the order of comparison would show here.
    EXPECT_EQ(error, "Not all specified drives belong to the same array. Both array B and array A are being referred "
                     "to. When targeting an array, make sure to target only the drives within the array.");
    EXPECT_FALSE(validate({"2I:2:5", "2I:2:6", "1I:1:7"}, error));
    // Only the first 50 characters are compared, which ends the expected text in the middle of a
    // sentence.
    EXPECT_EQ(error.substr(0, 50), "One or more of the drives specified are data drive");
    // An empty list is refused with the same message and does not count as a match.
    EXPECT_FALSE(validate({}, error));
    EXPECT_EQ(error.substr(0, 50), "One or more of the drives specified are data drive");
    // Naming one drive twice does not stand in for a second drive.
    EXPECT_FALSE(validate({"2I:2:5", "2I:2:5"}, error));
    EXPECT_EQ(error, "The drives specified must match the drives in the targeted array exactly.");
    // The reasons come back in the string alone. Printing them and failing the command is left to
    // the caller.
    EXPECT_EQ(output.Text(), "");
    EXPECT_TRUE(IsCommandErrorFree());
}

TEST_F(FacadeDefaultMachine, CreatingALogicalDriveOnArrayA)
{
    FacadeTest::CapturedPrinter output;
    const CMFacade facade(output.printer);
    const Core::DevicePtr arrayA = arrays_[0];
    // The values are words as a user types them; the call replaces them in the list with attribute
    // values or block counts.
    const std::vector<std::pair<std::string, std::string>> defaults = {
        {"ATTR_NAME_RAID", "5"}, {"ATTR_NAME_STRIPE_SIZE", "default"}, {"ATTR_NAME_SECTORS", "default"}};
    auto resolve = [&](const char* size, ParameterList& list) {
        for (const auto& [name, value] : defaults)
            list.PushBack({name, value});
        // Added last, so that the checks below can read the resolved size from the end of the
        // list.
        list.PushBack({"ATTR_NAME_USEABLE_BLOCKS", size});
        return facade.AnswerParameterQuery(arrayA, "OPERATION_WRITE_CREATE_LOGICAL_DRIVE", list);
    };

    // Array A's six 1200 GiB drives hold 100 GiB of RAID 5, 500 GiB of RAID 6
    // and 200 GiB of RAID 1+0 each: 400 GiB are left on each drive. RAID 5
    // keeps five of six strips for data, 2000 GiB or 2048000 MiB, less the
    // controller's own rounding to whole stripes: 2047997 MiB shown. The
    // smallest volume is four cylinders of 255 heads by 32 sectors, 32640
    // blocks, shown rounded as 16 MiB.
    ParameterList query;
    EXPECT_TRUE(resolve("?", query));
    EXPECT_EQ(output.Text(), "\nAvailable options are:\n   Max: 2047997 (Units in MB)\n   Min: 16 (Units in MB)\n\n");

    ParameterList largest;
    EXPECT_TRUE(resolve("max", largest));
    // Blocks of 512 bytes: divided by 2048 they make 2047997.98 MiB, which the listing above cuts
    // down to 2047997. The smallest size, 32640 blocks or 15.94 MiB, is shown rounded up to 16.
    EXPECT_EQ(std::prev(largest.end())->second, "4194299856");
    ParameterList smallest;
    EXPECT_TRUE(resolve("min", smallest));
    EXPECT_EQ(std::prev(smallest.end())->second, "32640");
    // The typed level "5" was turned into its attribute value by the same call.
    EXPECT_EQ(largest.begin()->second, "ATTR_VALUE_RAID_5");

    // Strip sizes of RAID 5 on six drives: five strips in a full stripe.
    FacadeTest::CapturedPrinter strips;
    ParameterList stripQuery;
    // The RAID level has to be known for the full stripe sizes: with RAID 5 on six drives, 256 KiB
    // strips give 1280 KiB.
    stripQuery.PushBack({"ATTR_NAME_RAID", "5"});
    stripQuery.PushBack({"ATTR_NAME_STRIPE_SIZE", "?"});
    EXPECT_TRUE(
        CMFacade(strips.printer).AnswerParameterQuery(arrayA, "OPERATION_WRITE_CREATE_LOGICAL_DRIVE", stripQuery));
    EXPECT_EQ(strips.Text(), "\nAvailable options are:\n   8 kb / Full Stripe Size: 40 kb\n   16 kb / 80 kb\n"
                             "   32 kb / 160 kb\n   64 kb / 320 kb\n   128 kb / 640 kb\n"
                             "   256 kb / 1280 kb (default value)\n   512 kb / 2560 kb\n\n");
    EXPECT_TRUE(IsCommandErrorFree());
}

TEST_F(FacadeDefaultMachine, ControllerSettingRefusesAnUnknownWord)
{
    FacadeTest::CapturedPrinter output;
    ParameterList parameters;
    parameters.PushBack({"ATTR_NAME_REBUILD_PRIORITY", "fastest"});
    // A refused word prints the error with the accepted words, marks the current and the default
    // one, and sets the error flag. The message uses the command's own word for the setting and
    // not the attribute name.
    EXPECT_FALSE(CMFacade(output.printer)
                     .AnswerParameterQuery(slot1_, "OPERATION_WRITE_MANAGE_CONTROLLER_PARAMETERS", parameters));
    EXPECT_EQ(output.Text(),
              "\nError: \"rebuildpriority=fastest\" is not a valid option for Orrin Array C110-8i \n"
              "       in Slot 1\n\nAvailable options are:\n   high\n   medium (current value) (default value)\n"
              "   low\n\n");
    EXPECT_FALSE(IsCommandErrorFree());

    // The same word that the list shows is taken.
    ResetCommandFlags();
    FacadeTest::CapturedPrinter quiet;
    // Emptied first because PushBack appends: the refused entry would stay at the front, where the
    // last check reads.
    parameters.Clear();
    parameters.PushBack({"ATTR_NAME_REBUILD_PRIORITY", "high"});
    EXPECT_TRUE(CMFacade(quiet.printer)
                    .AnswerParameterQuery(slot1_, "OPERATION_WRITE_MANAGE_CONTROLLER_PARAMETERS", parameters));
    // The list now holds the attribute value in place of the typed word, ready for the operation.
    EXPECT_EQ(parameters.begin()->second, "ATTR_VALUE_REBUILD_PRIORITY_HIGH");
}

} // namespace
} // namespace VWDCML_PRIVATE
