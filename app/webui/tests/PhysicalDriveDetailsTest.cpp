// The drive pane from hand-made drives: roles, kind flags, status and
// firmware rows, phys, and what is left out without a master device or with
// an empty association.
#include "app/webui/PhysicalDriveDetails.h"
#include "app/webui/OPLState.h"
#include "app/webui/tests/DetailSectionText.h"
#include "app/webui/tests/TestDevices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace WebUiTest {
namespace {

using namespace VWDOPL_PRIVATE;

struct DriveCase {
    // Goes to MakeTestDevice as the device type; the kind flags such as IS_NONOA and IS_4KN follow
    // from it and need no attribute.
    const char* type;
    // Set on the drive before the pane is built. An empty list leaves a drive with nothing but its
    // type, which shows the defaults.
    AttributeList attributes;
    // Has to equal the section's name exactly. The same fact can sit in two sections with
    // different texts, as the drive's role does in "L0" and in the details section.
    const char* section;
    const char* label;
    // Where a row is a text with parameters, the key and the parameters are joined by "|", as in
    // "STR_UNITS_RPM|15000".
    const char* value;
};

// Several cases repeat one drive to look at two of its rows, because one attribute can change more
// than one place. A queued erase, for example, replaces the status text and also sets the overlay
// icon.
TEST(PhysicalDriveDetails, RowsByDriveKindAndState)
{
    // The pairs of cases mark the borders of a rule. Block sizes 512 and 0 give no row, 4096 does.
    // A required firmware update wins over a status of OK, and the firmware row then names both
    // versions, HPD1 and HPD4. A full log hides the power-on hours although 10 is set, and the
    // 56-day and 2-percent warnings become one joint message instead of two.
    const std::vector<DriveCase> cases = {
        {kDrive,
         {{"ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_SPARE"},
          {"ATTR_NAME_IS_ACTIVE_SPARE", "ATTR_VALUE_IS_ACTIVE_SPARE_TRUE"}},
         "L0",
         "DEVICE_DRIVE_TYPE",
         "ATTR_VALUE_DRIVE_TYPE_SPARE_ACTIVE"},
        {"ATTR_VALUE_TYPE_NON_ORRINARRAY_PHYSICAL_DRIVE", {}, "L0", "IS_NONOA", "YES"},
        {"ATTR_VALUE_TYPE_NON_ORRINARRAY_PHYSICAL_DRIVE", {}, "L0", "IS_4KN", "NO"},
        {"ATTR_VALUE_TYPE_NON_ORRINARRAY_PHYSICAL_DRIVE",
         {{"ATTR_NAME_ROTATIONAL_SPEED", "7200"}},
         "STR_PHYSICAL_DRIVE_DETAILS",
         "ATTR_NAME_ROTATIONAL_SPEED",
         "<none>"},
        {kDrive, {{"ATTR_NAME_ROTATIONAL_SPEED", "15000"}}, "STR_PHYSICAL_DRIVE_DETAILS", "ATTR_NAME_ROTATIONAL_SPEED",
         "STR_UNITS_RPM|15000"},
        {kDrive4Kn, {}, "L0", "IS_4KN", "YES"},
        // 4Kn drives have no role rows; other drives without a role are unassigned.
        {kDrive4Kn, {}, "STR_PHYSICAL_DRIVE_DETAILS", "ATTR_NAME_DRIVE_TYPE", "<none>"},
        {kDrive, {}, "L0", "DEVICE_DRIVE_TYPE", ""},
        {kDrive, {}, "STR_PHYSICAL_DRIVE_DETAILS", "ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED"},
        {kDrive,
         {{"ATTR_NAME_NATIVE_BLOCK_SIZE", "512"}},
         "STR_PHYSICAL_DRIVE_DETAILS",
         "ATTR_NAME_NATIVE_BLOCK_SIZE",
         "<none>"},
        {kDrive,
         {{"ATTR_NAME_NATIVE_BLOCK_SIZE", "0"}},
         "STR_PHYSICAL_DRIVE_DETAILS",
         "ATTR_NAME_NATIVE_BLOCK_SIZE",
         "<none>"},
        {kDrive,
         {{"ATTR_NAME_NATIVE_BLOCK_SIZE", "4096"}},
         "STR_PHYSICAL_DRIVE_DETAILS",
         "ATTR_NAME_NATIVE_BLOCK_SIZE",
         "4096"},
        {kDrive,
         {{"ATTR_NAME_ERASE_STATUS", "ATTR_VALUE_ERASE_STATUS_QUEUED_FOR_ERASE"}},
         "STR_PHYSICAL_DRIVE_DETAILS",
         "ATTR_NAME_STATUS",
         "ATTR_VALUE_ERASE_STATUS_QUEUED_FOR_ERASE"},
        {kDrive,
         {{"ATTR_NAME_ERASE_STATUS", "ATTR_VALUE_ERASE_STATUS_QUEUED_FOR_ERASE"}},
         "L0",
         "ICON_OVERLAY_INACTIVE_TASK",
         "ICON_OVERLAY_INACTIVE_TASK_QUEUED"},
        {kDrive,
         {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"},
          {"ATTR_NAME_DRIVE_REQUIRES_FW_UPDATE", "ATTR_VALUE_DRIVE_REQUIRES_FW_UPDATE_TRUE"},
          {"ATTR_NAME_FIRMWARE_REVISION", "HPD1"},
          {"ATTR_NAME_MIN_GOOD_FIRMWARE_REVISION", "HPD4"}},
         "STR_PHYSICAL_DRIVE_DETAILS",
         "ATTR_NAME_STATUS",
         "ATTR_VALUE_DRIVE_REQUIRES_FW_UPDATE_TRUE"},
        {kDrive,
         {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"},
          {"ATTR_NAME_DRIVE_REQUIRES_FW_UPDATE", "ATTR_VALUE_DRIVE_REQUIRES_FW_UPDATE_TRUE"},
          {"ATTR_NAME_FIRMWARE_REVISION", "HPD1"},
          {"ATTR_NAME_MIN_GOOD_FIRMWARE_REVISION", "HPD4"}},
         "STR_PHYSICAL_DRIVE_DETAILS",
         "ATTR_NAME_FIRMWARE_REVISION",
         "STR_DRIVE_FIRMARE_VERSION_WITH_RECOMMENDATION|HPD1|HPD4"},
        {kDrive,
         {{"ATTR_NAME_EXINFO_SUPPORTED", "ATTR_VALUE_EXINFO_SUPPORTED_TRUE"},
          {"ATTR_NAME_EXINFO_LOG_FULL", "ATTR_VALUE_EXINFO_LOG_FULL_TRUE"},
          {"ATTR_NAME_EXINFO_POWER_ON_HOURS", "10"}},
         "STR_PHYSICAL_DRIVE_DETAILS",
         "ATTR_NAME_EXINFO_POWER_ON_HOURS",
         "<none>"},
        {kDrive,
         {{"ATTR_NAME_EXINFO_SUPPORTED", "ATTR_VALUE_EXINFO_SUPPORTED_TRUE"},
          {"ATTR_NAME_EXINFO_HAS_56DAY_WARNING", "ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_TRUE"},
          {"ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING", "ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_2PERCENT"}},
         "STR_PHYSICAL_DRIVE_DETAILS",
         "STR_SSD_STATUS_MESSAGE",
         "STR_MSG_SSD_56_DAY_2PERCENT_LIFE_REMAINING"},
    };
    for (const DriveCase& c : cases) {
        // The drive is made anew for each case, so no attribute of one case can reach the next.
        const DetailSections sections = BuildPhysicalDriveDetails(MakeTestDevice(c.type, c.attributes), 3);
        // The message names type, label and expected value, since many cases share a type or a
        // label and the loop goes on after a mismatch.
        EXPECT_EQ(RowValue(sections, c.section, c.label), c.value) << c.type << " " << c.label << " " << c.value;
    }
}

// The role text depends on how many arrays the spare serves, not on an attribute of its own: the
// drive is marked as a plain spare and becomes a shared one through its two associated arrays.
TEST(PhysicalDriveDetails, SharedSpareAndEmptyAssociations)
{
    // The two arrays need different ids, so that they count as two devices and each gets its own
    // link.
    TestDevice first = MakeTestDevice("ATTR_VALUE_TYPE_ARRAY", {{"ATTR_NAME_UNIQUE_ID", "A"}});
    TestDevice second = MakeTestDevice("ATTR_VALUE_TYPE_ARRAY", {{"ATTR_NAME_UNIQUE_ID", "B"}});
    TestDevice spare = MakeTestDevice(kDrive, {{"ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_SPARE"}});
    Associate(spare, "ASSOCIATION_SPARE_DRIVE", {first, second});
    DetailSections sections = BuildPhysicalDriveDetails(spare, 3);
    EXPECT_EQ(RowValue(sections, "L0", "DEVICE_DRIVE_TYPE"), "ATTR_VALUE_DRIVE_TYPE_SPARE_SHARED");
    EXPECT_EQ(RowValue(sections, "L0", "ICON_OVERLAY_TYPE"), "ICON_OVERLAY_TYPE_SPARE");
    for (const DetailSection& section : sections)
        if (section.name == "STR_DEVICE_PATH") {
            EXPECT_EQ(section.rows.size(), 2u); // one link per array it serves
        }

    // A data association without members: no array row and no path link,
    // instead of reading a device that is not there.
    TestDevice data = MakeTestDevice(kDrive, {{"ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_DATA"}});
    // The association exists but is empty, which differs from a drive that has no association at
    // all. Code that takes the first member must look at the count first.
    Associate(data, "ASSOCIATION_DATA_DRIVE", {});
    sections = BuildPhysicalDriveDetails(data, 3);
    EXPECT_EQ(RowValue(sections, "STR_PHYSICAL_DRIVE_DETAILS", "STR_ASSOCIATED_ARRAY"), "<none>");
    for (const DetailSection& section : sections)
        if (section.name == "STR_DEVICE_PATH") {
            EXPECT_TRUE(section.rows.empty()); // and no controller row: no master device is set
        }
    // The manager belongs to the process-wide state. The empty path section above rests on no
    // master device being set, so a test that selected one and left it would show up here.
    EXPECT_EQ(VWDOPL_PRIVATE::GetOPLState().deviceManager.GetMasterDevice(), Core::DevicePtr());
}

// The speed row is put together from the drive's phy children. With two of them it uses a text
// with two parameters, in the order of the phy numbers.
TEST(PhysicalDriveDetails, TransferSpeedOfTwoPhys)
{
    TestDevice drive = MakeTestDevice(kDrive, {{"ATTR_NAME_PHY_COUNT", "2"}});
    drive->AddChild(MakeTestDevice("ATTR_VALUE_TYPE_PHY", {{"ATTR_NAME_PHY_NUMBER", "0"},
                                                           {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"},
                                                           {"ATTR_NAME_NEGOTIATED_LINK_RATE", "12G"}}));
    // This phy carries a link rate too, but its status is not OK, so the row must show it as not
    // attached and leave the 12G out.
    drive->AddChild(MakeTestDevice("ATTR_VALUE_TYPE_PHY", {{"ATTR_NAME_PHY_NUMBER", "1"},
                                                           {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_NOT_OK"},
                                                           {"ATTR_NAME_NEGOTIATED_LINK_RATE", "12G"}}));
    EXPECT_EQ(RowValue(BuildPhysicalDriveDetails(drive, 3), "STR_PHYSICAL_DRIVE_DETAILS", "GUI_NAME_TRANSFER_SPEED"),
              "STR_TRANSFER_RATE_2_PHYS|12G|ATTR_VALUE_STATUS_DEVICE_NOT_ATTACHED");
    // At level 0 the same drive gives a single section, so the details section that holds the
    // speed row is not built.
    EXPECT_EQ(BuildPhysicalDriveDetails(drive, 0).size(), 1u);
}

} // namespace
} // namespace WebUiTest
