// The physical drive property list from drive attributes and the devices
// the drive reaches.
#include "app/startup/PhysicalDriveProperties.h"
#include "app/startup/tests/PropertyListTestTree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace StartupTest {
namespace {

using Lines = std::vector<std::string>;

// Builds the whole list for the drive and filters it by key. The rows keep the order of the
// property list and not that of the keys, which the tests on paths and status rely on.
Lines DriveRows(const Core::DevicePtr& drive, std::initializer_list<const char*> keys, const char* mode = "RIS")
{
    return RowsOf(VWDCOMMON::GetPhysicalDriveProperties(drive, mode), keys);
}

TEST(PhysicalDriveProperties, DriveTypeTellsSparesApart)
{
    const std::string spare = "ATTR_VALUE_DRIVE_TYPE_SPARE";
    // The unique id is what tells two arrays apart, so the cases can name the same array twice by
    // giving the id again.
    auto array = [](const char* id, const char* mode) {
        return MakeWith({{"ATTR_NAME_UNIQUE_ID", id}, {"ATTR_NAME_SPARE_REBUILD_MODE", mode}});
    };
    const char* dedicated = "ATTR_VALUE_SPARE_REBUILD_MODE_DEDICATED";
    const char* roaming = "ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING";
    // arrays are the arrays the spare serves, in association order. type is the expected drive
    // type text: empty when the attribute is absent, but NA when it reads "undefined".
    struct Case {
        AttributeList attributes;
        std::vector<Core::DevicePtr> arrays;
        std::string type;
    };
    // An active spare is reported as active even if its array is roaming. Roaming is decided next,
    // here with two different arrays, and it wins over shared. Shared takes two dedicated arrays
    // with different ids: A:0 and A:1 make a shared spare, while A:0 twice leaves a plain one.
    const std::vector<Case> cases = {
        {{}, {}, ""},
        {{{"ATTR_NAME_DRIVE_TYPE", "undefined"}}, {}, "NA"},
        {{{"ATTR_NAME_DRIVE_TYPE", spare}}, {}, spare},
        {{{"ATTR_NAME_DRIVE_TYPE", spare}, {"ATTR_NAME_IS_ACTIVE_SPARE", "ATTR_VALUE_IS_ACTIVE_SPARE_TRUE"}},
         {array("A:0", roaming)},
         "ATTR_VALUE_DRIVE_TYPE_SPARE_ACTIVE"},
        {{{"ATTR_NAME_DRIVE_TYPE", spare}}, {array("A:0", dedicated)}, spare},
        {{{"ATTR_NAME_DRIVE_TYPE", spare}},
         {array("A:0", roaming), array("A:1", dedicated)},
         "ATTR_VALUE_DRIVE_TYPE_SPARE_ROAMING"},
        {{{"ATTR_NAME_DRIVE_TYPE", spare}},
         {array("A:0", dedicated), array("A:1", dedicated)},
         "ATTR_VALUE_DRIVE_TYPE_SPARE_SHARED"},
        {{{"ATTR_NAME_DRIVE_TYPE", spare}}, {array("A:0", dedicated), array("A:0", dedicated)}, spare},
    };
    for (const Case& c : cases) {
        TestDevicePtr drive = MakeWith(c.attributes);
        // Without arrays the drive gets no association at all, rather than an empty one.
        if (!c.arrays.empty()) {
            Core::DeviceAssociationPtr association(new Core::DeviceAssociation("ASSOCIATION_SPARE_DRIVE"));
            for (const Core::DevicePtr& served : c.arrays)
                association->AddDevice(served);
            drive->AddAssociation(association);
        }
        // The expected rebuild mode is that of the first array. With a roaming array before a
        // dedicated one the row therefore says roaming.
        const std::string rebuildMode =
            c.arrays.empty() ? "NA" : c.arrays.front()->GetValueFor("ATTR_NAME_SPARE_REBUILD_MODE");
        EXPECT_EQ(DriveRows(drive, {"ATTR_NAME_DRIVE_TYPE", "ATTR_NAME_SPARE_REBUILD_MODE"}),
                  (Lines{"ATTR_NAME_DRIVE_TYPE = " + c.type, "ATTR_NAME_SPARE_REBUILD_MODE = " + rebuildMode}));
    }
}

TEST(PhysicalDriveProperties, StatusEraseAndSanitizeRows)
{
    // The status key matches two rows, first the drive's status and then its erase status, so the
    // expected lines below have ATTR_NAME_STATUS twice.
    const std::initializer_list<const char*> keys = {"ATTR_NAME_STATUS", "ATTR_NAME_ERASE_PERCENT_COMPLETE",
                                                     "ATTR_NAME_SANITIZE_ESTIMATED_TIME"};
    struct Case {
        AttributeList attributes;
        Lines rows;
    };
    const std::string update = "ATTR_VALUE_DRIVE_REQUIRES_FW_UPDATE_TRUE";
    // A required firmware update replaces the status OK but doesn't hide a failure. A completed
    // erase reads 100% whatever percentage the drive reports, here 7. The sanitize time is in
    // minutes and is split into hours and minutes: 125 gives 2 and 5. The interface picks the
    // text, and one without a text leaves an empty value in a row that is still listed.
    const std::vector<Case> cases = {
        {{{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"}, {"ATTR_NAME_DRIVE_REQUIRES_FW_UPDATE", update}},
         {"ATTR_NAME_STATUS = " + update, "ATTR_NAME_STATUS = NA", "ATTR_NAME_ERASE_PERCENT_COMPLETE = NA"}},
        {{{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"},
          {"ATTR_NAME_DRIVE_REQUIRES_FW_UPDATE", update},
          {"ATTR_NAME_ERASE_STATUS", "ATTR_VALUE_ERASE_STATUS_COMPLETED"},
          {"ATTR_NAME_ERASE_PERCENT_COMPLETE", "7"}},
         {"ATTR_NAME_STATUS = ATTR_VALUE_STATUS_FAILED", "ATTR_NAME_STATUS = ATTR_VALUE_ERASE_STATUS_COMPLETED",
          "ATTR_NAME_ERASE_PERCENT_COMPLETE = 100%"}},
        {{{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SATA_SSD"}, {"ATTR_NAME_SANITIZE_ESTIMATED_TIME", "125"}},
         {"ATTR_NAME_STATUS = NA", "ATTR_NAME_STATUS = NA", "ATTR_NAME_ERASE_PERCENT_COMPLETE = NA",
          "ATTR_NAME_SANITIZE_ESTIMATED_TIME = STR_SANITIZE_ESTIMATED_TIME_BLOCK|2|5"}},
        {{{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS"}, {"ATTR_NAME_SANITIZE_ESTIMATED_TIME", "125"}},
         {"ATTR_NAME_STATUS = NA", "ATTR_NAME_STATUS = NA", "ATTR_NAME_ERASE_PERCENT_COMPLETE = NA",
          "ATTR_NAME_SANITIZE_ESTIMATED_TIME = STR_SANITIZE_ESTIMATED_TIME_OVERWRITE|2|5"}},
        {{{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_PARALLEL"}, {"ATTR_NAME_SANITIZE_ESTIMATED_TIME", "125"}},
         {"ATTR_NAME_STATUS = NA", "ATTR_NAME_STATUS = NA", "ATTR_NAME_ERASE_PERCENT_COMPLETE = NA",
          "ATTR_NAME_SANITIZE_ESTIMATED_TIME = "}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DriveRows(MakeWith(c.attributes), keys), c.rows);
}

TEST(PhysicalDriveProperties, PathRowsCountThePathsThatAreNotActive)
{
    // Makes one path as a map of attributes. The bay is left out on purpose, to show what a path
    // row does with an absent part.
    auto path = [](const char* port, bool active) {
        Core::AttributeMap map;
        map["ATTR_NAME_PORT"] = Core::AttributeValue(std::string(port));
        map["ATTR_NAME_BOX"] = Core::AttributeValue(std::string("1"));
        map["ATTR_NAME_MULTI_DOMAIN_STATUS"] = Core::AttributeValue(std::string("ATTR_VALUE_MULTI_DOMAIN_STATUS_OK"));
        map["ATTR_NAME_IS_PATH_ACTIVE"] = Core::AttributeValue(
            std::string(active ? "ATTR_VALUE_IS_PATH_ACTIVE_TRUE" : "ATTR_VALUE_IS_PATH_ACTIVE_FALSE"));
        return Core::AttributeValue(map);
    };
    const std::initializer_list<const char*> keys = {"GUI_NAME_ACTIVE_PATH", "GUI_NAME_REDUNDANT_PATH",
                                                     "STR_ACTIVE_PATH_INDEX"};
    // Runs with the active path first and then second, to show that the label follows the active
    // flag and not the position.
    for (bool activeFirst : {true, false}) {
        Core::AttributeValueList paths;
        paths.PushBack(path("1E", activeFirst));
        paths.PushBack(path("2E", !activeFirst));
        TestDevicePtr drive = MakeDevice(nullptr);
        // The paths are one attribute of the drive that holds a list of maps, not devices below
        // it.
        drive->SetAttribute(Core::NamedAttribute("ATTR_NAME_MULTI_DOMAIN_PATHS", Core::AttributeValue(paths)));
        const Lines rows = DriveRows(drive, keys);
        // Must stop the test on failure, as the rows are indexed next. Path rows follow the order
        // of the list, so the active path is row 0 or row 1.
        ASSERT_EQ(rows.size(), 3u);
        // The bay is missing from the maps: "NA" in its place.
        EXPECT_EQ(rows[activeFirst ? 0 : 1],
                  "GUI_NAME_ACTIVE_PATH = " + std::string(activeFirst ? "1E" : "2E") + " : 1 : NA");
        // The value is the number of paths that aren't active. It is 1 in both rounds, so it
        // doesn't tell where the active path stands.
        EXPECT_EQ(rows[2], "STR_ACTIVE_PATH_INDEX = 1");
    }
    TestDevicePtr emptyList = MakeDevice(nullptr);
    emptyList->SetAttribute(
        Core::NamedAttribute("ATTR_NAME_MULTI_DOMAIN_PATHS", Core::AttributeValue(Core::AttributeValueList())));
    // An empty list still gives the count row, with 0. A drive without the attribute, checked
    // next, gives no path rows at all.
    EXPECT_EQ(DriveRows(emptyList, keys), Lines{"STR_ACTIVE_PATH_INDEX = 0"});
    EXPECT_EQ(DriveRows(MakeDevice(nullptr), keys), Lines{});
}

TEST(PhysicalDriveProperties, TransferSpeedFromThePhysOfOneOrTwoPhyDrives)
{
    // Both phys report the same link rate whatever their status, so a difference in the result can
    // only come from the status.
    auto phy = [](int number, const char* status) {
        TestDevicePtr device(new StatusTestDevice(static_cast<std::uint16_t>(number)));
        device->Set("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHY");
        device->Set("ATTR_NAME_PHY_NUMBER", std::to_string(number));
        device->Set("ATTR_NAME_STATUS", status);
        device->Set("ATTR_NAME_NEGOTIATED_LINK_RATE", "ATTR_VALUE_NEGOTIATED_LINK_RATE_12_0_GBPS");
        return device;
    };
    // children false leaves the drive without phys, although its phy count promises them.
    struct Case {
        const char* phyCount;
        bool children;
        Lines rows;
    };
    // Two phys give one row with both rates, and the failed phy reads as not attached in spite of
    // its link rate. One phy count gives the plain rate, even though two phys are attached. A
    // count of 4, or a count without phys, gives no row.
    const std::vector<Case> cases = {
        {"2",
         true,
         {"GUI_NAME_TRANSFER_SPEED = STR_TRANSFER_RATE_2_PHYS|ATTR_VALUE_NEGOTIATED_LINK_RATE_12_0_GBPS|"
          "ATTR_VALUE_STATUS_DEVICE_NOT_ATTACHED"}},
        {"1", true, {"GUI_NAME_TRANSFER_SPEED = ATTR_VALUE_NEGOTIATED_LINK_RATE_12_0_GBPS"}},
        {"4", true, {}},
        {"2", false, {}},
    };
    for (const Case& c : cases) {
        TestDevicePtr drive = MakeWith({{"ATTR_NAME_PHY_COUNT", c.phyCount}});
        Core::DevicePtr holder = MakeDevice(nullptr);
        holder->AddChild(drive);
        if (c.children) {
            drive->AddChild(phy(0, "ATTR_VALUE_STATUS_OK"));
            drive->AddChild(phy(1, "ATTR_VALUE_STATUS_FAILED"));
        }
        EXPECT_EQ(DriveRows(drive, {"GUI_NAME_TRANSFER_SPEED"}), c.rows) << c.phyCount;
    }
}

TEST(PhysicalDriveProperties, SolidStateMessage)
{
    const std::string supported = "ATTR_VALUE_EXINFO_SUPPORTED_TRUE";
    const std::string days56 = "ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_TRUE";
    struct Case {
        AttributeList attributes;
        std::string message;
    };
    // The order of rank: a wear-out trip beats the 56 day warning, and that warning together with
    // 5 percent has a text of its own. Supported without a warning is STR_OK, while a drive that
    // doesn't report support reads NA.
    const std::vector<Case> cases = {
        {{}, "NA"},
        {{{"ATTR_NAME_EXINFO_SUPPORTED", supported}}, "STR_OK"},
        {{{"ATTR_NAME_EXINFO_SUPPORTED", supported},
          {"ATTR_NAME_EXINFO_HAS_56DAY_WARNING", days56},
          {"ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT", "ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_TRUE"}},
         "STR_MSG_SSD_SMART_TRIP"},
        {{{"ATTR_NAME_EXINFO_SUPPORTED", supported}, {"ATTR_NAME_EXINFO_HAS_56DAY_WARNING", days56}},
         "STR_MSG_SSD_56DAY_WARNING"},
        {{{"ATTR_NAME_EXINFO_SUPPORTED", supported},
          {"ATTR_NAME_EXINFO_HAS_56DAY_WARNING", days56},
          {"ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING", "ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_5PERCENT"}},
         "STR_MSG_SSD_56_DAY_5PERCENT_LIFE_REMAINING"},
        {{{"ATTR_NAME_EXINFO_SUPPORTED", supported},
          {"ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING", "ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_2PERCENT"}},
         "STR_MSG_SSD_2PERCENT_LIFE_REMAINING"},
    };
    for (const Case& c : cases) {
        // The message is expected in each case, even as NA, so the row itself doesn't depend on
        // the support attribute.
        const VWDCOMMON::PropertyList list = VWDCOMMON::GetPhysicalDriveProperties(MakeWith(c.attributes), "OPL");
        EXPECT_EQ(RowsOf(list, {"STR_SSD_STATUS_MESSAGE"}), Lines{"STR_SSD_STATUS_MESSAGE = " + c.message});
    }

    // A full wear log says only that.
    TestDevicePtr full = MakeWith(
        {{"ATTR_NAME_EXINFO_LOG_FULL", "ATTR_VALUE_EXINFO_LOG_FULL_TRUE"}, {"ATTR_NAME_EXINFO_POWER_ON_HOURS", "10"}});
    // This drive has power-on hours but doesn't report support. The log-full text must appear all
    // the same, and the hours must not add a row.
    VWDCOMMON::PropertyList list = VWDCOMMON::GetPhysicalDriveProperties(full, "RIS");
    // The sections stand in a fixed order: details, solid state status, authentication. At(1)
    // below and At(2) in the next test depend on it.
    ASSERT_EQ(list.Size(), 3u);
    EXPECT_EQ(Render(VWDCOMMON::PropertyList(1, list.At(1))),
              (Lines{"[STR_ORRINSSD_STATUS]", "STR_SSD_STATUS_MESSAGE = STR_ORRINSSD_WEAR_GAUGE_LOG_FULL_WARNING"}));
}

TEST(PhysicalDriveProperties, DriveWithoutCarrierInformationIsNotFailed)
{
    // A device without attributes still gets the authentication section. NA in all three rows
    // keeps unknown apart from a failed authentication.
    EXPECT_EQ(
        Render(VWDCOMMON::PropertyList(1, VWDCOMMON::GetPhysicalDriveProperties(MakeDevice(nullptr), "RIS").At(2))),
        (Lines{"[STR_PHYSICAL_DRIVE_AUTHENTICATION]", "ATTR_NAME_CARRIER_AUTHENTICATION_STATUS = NA",
               "ATTR_NAME_CARRIER_APPLICATION_VERSION = NA", "ATTR_NAME_CARRIER_BOOTLOADER_VERSION = NA"}));
}

TEST(PhysicalDriveProperties, MappedSpareNamesTheActiveSpare)
{
    // Sizes are decimal: 2343750000 blocks of 512 bytes are 1200000000000 bytes, shown as 1.2 TB.
    // There is no block size attribute yet, so 512 applies.
    TestDevicePtr spare = MakeWith({{"ATTR_NAME_TOTAL_BLOCKS", "2343750000"},
                                    {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS"},
                                    {"ATTR_NAME_PORT", "1I"},
                                    {"ATTR_NAME_BOX", "1"},
                                    {"ATTR_NAME_BAY", "7"},
                                    {"ATTR_NAME_UNIQUE_ID", "AC:1,PD:6"}});
    TestDevicePtr data = MakeWith({{"ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_DATA"}});
    // The association goes from the data drive to its spare. The lookup starts at the data drive,
    // and the spare knows nothing of it.
    Associate(data, "ASSOCIATION_ACTIVE_SPARE", {spare});
    // The text is the spare's label with its unique id added behind another bar.
    // MakePhysicalDriveLabel alone, checked next, leaves the id out.
    EXPECT_EQ(DriveRows(data, {"GUI_NAME_MAPPED_SPARE_DRIVE"}, "OPL"),
              Lines{"GUI_NAME_MAPPED_SPARE_DRIVE = STR_PDRIVE_NAME|1.2 TB|ATTR_VALUE_INTERFACE_SAS|"
                    "[STR_PORT_BOX_BAY|1I|1|7]|AC:1,PD:6"});
    // A 4K block size counts; no block count gives "???".
    spare->Set("ATTR_NAME_BLOCK_SIZE", "4096");
    // The same number of blocks at 4096 bytes is eight times the size, 9600000000000 bytes or 9.6
    // TB.
    EXPECT_EQ(VWDCOMMON::MakePhysicalDriveLabel(spare),
              "STR_PDRIVE_NAME|9.6 TB|ATTR_VALUE_INTERFACE_SAS|[STR_PORT_BOX_BAY|1I|1|7]");
    // Absent parts keep their place in the label: the interface is empty between two bars and the
    // location shrinks to "[]".
    EXPECT_EQ(VWDCOMMON::MakePhysicalDriveLabel(MakeDevice(nullptr)), "STR_PDRIVE_NAME|???||[]");
    // The spare has no active spare of its own, so the text is empty and not a label of unknowns.
    EXPECT_EQ(VWDCOMMON::MakeMappedSpareText(spare), "");
}

TEST(PhysicalDriveProperties, ModeFalseListsNothing)
{
    // The drive has a status so that there is something to hold back. The three headings remain,
    // so code that picks a section by its position still finds it in this mode.
    TestDevicePtr drive = MakeWith({{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"}});
    EXPECT_EQ(Render(VWDCOMMON::GetPhysicalDriveProperties(drive, "false")),
              (Lines{"[STR_PHYSICAL_DRIVE_DETAILS]", "[STR_ORRINSSD_STATUS]", "[STR_PHYSICAL_DRIVE_AUTHENTICATION]"}));
}

} // namespace
} // namespace StartupTest
