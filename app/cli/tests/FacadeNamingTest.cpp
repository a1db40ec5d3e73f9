// Command-line device names on a hand-made tree: every kind of device at
// widths 0 and 6, the enclosure, SEP and expander names, and the padding rule.
#include "app/cli/facade/DeviceNaming.h"
#include "app/cli/tests/FacadeTestTree.h"

#include <gtest/gtest.h>

namespace VWDCML_PRIVATE {
namespace {

using FacadeTest::Make;
using FacadeTest::Node;

// Text shorter than the width is filled to one character less than the width: "7" at 6 becomes
// "00007", and "12345" stays as it is. Text as long as the width or longer gets a full width of
// zeros in front instead, so "ABCDEF" at 6 grows to twelve characters and "1I" at 1 becomes "01I".
// Width 0 changes nothing.
TEST(FacadeNaming, ZeroPadKeepsItsLengths)
{
    struct Case {
        const char* text;
        unsigned width;
        const char* padded;
    };
    for (const Case& c : {Case{"7", 0, "7"}, Case{"7", 6, "00007"}, Case{"A", 6, "0000A"}, Case{"12345", 6, "12345"},
                          Case{"ABCDEF", 6, "000000ABCDEF"}, Case{"", 6, "00000"}, Case{"1I", 1, "01I"}})
        EXPECT_EQ(ZeroPadText(c.text, c.width), c.padded) << c.text << " at " << c.width;
}

class FacadeNames : public FacadeTest::TreeTest {
protected:
    // top -> controller -> array A -> logical drive; controller -> drives,
    // an enclosure with a SEP, an expander.
    void SetUp() override
    {
        // The base set-up runs before top_ is used as the parent of the controller.
        TreeTest::SetUp();
        controller_ = Add(top_, "ATTR_VALUE_TYPE_HBA", {{"ATTR_NAME_UNIQUE_ID", "HBA1"}});
    }

    Node controller_;
};

TEST_F(FacadeNames, EveryKindAtWidthsZeroAndSix)
{
    const Node array = Add(controller_, "ATTR_VALUE_TYPE_ARRAY", {{"ATTR_NAME_ARRAY_LABEL", "A"}});
    // A drive number counts from zero and is shown plus one, so 0 becomes "logicaldrive 1". The
    // volume number on the next node is shown unchanged, so 7 stays 7.
    const Node logical = Add(array, "ATTR_VALUE_TYPE_LOGICAL_DRIVE", {{"ATTR_NAME_DRIVE_NUMBER", "0"}});
    const Node volume = Add(array, "ATTR_VALUE_TYPE_LOGICAL_DRIVE", {{"ATTR_NAME_VOLUME_NUMBER", "7"}});
    // With neither a drive number nor a volume number, the unique ID becomes the whole name, and
    // the width no longer matters.
    const Node unnumbered = Add(array, "ATTR_VALUE_TYPE_LOGICAL_DRIVE", {{"ATTR_NAME_UNIQUE_ID", "LD-X"}});
    const Node drive = Add(controller_, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE",
                           {{"ATTR_NAME_PORT", "1I"}, {"ATTR_NAME_BOX", "1"}, {"ATTR_NAME_BAY", "3"}});
    // This has the same port, box and bay as the regular drive, so only the longer prefix keeps
    // the two names apart.
    const Node drive4k = Add(controller_, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN",
                             {{"ATTR_NAME_PORT", "1I"}, {"ATTR_NAME_BOX", "1"}, {"ATTR_NAME_BAY", "3"}});
    const Node portless =
        Add(controller_, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", {{"ATTR_NAME_BOX", "2"}, {"ATTR_NAME_BAY", "5"}});
    // A box alone is not an address. Without a bay the name falls back to the unique ID, even
    // though part of the location is known.
    const Node bayless = Add(controller_, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE",
                             {{"ATTR_NAME_BOX", "2"}, {"ATTR_NAME_UNIQUE_ID", "PD-NOBAY"}});
    // The tape drive and the non-array drive below have both box and bay, yet they are named by
    // unique ID. The device type decides on the "physicaldrive" form, not the presence of an
    // address.
    const Node tape = Add(controller_, "ATTR_VALUE_TYPE_TAPE_DRIVE",
                          {{"ATTR_NAME_BOX", "1"}, {"ATTR_NAME_BAY", "1"}, {"ATTR_NAME_UNIQUE_ID", "TAPE"}});
    const Node other = Add(controller_, "ATTR_VALUE_TYPE_NON_ORRINARRAY_PHYSICAL_DRIVE",
                           {{"ATTR_NAME_BOX", "1"}, {"ATTR_NAME_BAY", "2"}, {"ATTR_NAME_UNIQUE_ID", "NONARRAY"}});
    // A null type leaves the node without a kind, which must still give a name and not fail.
    const Node untyped = Add(controller_, nullptr, {{"ATTR_NAME_UNIQUE_ID", "PLAIN"}});

    struct Case {
        Node device;
        const char* atZero;
        const char* atSix;
    };
    // At width 6 each part of an address is padded by itself, so 1I:1:3 becomes 0001I:00001:00003.
    // Names taken from a unique ID are the same in both columns.
    const Case cases[] = {
        {array, "array A", "array 0000A"},
        {logical, "logicaldrive 1", "logicaldrive 00001"},
        {volume, "logicaldrive 7", "logicaldrive 00007"},
        {unnumbered, "LD-X", "LD-X"},
        {drive, "physicaldrive 1I:1:3", "physicaldrive 0001I:00001:00003"},
        {drive4k, "4K Blocksize Physical Drive 1I:1:3", "4K Blocksize Physical Drive 0001I:00001:00003"},
        {portless, "physicaldrive 2:5", "physicaldrive 00002:00005"},
        {bayless, "PD-NOBAY", "PD-NOBAY"},
        {tape, "TAPE", "TAPE"},
        {other, "NONARRAY", "NONARRAY"},
        {untyped, "PLAIN", "PLAIN"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetCLIDeviceName(c.device, 0), c.atZero);
        EXPECT_EQ(GetCLIDeviceName(c.device, 6), c.atSix);
    }
    // With false as the last argument only the address is left, and the regular and the 4K drive
    // read alike.
    EXPECT_EQ(GetPhysicalDriveName(drive, 0, false), "1I:1:3");
    EXPECT_EQ(GetPhysicalDriveName(drive4k, 0, false), "1I:1:3");
    // The unique ID fallback belongs to GetCLIDeviceName. Asked directly, GetPhysicalDriveName
    // gives an empty string for a drive without a bay, so its callers have to handle that case.
    EXPECT_EQ(GetPhysicalDriveName(bayless, 0, true), "");
    // A logical drive takes the label of the array above it.
    EXPECT_EQ(GetArrayName(logical, 0), "array A");
    // This drive hangs from the controller with no array above it, so there is no array to name.
    EXPECT_EQ(GetArrayName(drive, 0), "");
    // A controller is asked about its first drive.
    EXPECT_TRUE(FindDriveWithBoxBay(controller_, false));
    EXPECT_TRUE(FindDriveWithBoxBay(controller_, true));
    // The drive asked about has a box but no bay, and both are needed.
    EXPECT_FALSE(FindDriveWithBoxBay(bayless, false));
}

TEST_F(FacadeNames, EnclosuresByWhatTheyTellOfThemselves)
{
    using FacadeTest::Attributes;
    // A null detailed name means that the row leaves the detailed form unchecked.
    struct Case {
        std::vector<std::pair<const char*, std::string>> attributes;
        const char* name;
        const char* detailed;
    };
    // The detailed form is indented by three spaces and ends with the status. The first row has
    // status OK and says so; the second has no status at all and is reported as not OK, so a
    // missing status does not count as good.
    const Case cases[] = {
        // An internal cage keeps its model only with a serial number.
        {{{"ATTR_NAME_LOCATION", "ATTR_VALUE_LOCATION_INTERNAL"},
          {"ATTR_NAME_PORT", "1I"},
          {"ATTR_NAME_BOX", "1"},
          {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"}},
         "Internal Drive Cage at Port 1I, Box 1",
         "   Internal Drive Cage at Port 1I, Box 1, OK"},
        {{{"ATTR_NAME_LOCATION", "ATTR_VALUE_LOCATION_INTERNAL"},
          {"ATTR_NAME_PRODUCT_ID", "OR-BP-8SFF"},
          {"ATTR_NAME_PORT", "1I"},
          {"ATTR_NAME_BOX", "1"}},
         "Internal Drive Cage at Port 1I, Box 1",
         "   Internal Drive Cage at Port 1I, Box 1, Not OK: Check device status detail"},
        {{{"ATTR_NAME_LOCATION", "ATTR_VALUE_LOCATION_INTERNAL"},
          {"ATTR_NAME_PRODUCT_ID", "OR-BP-8SFF"},
          {"ATTR_NAME_SERIAL_NUMBER", "S1"},
          {"ATTR_NAME_PORT", "1I"},
          {"ATTR_NAME_BOX", "1"}},
         "OR-BP-8SFF at Port 1I, Box 1",
         nullptr},
        // A marketing name wins unless it is the generic one.
        {{{"ATTR_NAME_MARKETING_NAME", "Disk Shelf 12"},
          {"ATTR_NAME_PRODUCT_ID", "DS12"},
          {"ATTR_NAME_PORT", "1E"},
          {"ATTR_NAME_BOX", "3"}},
         "Disk Shelf 12 at Port 1E, Box 3",
         nullptr},
        {{{"ATTR_NAME_MARKETING_NAME", "Storage Enclosure"},
          {"ATTR_NAME_PRODUCT_ID", "DS12"},
          {"ATTR_NAME_PORT", "1E"},
          {"ATTR_NAME_BOX", "3"}},
         "DS12 at Port 1E, Box 3",
         nullptr},
        // A blank port is unknown; no port, no "at"; an empty box, no box.
        {{{"ATTR_NAME_PORT", "  "}, {"ATTR_NAME_BOX", "4"}}, "Storage Enclosure at Port Unknown, Box 4", nullptr},
        {{{"ATTR_NAME_BOX", ""}}, "Storage Enclosure", nullptr},
    };
    for (const Case& c : cases) {
        const Node enclosure = Make("ATTR_VALUE_TYPE_STORAGE_ENCLOSURE");
        for (const auto& [name, value] : c.attributes)
            enclosure->Set(name, value);
        // Enclosures from earlier rows stay on the controller. Each name must therefore come from
        // the node asked about and not from the first enclosure found there.
        controller_->AddChild(enclosure);
        // The width has no effect on enclosures: at 6 the text still reads "Box 1", not "Box
        // 00001".
        EXPECT_EQ(GetCLIDeviceName(enclosure, 6), c.name);
        if (c.detailed != nullptr) {
            EXPECT_EQ(GetEnclosureName(enclosure, true), c.detailed);
        }
        // A drive inside names its enclosure.
        const Node drive = Add(enclosure, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", {});
        // The drive has no attributes of its own, so the whole name has to come from the enclosure
        // above it.
        EXPECT_EQ(GetEnclosureName(drive, false), c.name);
    }
    EXPECT_EQ(GetEnclosureName(controller_, false), "");
    // When no enclosure is found the search gives back the node it was given, not null. A non-null
    // result is thus no proof of an enclosure, and callers must look at what they received.
    EXPECT_EQ(FindEnclosureAncestor(controller_), controller_);
}

TEST_F(FacadeNames, SepsAndExpanders)
{
    const Node enclosure = Add(controller_, "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", {});
    // The values carry trailing blanks, as fixed-width device fields often do. The expected name
    // has none, so each field is trimmed before it is put in.
    const Node full = Add(enclosure, "ATTR_VALUE_TYPE_SEP",
                          {{"ATTR_NAME_DEVICE_NUMBER", "250  "},
                           {"ATTR_NAME_VENDOR_ID", "ORRIN   "},
                           {"ATTR_NAME_PRODUCT_ID", "SEP-2  "}});
    // The marketing name "SEP" is treated as generic and does not replace the built name. With no
    // vendor or model the parentheses stay, but empty.
    const Node unnamed = Add(enclosure, "ATTR_VALUE_TYPE_SEP",
                             {{"ATTR_NAME_DEVICE_NUMBER", "251"}, {"ATTR_NAME_MARKETING_NAME", "SEP"}});
    // A marketing name of its own replaces everything else, including the number and the
    // parentheses.
    const Node marketed =
        Add(controller_, "ATTR_VALUE_TYPE_SEP", {{"ATTR_NAME_MARKETING_NAME", "Backplane Processor"}});
    // This SEP hangs straight from the controller, so its name starts with "SEP" and not
    // "Enclosure SEP".
    const Node loose = Add(controller_, "ATTR_VALUE_TYPE_SEP", {{"ATTR_NAME_DEVICE_NUMBER", "9"}});
    const Node expander = Add(enclosure, "ATTR_VALUE_TYPE_EXPANDER", {{"ATTR_NAME_DEVICE_NUMBER", "252 "}});
    // An expander without a number keeps the blank after the word, so the expected text below ends
    // in a space.
    const Node numberless = Add(enclosure, "ATTR_VALUE_TYPE_EXPANDER", {});

    EXPECT_EQ(GetCLIDeviceName(full, 0), "Enclosure SEP (Vendor ID ORRIN, Model SEP-2) 250");
    EXPECT_EQ(GetCLIDeviceName(unnamed, 0), "Enclosure SEP () 251");
    EXPECT_EQ(GetCLIDeviceName(marketed, 0), "Backplane Processor");
    EXPECT_EQ(GetCLIDeviceName(loose, 0), "SEP () 9");
    EXPECT_EQ(GetCLIDeviceName(expander, 0), "Expander 252");
    EXPECT_EQ(GetCLIDeviceName(numberless, 0), "Expander ");
}

} // namespace
} // namespace VWDCML_PRIVATE
