// The drive and logical-drive filters over hand-made devices: the form's
// drive filter, the orders by size and bay, the logical-drive view, the
// configured-drive view's array order, the form escapes and port details.
#include "app/webui/DriveFilters.h"
#include "app/webui/DriveViews.h"
#include "app/webui/FormEscapes.h"
#include "app/webui/LogicalDriveSortLists.h"
#include "app/webui/PortDetails.h"
#include "app/webui/tests/FilterText.h"
#include "app/webui/tests/OPLFixture.h"
#include "app/webui/tests/TestDevices.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

namespace WebUiTest {
namespace {

using namespace VWDOPL_PRIVATE;

class HandMadeDevices : public OPLFixture {
protected:
    // A device recorded with the device manager under `id`, which is also its
    // unique id; kept alive by the fixture.
    TestDevice Add(const std::string& id, const char* type, WebUiTest::Attributes attributes = {})
    {
        TestDevice device = MakeTestDevice(type, attributes);
        device->Set("ATTR_NAME_UNIQUE_ID", id);
        Manager().AddDevice(id, device);
        kept_.push_back(device);
        return device;
    }

    // A drive of an interface in an enclosure, at a bay, of blocks x 512.
    TestDevice AddDrive(const std::string& id, const char* interfaceName, const TestDevice& enclosure, const char* bay,
                        const char* blocks = "1000")
    {
        TestDevice drive = Add(id, kDrive,
                               {{"ATTR_NAME_INTERFACE", interfaceName},
                                {"ATTR_NAME_PORT", "1I"},
                                {"ATTR_NAME_BOX", "1"},
                                {"ATTR_NAME_BAY", bay},
                                {"ATTR_NAME_TOTAL_BLOCKS", blocks},
                                {"ATTR_NAME_BLOCK_SIZE", "512"}});
        Hang(enclosure, drive);
        return drive;
    }

    // Makes child a child of parent; the parent hangs below a holder of its
    // own, since a device finds its parent only inside a tree.
    // Attaching builds unique ids anew: the given ones are put back.
    void Hang(const TestDevice& parent, const TestDevice& child)
    {
        const std::string parentId = parent->GetValueFor("ATTR_NAME_UNIQUE_ID");
        const std::string childId = child->GetValueFor("ATTR_NAME_UNIQUE_ID");
        if (hung_.insert(parent.get()).second) {
            holders_.push_back(StartupTest::MakeDevice(nullptr));
            holders_.back()->AddChild(parent);
        }
        parent->AddChild(child);
        parent->Set("ATTR_NAME_UNIQUE_ID", parentId);
        child->Set("ATTR_NAME_UNIQUE_ID", childId);
    }

    std::vector<TestDevice> kept_;
    std::vector<Core::DevicePtr> holders_;
    std::set<const void*> hung_;
};

struct DriveFilterCase {
    const char* name;
    // Drives as (interface, enclosure number 1 or 2, bay).
    std::vector<std::tuple<const char*, int, const char*>> drives;
    const char* expected;
};

TEST_F(HandMadeDevices, DriveFilterGroupsByInterfaceAndByEnclosureWhenThereAreSeveral)
{
    const std::vector<DriveFilterCase> cases = {
        {"one drive",
         {{"SAS", 1, "1"}},
         "filter ATTR_NAME_INTERFACE\n  value SAS\n    group STR_NONE\n      none: STR_NONE[0]\n"},
        {"one interface, two enclosures",
         {{"SAS", 1, "5"}, {"SAS", 2, "1"}, {"SAS", 1, "2"}},
         "filter ATTR_NAME_INTERFACE\n  value SAS\n    group STR_NONE\n      none: STR_SIZE[2 0 1] STR_LOCATION[2 0 "
         "1]\n"
         "    group STR_ENCLOSURE\n      E1: Bay[2 0]\n      E2: STR_NONE[1]\n"},
        {"two interfaces, one enclosure",
         {{"SATA", 1, "1"}, {"SAS", 1, "2"}},
         "filter ATTR_NAME_INTERFACE\n  value SAS\n    group STR_NONE\n      none: STR_NONE[1]\n"
         "  value SATA\n    group STR_NONE\n      none: STR_NONE[0]\n"},
        {"no drives", {}, "filter ATTR_NAME_INTERFACE\n"},
    };
    for (const DriveFilterCase& c : cases) {
        kept_.clear();
        holders_.clear();
        hung_.clear();
        const TestDevice enclosures[] = {Add("E1", "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE"),
                                         Add("E2", "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE")};
        std::vector<std::string> ids;
        for (const auto& [interfaceName, enclosure, bay] : c.drives) {
            ids.push_back(std::string(c.name) + " " + std::to_string(ids.size()));
            // The drive of the second enclosure sits on another port, so that
            // location order differs from list order.
            TestDevice drive = AddDrive(ids.back(), interfaceName, enclosures[enclosure - 1], bay);
            if (enclosure == 2)
                drive->Set("ATTR_NAME_PORT", "2I");
        }
        VWDOPL::FilterInfo filter;
        VWDOPL::BuildDriveFilter(ids, filter);
        EXPECT_EQ(FilterText(filter), c.expected) << c.name;
    }
}

TEST_F(HandMadeDevices, SizeOrderFallsBackToLocationThenToIdsAndBaysCompareAsNumbers)
{
    const TestDevice box = Add("E", "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE");
    AddDrive("d0", "SAS", box, "10", "2000");
    AddDrive("d1", "SAS", box, "9", "1000");
    AddDrive("d2", "SAS", box, "3", "1000");
    const IdList ids = {"d0", "d1", "d2"};
    // Equal sizes go by location: bay 3 before bay 9.
    EXPECT_EQ(SortedPositions<_DriveSizePredicate>(ids, {0, 1, 2}), (IndexVector{2, 1, 0}));
    // Bay "9" before bay "10".
    EXPECT_EQ(SortedPositions<_DriveBayPredicate>(ids, {0, 1}), (IndexVector{1, 0}));

    // Without a block size, or for an id without a device, the ids decide.
    Add("a", kDrive, {{"ATTR_NAME_TOTAL_BLOCKS", "1"}});
    const IdList mixed = {"d0", "a", "unknown"};
    EXPECT_EQ(SortedPositions<_DriveSizePredicate>(mixed, {0, 1, 2}), (IndexVector{1, 0, 2}));
    EXPECT_EQ(SortedPositions<_DriveBayPredicate>(mixed, {2, 0}), (IndexVector{0, 2}));
}

// Two arrays; the first holds a data and a cache logical drive, listed
// against their data offsets; the second one data drive and one without a
// type.
TEST_F(HandMadeDevices, LogicalDriveViewByTypeWithEachArrayByDataOffset)
{
    const TestDevice first = Add("AC:1,AR:1", "ATTR_VALUE_TYPE_ARRAY");
    const TestDevice second = Add("AC:1,AR:2", "ATTR_VALUE_TYPE_ARRAY");
    struct Drive {
        const char* id;
        const TestDevice& array;
        const char* type;
        const char* offset;
    };
    const Drive drives[] = {
        {"LD:0", first, "ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA", "4096"},
        {"LD:1", second, "ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA", "0"},
        {"LD:2", first, "ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE", "0"},
        {"LD:3", second, nullptr, "100"},
    };
    IdList ids;
    for (const Drive& d : drives) {
        // Distinct numbers: siblings of one number are one device.
        TestDevice drive =
            Add(d.id, "ATTR_VALUE_TYPE_LOGICAL_DRIVE",
                {{"ATTR_NAME_DATA_OFFSET", d.offset}, {"ATTR_NAME_DRIVE_NUMBER", std::to_string(ids.size())}});
        if (d.type != nullptr)
            drive->Set("ATTR_NAME_LOGICAL_DRIVE_TYPE", d.type);
        Hang(d.array, drive);
        ids.push_back(d.id);
    }
    VWDOPL::FilterInfo filter;
    filter.Name = "EMPTY_FILTER";
    BuildLogicalDriveSortLists(ids, filter);
    EXPECT_EQ(FilterText(filter), "filter Drive Type\n"
                                  "  value STR_ALL\n"
                                  "    group None\n      none: None[0 1 2 3]\n"
                                  "    group Array\n      AC:1,AR:1: Location[2 0]\n      AC:1,AR:2: Location[1 3]\n"
                                  "  value \n"
                                  "    group None\n      none: None[3]\n"
                                  "    group Array\n      AC:1,AR:2: Location[1 3]\n"
                                  "  value ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE\n"
                                  "    group None\n      none: None[2]\n"
                                  "    group Array\n      AC:1,AR:1: Location[2 0]\n"
                                  "  value ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA\n"
                                  "    group None\n      none: None[0 1]\n"
                                  "    group Array\n      AC:1,AR:1: Location[2 0]\n      AC:1,AR:2: Location[1 3]\n");

    // One type only: no "STR_ALL"; nothing listed: the record as it came.
    VWDOPL::FilterInfo single;
    BuildLogicalDriveSortLists({"LD:0"}, single);
    ASSERT_EQ(single.FilterValues.size(), 1u);
    EXPECT_EQ(single.FilterValues[0].first, "ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA");
    VWDOPL::FilterInfo none;
    none.Name = "EMPTY_FILTER";
    BuildLogicalDriveSortLists({}, none);
    EXPECT_EQ(FilterText(none), "filter EMPTY_FILTER\n");
}

// Arrays ending ":2" and ":10" in number order, two ids ending in the same
// number kept apart, and a data drive without its array under the empty key.
TEST_F(HandMadeDevices, ConfiguredViewOrdersArraysByNumberAndKeepsEqualNumbersApart)
{
    IdList ids;
    for (const char* array : {"C:10", "C:2", "D:2"}) {
        const TestDevice parent = Add(array, "ATTR_VALUE_TYPE_ARRAY");
        const std::string id = std::string(array) + "/LD";
        Hang(parent, Add(id, "ATTR_VALUE_TYPE_LOGICAL_DRIVE", {{"ATTR_NAME_DATA_OFFSET", "0"}}));
        ids.push_back(id);
    }
    Add("lost", kDrive, {{"ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_DATA"}});
    ids.push_back("lost");
    VWDOPL::FilterInfo filter;
    BuildConfiguredDriveSortLists(ids, filter);
    EXPECT_EQ(FilterText(filter), "filter STR_SHOW\n"
                                  "  value STR_ALL\n"
                                  "    group STR_ARRAY\n"
                                  "      : None[3]\n      D:2: None[2]\n      C:2: None[1]\n      C:10: None[0]\n"
                                  "  value STR_LOGICAL_VIEW\n"
                                  "    group STR_ARRAY\n"
                                  "      D:2: None[2]\n      C:2: None[1]\n      C:10: None[0]\n"
                                  "  value STR_PHYSICAL_VIEW\n"
                                  "    group STR_ARRAY\n"
                                  "      : None[3]\n");
}

TEST(FormEscapes, PercentFirstThenEachSpecialCharacter)
{
    const std::vector<std::pair<std::string, std::string>> formCases = {
        {"100%", "100%25"}, {"[a]", "%5Ba%5D"}, {"%25", "%2525"}, {"\"$&';?`{}\t", "%22%24%26%27%3B%3F%60%7B%7D%09"},
        {"a|b c", "a|b c"},
    };
    for (const auto& [text, escaped] : formCases)
        EXPECT_EQ(EscapeFormText(text), escaped) << text;
    EXPECT_EQ(EscapeFormText(EscapeFormText("[")), "%255B");

    const std::vector<std::pair<std::string, std::string>> noteCases = {
        {"a|b", "a%7Cb"},
        {"5%|", "5%25%7C"},
        {"[x] & \"y\"", "[x] & \"y\""},
    };
    for (const auto& [text, escaped] : noteCases)
        EXPECT_EQ(EscapeNoteParameter(text), escaped) << text;
}

TEST(PortDetails, LabelAtLevelZeroStoredTextsFromLevelThreeNothingBelowZero)
{
    TestDevice port =
        MakeTestDevice("ATTR_VALUE_TYPE_PORT", {{"ATTR_NAME_PORT_NAME", "1I"},
                                                {"ATTR_NAME_PORT_CONNECTION_NUMBER", "0"},
                                                {"ATTR_NAME_PORT_LOCATION", "ATTR_VALUE_PORT_LOCATION_INTERNAL"}});
    using Rows = std::vector<std::pair<std::string, std::string>>;
    const Rows label = {{"LABEL", "Port 1I"}, {"ICON", "ICON_PORT"}, {"DEVICE_TYPE", "TypePort"}};
    DetailSections sections = BuildPortDetails(port, 0);
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_EQ(sections[0].name, "L0");
    EXPECT_EQ(sections[0].rows, label);

    sections = BuildPortDetails(port, 3);
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(sections[1].name, "STR_PORT_DETAILS");
    EXPECT_EQ(sections[1].rows, (Rows{{"ATTR_NAME_PORT_LOCATION", "ATTR_VALUE_PORT_LOCATION_INTERNAL"},
                                      {"ATTR_NAME_PORT_CONNECTION_NUMBER", "0"}}));

    EXPECT_TRUE(BuildPortDetails(port, -1).empty());
    // A port without a name, and without any detail attribute.
    sections = BuildPortDetails(MakeTestDevice("ATTR_VALUE_TYPE_PORT"), 3);
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(sections[0].rows[0], (std::pair<std::string, std::string>{"LABEL", "Port "}));
    EXPECT_TRUE(sections[1].rows.empty());
}

} // namespace
} // namespace WebUiTest
