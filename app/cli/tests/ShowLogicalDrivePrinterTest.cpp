// The logical-drive and remote-volume printers on hand-made trees: the full
// record, full stripes with their undefined cases, status texts, cache
// statistics, summary lines and the config layout's blank line.
#include "app/cli/tests/ShowPrinterTestTree.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace VWDCML_PRIVATE {
namespace {

using FacadeTest::Associate;
using FacadeTest::Node;
using ShowTest::Scripted;

// Builds logical drives from attributes, prints them in detailed or summary form and compares
// either the whole text or the one line in question. The expected figures are derived ones: sizes
// come from block counts, the full stripe from the RAID level and the array's data drives, and
// progress from a percentage or from the blocks left. Several results depend on the surroundings
// of the drive, namely its parent array, a sibling volume or a scripted statistics read, so the
// tests build those first and call Show last.
class LogicalDrivePrinter : public ShowTest::ShowPrinterTest {
protected:
    void SetUp() override
    {
        // The inherited SetUp is hidden by this override and has to run before devices are added
        // to the tree.
        ShowPrinterTest::SetUp();
        controller_ = AddSlotController("C1", "4", "Orrin Array T1");
        array_ = Add(controller_, "ATTR_VALUE_TYPE_ARRAY", {{"ATTR_NAME_ARRAY_LABEL", "A"}});
    }

    // An array with `count` data drives, for the full stripe.
    Node ArrayWithDrives(int count)
    {
        // Repeated calls add further arrays with the same label to the controller. This does no
        // harm to the expected lines, because only the drive passed to Show is printed.
        const Node array = Add(controller_, "ATTR_VALUE_TYPE_ARRAY", {{"ATTR_NAME_ARRAY_LABEL", "B"}});
        // Filled by hand because the number of drives is known only at run time, while Associate
        // is given a braced list. A count of zero still leaves an association, just one without
        // devices.
        Core::DeviceAssociationPtr drives(new Core::DeviceAssociation("ASSOCIATION_DATA_DRIVE"));
        // The physical drives are children of the controller; the array merely refers to them
        // through the association.
        for (int i = 0; i < count; ++i)
            drives->AddDevice(Add(controller_, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"));
        array->AddAssociation(drives);
        return array;
    }

    // Also serves as a parent that is not an array, for the stripe case without one.
    Node controller_;
    // Array A, the parent of the logical drives in the tests that need no special array.
    Node array_;
};

// The line the record prints for a full stripe, or none.
TEST_F(LogicalDrivePrinter, FullStripeOrNoLineWhereTheSizeIsUndefined)
{
    // The RAID level, the array it sits on and the line expected in the record, where an empty
    // text means that no such line may appear.
    struct Case {
        const char* raid;
        int drives; // -1: the drive's parent is no array
        const char* groups; // nullptr: no group count
        const char* line;
    };
    // The strip is 512 blocks of 512 bytes, so 256 KB, and the stripe is that times the data
    // strips. RAID 5 on 4 drives: 3 x 256 = 768. RAID 10 on 4: 2 x 256 = 512. With parity groups
    // it is counted for one group: RAID 50 on 6 drives in 2 groups has 3 per group less 1 for
    // parity, so 512; RAID 60 on 8 has 4 less 2, again 512. The 1KTW level on 6 drives counts a
    // third, 2 x 256 = 512.
    const Case cases[] = {
        {"ATTR_VALUE_RAID_5", 4, nullptr, "         Full Stripe Size: 768 KB\n"},
        {"ATTR_VALUE_RAID_5", 6, nullptr, "         Full Stripe Size: 1280 KB\n"},
        {"ATTR_VALUE_RAID_10", 4, nullptr, "         Full Stripe Size: 512 KB\n"},
        {"ATTR_VALUE_RAID_0", 3, nullptr, "         Full Stripe Size: 768 KB\n"},
        {"ATTR_VALUE_RAID_50", 6, "2", "         Full Stripe Size: 512 KB\n"},
        {"ATTR_VALUE_RAID_60", 8, "2", "         Full Stripe Size: 512 KB\n"},
        {"ATTR_VALUE_RAID_1KTW", 6, nullptr, "         Full Stripe Size: 512 KB\n"},
        // Undefined: no groups, zero groups, no data drives, no array, and
        // fewer drives than parity.
        {"ATTR_VALUE_RAID_50", 6, nullptr, ""},
        {"ATTR_VALUE_RAID_60", 8, "0", ""},
        {"ATTR_VALUE_RAID_5", 0, nullptr, ""},
        {"ATTR_VALUE_RAID_5", -1, nullptr, ""},
        {"ATTR_VALUE_RAID_6", 2, nullptr, ""},
        {"ATTR_VALUE_RAID_60", 4, "2", ""},
    };
    for (const Case& c : cases) {
        // A negative count puts the logical drive directly below the controller, so there is no
        // array whose drives could be counted.
        const Node parent = c.drives < 0 ? controller_ : ArrayWithDrives(c.drives);
        // The strip size stays the same in all rows; level, drives and groups are what vary.
        const Node drive = Add(parent, "ATTR_VALUE_TYPE_LOGICAL_DRIVE",
                               {{"ATTR_NAME_RAID", c.raid}, {"ATTR_NAME_STRIPE_SIZE", "512"}});
        // Leaves the attribute out for null, so a missing group count is tested apart from a count
        // of zero.
        if (c.groups != nullptr)
            drive->Set("ATTR_NAME_PARITY_GROUP_COUNT", c.groups);
        const std::string text = Show({drive});
        // The leading blanks belong to the search text, so the line's indent is checked as well as
        // its label.
        const auto start = text.find("         Full Stripe Size: ");
        // Cuts out the line with its line end, or gives an empty text when there is none. For the
        // undefined cases this proves the line is missing, not that it prints a zero.
        const std::string line =
            start == std::string::npos ? "" : text.substr(start, text.find('\n', start) - start + 1);
        EXPECT_EQ(line, c.line) << c.raid << " on " << c.drives << " drives";
    }
}

TEST_F(LogicalDrivePrinter, StatusTextsWithTheirProgress)
{
    // Describes the drive by its attributes and the form to print, then the status text expected.
    // The last two members have defaults so that rows without a transforming array can leave them
    // out.
    struct Case {
        std::vector<std::pair<const char*, std::string>> attributes;
        // Selects the record or the summary line; the status text can differ between the two.
        bool detail;
        const char* status;
        bool arrayTransforming = false;
        // A degraded volume of the same array after it, of 1000 blocks with
        // this many left to transform; null: none.
        const char* siblingLeft = nullptr;
    };
    // Progress given as a percentage gets two decimals, 42.5 becoming 42.50, and counts as 0.00
    // when missing; a rebuild's 35 stays 35%. From blocks it is the part already done: 750 of 1000
    // left is 25.00%, 560 left is 44.00%. For a degraded volume the blocks count only if the array
    // is transforming or a rekey runs. With all 1000 left it waits when its sibling has 400 left,
    // since that one has moved, but shows 0.00% when the sibling has not started either.
    const Case cases[] = {
        {{{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_EXPANDING"}, {"ATTR_NAME_EXPAND_PERCENT_COMPLETE", "42.5"}},
         true,
         "Transforming, 42.50% complete"},
        {{{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_EXPANDING"}}, true, "Transforming, 0.00% complete"},
        {{{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_ENCRYPTION_MIGRATION"},
          {"ATTR_NAME_EXPAND_PERCENT_COMPLETE", "10"},
          {"ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_ENCODE_RUNNING",
           "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ENCODE_RUNNING_TRUE"}},
         true,
         "Encryption Encode Running, 10.00% complete"},
        {{{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"},
          {"ATTR_NAME_EXPAND_PERCENT_COMPLETE", "5"},
          {"ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_RUNNING",
           "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_REKEY_RUNNING_TRUE"}},
         true,
         "Encryption Rekey Running, 5.00% complete"},
        {{{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_RECOVERING"}, {"ATTR_NAME_REBUILD_PERCENT_COMPLETE", "35"}},
         true,
         "Recovering, 35% complete"},
        // A degraded volume says so beside its rekey, whose figure comes
        // from the blocks left when the controller answers them.
        {{{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_INTERIM_RECOVERY"},
          {"ATTR_NAME_USEABLE_BLOCKS", "1000"},
          {"ATTR_NAME_BLOCKS_LEFT_TO_EXPAND", "750"},
          {"ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_RUNNING",
           "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_REKEY_RUNNING_TRUE"}},
         true,
         "Interim Recovery Mode, Encryption Rekey Running, 25.00% complete"},
        // So does one whose transformation or encode goes on: the
        // controller answers the blocks it has left, and none at its end.
        {{{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_INTERIM_RECOVERY"},
          {"ATTR_NAME_USEABLE_BLOCKS", "1000"},
          {"ATTR_NAME_BLOCKS_LEFT_TO_EXPAND", "560"}},
         true,
         "Interim Recovery Mode, Transforming, 44.00% complete",
         true},
        {{{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_INTERIM_RECOVERY"},
          {"ATTR_NAME_USEABLE_BLOCKS", "1000"},
          {"ATTR_NAME_BLOCKS_LEFT_TO_EXPAND", "250"},
          {"ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_ENCODE_RUNNING",
           "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ENCODE_RUNNING_TRUE"}},
         true,
         "Interim Recovery Mode, Encryption Encode Running, 75.00% complete",
         true},
        {{{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_INTERIM_RECOVERY"}, {"ATTR_NAME_USEABLE_BLOCKS", "1000"}},
         true,
         "Interim Recovery Mode",
         true},
        {{{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_INTERIM_RECOVERY"},
          {"ATTR_NAME_USEABLE_BLOCKS", "1000"},
          {"ATTR_NAME_BLOCKS_LEFT_TO_EXPAND", "560"}},
         true,
         "Interim Recovery Mode",
         false},
        // Queued behind the volume whose blocks move: it waits.
        {{{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_INTERIM_RECOVERY"},
          {"ATTR_NAME_USEABLE_BLOCKS", "1000"},
          {"ATTR_NAME_BLOCKS_LEFT_TO_EXPAND", "1000"}},
         true,
         "Interim Recovery Mode, Waiting for Transformation",
         true,
         "400"},
        {{{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_INTERIM_RECOVERY"},
          {"ATTR_NAME_USEABLE_BLOCKS", "1000"},
          {"ATTR_NAME_BLOCKS_LEFT_TO_EXPAND", "1000"}},
         true,
         "Interim Recovery Mode, Transforming, 0.00% complete",
         true,
         "1000"},
        // A volume that is not degraded keeps its own status.
        {{{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_QUEUED_FOR_EXPANSION"},
          {"ATTR_NAME_USEABLE_BLOCKS", "1000"},
          {"ATTR_NAME_BLOCKS_LEFT_TO_EXPAND", "1000"}},
         true,
         "Waiting for Transformation",
         true,
         "400"},
        {{{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_RECOVERING"},
          {"ATTR_NAME_REBUILD_PERCENT_COMPLETE", "35"},
          {"ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_RUNNING",
           "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_REKEY_RUNNING_TRUE"}},
         false,
         "Recovering, 35% complete, Encryption Rekey Running"},
        {{{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"},
          {"ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_RUNNING",
           "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_REKEY_RUNNING_TRUE"}},
         true,
         "Failed, Encryption Rekey Running"},
        // The summary shows an erase's own status; the record the drive's.
        {{{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS"},
          {"ATTR_NAME_ERASE_STATUS", "ATTR_VALUE_ERASE_STATUS_QUEUED_FOR_ERASE"}},
         false,
         "Queued For Erase"},
        {{{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS"},
          {"ATTR_NAME_ERASE_STATUS", "ATTR_VALUE_ERASE_STATUS_QUEUED_FOR_ERASE"}},
         true,
         "Erase In Progress"},
    };
    for (const Case& c : cases) {
        // A new array for each row, so that neither the transforming flag nor the sibling of an
        // earlier row can affect a later one.
        const Node array = Add(controller_, "ATTR_VALUE_TYPE_ARRAY", {{"ATTR_NAME_ARRAY_LABEL", "B"}});
        // The flag belongs to the array, not the volume: the same 560 blocks left print as a
        // transformation with it and as plain Interim Recovery Mode without it.
        if (c.arrayTransforming)
            array->Set("ATTR_NAME_IS_ARRAY_TRANSFORMING", "ATTR_VALUE_IS_ARRAY_TRANSFORMING_TRUE");
        // Number 0 is shown as logical drive 1, which is what the summary text below expects.
        const Node drive = Add(array, "ATTR_VALUE_TYPE_LOGICAL_DRIVE", {{"ATTR_NAME_DRIVE_NUMBER", "0"}});
        for (const auto& [name, value] : c.attributes)
            drive->Set(name, value);
        // The sibling is never passed to Show. It is there because the printer has to look at the
        // other volumes of the array to tell a waiting volume from a moving one.
        if (c.siblingLeft != nullptr)
            Add(array, "ATTR_VALUE_TYPE_LOGICAL_DRIVE",
                {{"ATTR_NAME_DRIVE_NUMBER", "1"},
                 {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_INTERIM_RECOVERY"},
                 {"ATTR_NAME_USEABLE_BLOCKS", "1000"},
                 {"ATTR_NAME_BLOCKS_LEFT_TO_EXPAND", c.siblingLeft}});
        const std::string text = Show({drive}, {.detail = c.detail});
        // The expected text runs up to the end of the line, so a status with something extra after
        // it fails: "Interim Recovery Mode" does not match a line that goes on with
        // "Transforming". In the summary the drive has no size or RAID level, so the status
        // follows its number directly.
        const std::string expected = c.detail ? "         Status: " + std::string(c.status) + "\n"
                                              : "      logicaldrive 1, " + std::string(c.status) + ")\n";
        // The whole output is given on failure, since a failed search by itself does not tell what
        // was printed.
        EXPECT_NE(text.find(expected), std::string::npos) << text;
    }
}

// Sets nearly everything the record can show and compares the complete text, so the order of the
// lines, their indents and the labels are all fixed here. A printer change that moves or renames a
// line has to be made in this text too.
TEST_F(LogicalDrivePrinter, FullRecordOfACachedEncryptedDriveQueuedForRapidParity)
{
    // Encryption is enabled on the controller, while the drive's own encryption state and key wait
    // are attributes of the drive.
    controller_->Set("ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE");
    // Three data drives under RAID 5 leave two for data, hence a full stripe of 2 x 256 = 512 KB.
    Associate(array_, "ASSOCIATION_DATA_DRIVE",
              {Add(controller_, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"), Add(controller_, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"),
               Add(controller_, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE")});
    // Values that are converted for display: 1048576000 blocks of 512 bytes are 500.0 GB in units
    // of 1024, the strip size of 512 blocks is 256 KB, and drive number 1 and cache LUN 4 are
    // shown counted from one, as 2 and 5. The queued status appears in three places: the notice on
    // top, the status line and the parity initialization line. The label's markup is printed as it
    // stands, and the transform attribute set to false leaves no line.
    const Scripted drive = AddScripted(
        array_, "ATTR_VALUE_TYPE_LOGICAL_DRIVE",
        {{"ATTR_NAME_DRIVE_NUMBER", "1"},
         {"ATTR_NAME_USEABLE_BLOCKS", "1048576000"},
         {"ATTR_NAME_RAID", "ATTR_VALUE_RAID_5"},
         {"ATTR_NAME_HEADS", "255"},
         {"ATTR_NAME_SECTORS", "32"},
         {"ATTR_NAME_CYLINDERS", "65535"},
         {"ATTR_NAME_STRIPE_SIZE", "512"},
         {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_RPI_QUEUED"},
         {"ATTR_NAME_ARRAY_ACCELERATOR", "ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED"},
         {"ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER", "600F3A10"},
         {"ATTR_NAME_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM", "ATTR_VALUE_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM_FALSE"},
         {"ATTR_NAME_LOGICAL_DRIVE_NAME", "<b>System</b>"},
         {"ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA"},
         {"ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR", "ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_SSD_CACHE"},
         {"ATTR_NAME_CACHE_WRITE_POLICY", "ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK"},
         {"ATTR_NAME_CACHE_WRITE_POLICY_REQUESTED", "ATTR_VALUE_CACHE_WRITE_POLICY_REQUESTED_WRITETHROUGH"},
         {"ATTR_NAME_CACHE_WRITE_POLICY_STATUS", "ATTR_VALUE_CACHE_WRITE_POLICY_STATUS_OK"},
         {"ATTR_NAME_CACHING_ASSOCIATION", "ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN"},
         {"ATTR_NAME_CACHE_LUN", "4"},
         {"ATTR_NAME_LU_CACHE_STATE", "ATTR_VALUE_LU_CACHE_STATE_GOOD"},
         {"ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION", "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON"},
         {"ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT", "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT_FALSE"}});
    // The state is a list of values. This one brings up the long message about the strip size,
    // which is printed as a single line, unlike the wrapped notice at the top.
    Core::AttributeValueList states;
    states.PushBack(Core::AttributeValue("ATTR_VALUE_STATE_POTENTIAL_STRIPE_SIZE_LOCK_UP"));
    // Set takes text, so a list value has to be passed as a named attribute.
    drive->SetAttribute(Core::NamedAttribute("ATTR_NAME_STATE", Core::AttributeValue(states)));
    // A read without a write hit rate: nothing was counted on that side.
    drive->Script("OPERATION_READ_SSD_CACHE_STATS", [](ShowTest::ScriptedDevice&) {
        // The figures come back in the result of the operation and are not stored on the device.
        // The hit rate of 75.000000 is shortened to 75%, while the missing write rate prints as 0
        // without a percent sign.
        return ShowTest::Succeeded({{"ATTR_NAME_READ_CACHE_HITS", "75"},
                                    {"ATTR_NAME_READ_CACHE_MISSES_TOTAL", "25"},
                                    {"ATTR_NAME_READ_CACHE_HIT_RATE", "75.000000"},
                                    {"ATTR_NAME_WRITE_CACHE_HITS", "0"},
                                    {"ATTR_NAME_WRITE_CACHE_MISSES_TOTAL", "0"}});
    });

    // The notice is wrapped at 79 columns; the command line's wrap keeps the
    // blank before a word that starts in the last column.
    EXPECT_EQ(Show({drive}),
              "Orrin Array T1 in Slot 4\n"
              "\n"
              "This logical drive is queued for rapid parity initialization.  The logical\n"
              "drive will not be available to the operating system until the initialization\n"
              "process completes.  Most operations on the logical drive will not be available \n"
              "while the initialization is queued or in progress.\n"
              "      Logical Drive: 2\n"
              "         Size: 500.0 GB\n"
              "         Fault Tolerance: 5\n"
              "         Heads: 255\n"
              "         Sectors Per Track: 32\n"
              "         Cylinders: 65535\n"
              "         Strip Size: 256 KB\n"
              "         Full Stripe Size: 512 KB\n"
              "         Status: Queued for Rapid Parity Initialization\n"
              "         Caching:  Enabled\n"
              "         Parity Initialization Status: Queued for Rapid Parity Initialization\n"
              "         Unique Identifier: 600F3A10\n"
              "   Logical Drive Message: This logical drive has a high physical drive count as well as a high strip "
              "size value such that a controller lock up could occur. It is recommended that the stripe size be "
              "migrated to a lower value.\n"
              "         Logical Drive Label: <b>System</b>\n"
              "         Drive Type: Data\n"
              "         Cache Write Policy: writeback\n"
              "         Cache Write Policy Requested: writethrough\n"
              "         Cache Write Policy Status: OK\n"
              "         Caching Association: OrrinCache for Logical Drive\n"
              "         Cache LUN: 5\n"
              "         LU Cache State: Good\n"
              "         Read Cache Hits: 75\n"
              "         Read Cache Misses (Total): 25\n"
              "         Read Cache Hit Rate: 75%\n"
              "         Write Cache Hits: 0\n"
              "         Write Cache Misses (Total): 0\n"
              "         Write Cache Hit Rate: 0\n"
              "         LD Acceleration Method: QSN Orrincache\n"
              "         Encryption: On\n"
              "         Encryption Key Wait: False\n");
    // Six lines come from the statistics, yet the read may be run only once.
    EXPECT_EQ(drive->performed, std::vector<std::string>{"OPERATION_READ_SSD_CACHE_STATS"});
}

// Statistics are optional: a drive whose read fails and one that does not offer it both print
// their record without these lines.
TEST_F(LogicalDrivePrinter, FailedOrAbsentStatisticsLeaveNoLine)
{
    // Offers the read and fails it, so the printer gets a result that it must not print from.
    const Scripted failing = AddScripted(array_, "ATTR_VALUE_TYPE_LOGICAL_DRIVE", {{"ATTR_NAME_DRIVE_NUMBER", "0"}});
    failing->Script("OPERATION_READ_SSD_CACHE_STATS", [](ShowTest::ScriptedDevice&) { return ShowTest::Failed(); });
    // Has no script at all, so there is no operation to run.
    const Node plain = Add(array_, "ATTR_VALUE_TYPE_LOGICAL_DRIVE", {{"ATTR_NAME_DRIVE_NUMBER", "1"}});
    const std::string text = Show({failing, plain});
    // This fragment is common to the hit counts and the hit rates, for reads and writes alike, so
    // one search covers them.
    EXPECT_EQ(text.find("Cache Hit"), std::string::npos) << text;
    // Shows that the read was really tried; otherwise the missing lines could also mean that the
    // printer had skipped it.
    EXPECT_EQ(failing->performed, std::vector<std::string>{"OPERATION_READ_SSD_CACHE_STATS"});
}

// The caching association tells the two sides apart: the drive that is being cached says so in one
// word, and the one that does the caching names the drive it serves.
TEST_F(LogicalDrivePrinter, SummaryLinesOfCachedCachingAndBackupDrives)
{
    // 585937500 blocks of 512 bytes are 300,000,000,000 bytes, which is 279.4 GB in units of 1024.
    // RAID_10 is displayed as RAID 1+0.
    const Node cached = Add(array_, "ATTR_VALUE_TYPE_LOGICAL_DRIVE",
                            {{"ATTR_NAME_DRIVE_NUMBER", "1"},
                             {"ATTR_NAME_USEABLE_BLOCKS", "585937500"},
                             {"ATTR_NAME_RAID", "ATTR_VALUE_RAID_10"},
                             {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"},
                             {"ATTR_NAME_CACHING_ASSOCIATION", "ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN"}});
    // The served drive is stored as number 1 and named as Logical Drive 2, counted from one just
    // like the drive's own number, where 5 becomes 6.
    const Node cache = Add(array_, "ATTR_VALUE_TYPE_LOGICAL_DRIVE",
                           {{"ATTR_NAME_DRIVE_NUMBER", "5"},
                            {"ATTR_NAME_RAID", "ATTR_VALUE_RAID_1"},
                            {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"},
                            {"ATTR_NAME_CACHING_ASSOCIATION", "ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN"},
                            {"ATTR_NAME_PRIMARY_LUN", "1"}});
    // No RAID level is set, so the line goes from the number straight to the status, and the drive
    // type adds "Backup" at the end.
    const Node backup =
        Add(array_, "ATTR_VALUE_TYPE_LOGICAL_DRIVE",
            {{"ATTR_NAME_DRIVE_NUMBER", "2"},
             {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"},
             {"ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP"}});
    EXPECT_EQ(Show({cached, cache, backup}, {.detail = false}),
              "Orrin Array T1 in Slot 4\n"
              "      logicaldrive 2 (279.4 GB, RAID 1+0, OK, cached)\n"
              "      logicaldrive 6, RAID 1, OK, OrrinCache for Logical Drive 2)\n"
              "      logicaldrive 3, OK, Backup)\n");
}

// Here the controller and array headings are gone and a blank line separates the groups instead.
TEST_F(LogicalDrivePrinter, ConfigLayoutPutsOneBlankLineBeforeAnArraysDrivesAndNoHeading)
{
    const Node first = Add(array_, "ATTR_VALUE_TYPE_LOGICAL_DRIVE",
                           {{"ATTR_NAME_DRIVE_NUMBER", "0"}, {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"}});
    // In the same array as the first, so it must follow without another blank line. Ports in this
    // layout differ: there each one gets its own.
    const Node second = Add(array_, "ATTR_VALUE_TYPE_LOGICAL_DRIVE",
                            {{"ATTR_NAME_DRIVE_NUMBER", "1"}, {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"}});
    EXPECT_EQ(Show({first, second}, {.detail = false, .config = true}), "\n"
                                                                        "      logicaldrive 1, OK)\n"
                                                                        "      logicaldrive 2, OK)\n");
}

// A remote volume is listed like a logical drive but described by the enclosure that provides it.
TEST_F(LogicalDrivePrinter, RemoteVolumeInBothForms)
{
    // The volume number is printed as stored, so 0 stays 0, whereas the drive numbers of logical
    // drives are raised by one.
    const Node volume = Add(controller_, "ATTR_VALUE_TYPE_REMOTE_VOLUME",
                            {{"ATTR_NAME_VOLUME_NUMBER", "0"},
                             {"ATTR_NAME_VOLUME_ENCLOSURE_PRODUCT_ID", "OR-EXT-ARRAY12"},
                             {"ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER", "600F3A10EA01"},
                             {"ATTR_NAME_VOLUME_ENCLOSURE_WWID", "5F3A1C00004A0301"}});
    EXPECT_EQ(Show({volume}), "Orrin Array T1 in Slot 4\n"
                              "      Logical Drive: 0\n"
                              "         Remote - OR-EXT-ARRAY12\n"
                              "         Unique Identifier: 600F3A10EA01\n"
                              "         Enclosure WWID: 5F3A1C00004A0301\n");
    // The summary joins the number, product and identifier on one line and leaves out the
    // enclosure's WWID.
    EXPECT_EQ(Show({volume}, {.detail = false}),
              "Orrin Array T1 in Slot 4\n"
              "      Logical Drive: 0 Remote - OR-EXT-ARRAY12 Unique Identifier: 600F3A10EA01\n");
}

} // namespace
} // namespace VWDCML_PRIVATE
