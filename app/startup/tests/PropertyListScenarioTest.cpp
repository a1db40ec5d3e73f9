// Property lists of devices of simulated machines after a full
// reenumeration, per mode: what the reads publish reaches the rows.
#include "app/startup/ControllerProperties.h"
#include "app/startup/EnclosureProperties.h"
#include "app/startup/LogicalDriveProperties.h"
#include "app/startup/PhysicalDriveProperties.h"
#include "app/startup/tests/PropertyListTestTree.h"
#include "app/startup/tests/SimulatedStartupFixture.h"
#include "devicemodel/core/DeviceFinder.h"
#include "platform/sim/SimulatedMachine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace StartupTest {
namespace {

using Lines = std::vector<std::string>;

// On a mismatch the actual lines are printed one per line, quoted, so that
// the difference is easy to read.
void ExpectLines(const Lines& actual, const Lines& expected, const std::string& what)
{
    // Order counts as well as content: the two vectors must match line for line, so a moved, extra
    // or missing row fails just as a wrong value does.
    if (actual == expected)
        return;
    std::string text;
    for (const std::string& line : actual)
        text += "    \"" + line + "\",\n";
    // ADD_FAILURE records the failure without leaving the test, so later comparisons still run and
    // one run can show several differing lists. If the actual list is empty, nothing follows the
    // heading.
    ADD_FAILURE() << what << " differs; it is:\n" << text;
}

// A test starts one of the two machines first and then looks devices up by unique id under the
// inherited root_. The ids in the tests belong to the machine that was started: AC:1203013548 to
// the list machine, AC:1129520553 and AC:580453719 to the default one.
class PropertyListScenario : public SimulatedStartup {
protected:
    // The machine with one controller: a RAID 5 array of four drives with
    // a spare, a solid-state drive with wear and carrier data, a volume
    // with two partitions.
    void StartListMachine() { StartMachine(SimTest::DescriptionFile{"data/property_lists.json"}); }
    void StartDefaultMachine() { StartMachine(SimTest::ReadFile(Sim::DefaultMachinePath())); }

    // Finds a device by its unique id anywhere below root_. A miss is reported with the id but
    // does not stop the test, because gtest's ASSERT macros need a function returning void; the
    // empty pointer goes back to the caller, which must assert on it if it cannot go on.
    Core::DevicePtr Device(const std::string& uniqueId)
    {
        Core::DeviceFinder finder(root_);
        finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_UNIQUE_ID", uniqueId));
        Core::DevicePtr device = finder.FindFirst(Core::DeviceFinder::Subtree);
        EXPECT_TRUE(device) << uniqueId;
        return device;
    }
};

// Renders one section by wrapping it in a list of its own, so the result begins with that
// section's heading. The index counts the sections that are present, not fixed places: the
// advanced parameters are section 3 under RIS but section 2 under OPL. An index past the end gives
// the line "missing", which shows up as an ordinary mismatch instead of a read out of range.
Lines Section(VWDCOMMON::PropertyList list, unsigned long long index)
{
    return index < list.Size() ? Render(VWDCOMMON::PropertyList(1, list.At(index))) : Lines{"missing"};
}

// Asks for the same controller's list in three modes. The hardware rows are common to them, and
// the modes differ in the power rows after those, in the encryption section and in whether
// advanced rows without a value are kept.
TEST_F(PropertyListScenario, ControllerPerMode)
{
    StartListMachine();
    const Core::DevicePtr controller = Device("AC:1203013548");
    // Device() reports a miss without ending the test, so this assertion is what keeps an empty
    // pointer out of the three calls below.
    ASSERT_TRUE(controller);
    // The section keys in the order RIS gives them. The OPL expectation picks from this list by
    // index, so a new or moved entry here means changing those indexes too.
    const Lines all = {"STR_CONTROLLER_HARDWARE_INFO", "STR_LABEL_CONTROLLER_SETTINGS", "STR_ENCRYPTION_SETTINGS",
                       "OPERATION_WRITE_MANAGE_ADVANCED_CONTROLLER_PARAMETERS", "STR_CONTROLLER_CONFIGURATION"};
    // Rows shared by the three modes, heading included. The power rows come after them, so the RIS
    // and OPL expectations append to a copy. The two software RAID rows read NA in each mode, so
    // an NA value alone does not make a row disappear outside RIS.
    const Lines hardware = {
        "[STR_CONTROLLER_HARDWARE_INFO]",
        "ATTR_NAME_CONTROLLER_NAME = ATTR_VALUE_CONTROLLER_NAME_CALCASTE",
        "ATTR_NAME_MARKETING_NAME = Orrin Array C100-4i",
        "ATTR_NAME_SLOT = 3",
        "STR_NEGOTIATED_PCIE_DATA_RATE = STR_PCIE_DATA_RATE_EXPANDED|3|8|7880",
        "ATTR_NAME_HARDWARE_REVISION = A",
        "ATTR_NAME_CONTROLLER_SERIAL_NUMBER = OAC2C4FD41D",
        "ATTR_NAME_FIRMWARE_VERSION = 1.98",
        "STR_SOFTWARE_RAID_HBA_FIRMWARE_REV = NA",
        "STR_SOFTWARE_RAID_HBA_MODE_OPTION_ROM_REV = NA",
        "ATTR_NAME_PORTS = STR_PORT_INFO_TEMPLATE_INTERNAL_ONLY|1",
        "ATTR_NAME_CONTROLLER_MEMORY_SIZE = 4194304",
        "ATTR_NAME_BATTERY_PACK_COUNT = 1",
    };
    // The supported modes joined with "|". RIS shows this string as it is, while OPL puts
    // GUI_VALUE_SUPPORTED_POWER_MODES and another "|" in front, which makes the modes arguments of
    // that text key.
    const std::string modes =
        "ATTR_VALUE_POWER_MODE_LOW|ATTR_VALUE_POWER_MODE_LOW_AUTOMATED|ATTR_VALUE_POWER_MODE_PERFORMANT";

    // RIS: every section and row, the power rows in their REST form.
    VWDCOMMON::PropertyList ris = VWDCOMMON::GetControllerProperties(controller, "RIS");
    EXPECT_EQ(SectionKeys(ris), all);
    Lines expected = hardware;
    expected.insert(expected.end(),
                    {"GUI_NAME_SUPPORTED_POWER_MODES = " + modes,
                     "ATTR_NAME_POWER_MODE_CONFIGURED = ATTR_VALUE_POWER_MODE_PERFORMANT",
                     "ATTR_NAME_POWER_MODE_OPERATIONAL = ATTR_VALUE_POWER_MODE_PERFORMANT",
                     "ATTR_NAME_POWER_MODE_WARNING_TEMPERATURE = ATTR_VALUE_POWER_MODE_WARNING_TEMPERATURE_FALSE",
                     "ATTR_NAME_POWER_MODE_WARNING_CHANGED_MODE = ATTR_VALUE_POWER_MODE_WARNING_CHANGED_MODE_FALSE",
                     "ATTR_NAME_POWER_MODE_WARNING_CHANGED_DRIVE = ATTR_VALUE_POWER_MODE_WARNING_CHANGED_DRIVE_FALSE",
                     "ATTR_NAME_POWER_MODE_WARNING_REBOOT = ATTR_VALUE_POWER_MODE_WARNING_REBOOT_NOT_REQUIRED"});
    ExpectLines(Section(ris, 0), expected, "RIS hardware");
    // RIS keeps rows that have no value: five of these six read NA. Under OPL the same section
    // shrinks to the elevator sort row.
    ExpectLines(
        Section(ris, 3),
        {"[OPERATION_WRITE_MANAGE_ADVANCED_CONTROLLER_PARAMETERS]", "ATTR_NAME_DEGRADED_PERFORMANCE_OPTIMIZATION = NA",
         "ATTR_NAME_ELEVATOR_SORT = ATTR_VALUE_ELEVATOR_SORT_ENABLED", "ATTR_NAME_INCONSISTENCY_REPAIR_POLICY = NA",
         "ATTR_NAME_QUEUE_DEPTH = NA", "ATTR_NAME_MNP_DELAY = NA", "ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SETTING = NA"},
        "RIS advanced");

    // OPL: no encryption section (not supported), the browser's power rows,
    // the operational mode only when it differs.
    VWDCOMMON::PropertyList opl = VWDCOMMON::GetControllerProperties(controller, "OPL");
    // Leaves out all[2], the encryption section, which moves the later sections down by one.
    EXPECT_EQ(SectionKeys(opl), (Lines{all[0], all[1], all[3], all[4]}));
    // Starts again from the shared rows; without this the RIS power rows added above would still
    // be in the expectation.
    expected = hardware;
    // Two power rows where RIS has seven. The configured and the operational mode are both
    // PERFORMANT on this machine, so no operational row is expected, and no warning rows either.
    expected.insert(expected.end(), {"GUI_NAME_SUPPORTED_POWER_MODES = GUI_VALUE_SUPPORTED_POWER_MODES|" + modes,
                                     "ATTR_NAME_POWER_MODE_CONFIGURED = ATTR_VALUE_POWER_MODE_PERFORMANT"});
    ExpectLines(Section(opl, 0), expected, "OPL hardware");
    // Index 2 here is the section that was index 3 under RIS, because the encryption section
    // before it is gone.
    ExpectLines(Section(opl, 2),
                {"[OPERATION_WRITE_MANAGE_ADVANCED_CONTROLLER_PARAMETERS]",
                 "ATTR_NAME_ELEVATOR_SORT = ATTR_VALUE_ELEVATOR_SORT_ENABLED"},
                "OPL advanced");

    // Any other mode: the same sections, no power rows.
    VWDCOMMON::PropertyList cli = VWDCOMMON::GetControllerProperties(controller, "CLI");
    // Compares with the OPL keys, which were checked against literal keys above, so the two modes
    // are held to the same sections in the same order.
    EXPECT_EQ(SectionKeys(cli), SectionKeys(opl));
    // The whole section is compared, so a power row appearing after the battery pack count would
    // fail here.
    ExpectLines(Section(cli, 0), hardware, "CLI hardware");
}

// Three drives, one per mode: the solid-state drive under RIS, a data drive under OPL, the spare
// under CLI. For the spare three keys are asked for but two rows expected: RowsOf returns just the
// rows it finds, so this also checks that the product id, which has no value, is not listed under
// CLI.
TEST_F(PropertyListScenario, PhysicalDrivesPerMode)
{
    // In the list below, ATTR_NAME_STATUS stands twice, so a key does not identify a row. The wear
    // rows agree with each other: 1000 hours are about 41.7 days for 3 percent of the wear, and
    // the other 97 percent at that rate take 41.7 * 97 / 3, about 1347 days.
    StartListMachine();
    // A solid-state drive with wear and carrier data, under RIS.
    ExpectLines(Render(VWDCOMMON::GetPhysicalDriveProperties(Device("AC:1203013548,PD:5"), "RIS")),
                {
                    "[STR_PHYSICAL_DRIVE_DETAILS]",
                    "ATTR_NAME_STATUS = ATTR_VALUE_STATUS_OK",
                    "ATTR_NAME_STATUS = NA",
                    "ATTR_NAME_ERASE_PATTERN = NA",
                    "ATTR_NAME_ERASE_PERCENT_COMPLETE = NA",
                    "ATTR_NAME_SANITIZE_ESTIMATED_TIME = STR_SANITIZE_ESTIMATED_TIME_BLOCK|0|2",
                    "ATTR_NAME_ENCRYPTION_ENCRYPTED_DRIVE = NA",
                    "ATTR_NAME_DRIVE_TYPE = ATTR_VALUE_DRIVE_TYPE_UNASSIGNED",
                    "ATTR_NAME_SPARE_REBUILD_MODE = NA",
                    "ATTR_NAME_TOTAL_BLOCKS = 1677721600",
                    "ATTR_NAME_BLOCK_SIZE = 512",
                    "ATTR_NAME_NATIVE_BLOCK_SIZE = 512",
                    "ATTR_NAME_INTERFACE = ATTR_VALUE_INTERFACE_SATA_SSD",
                    "STR_MODEL = ORRIN   OSA800G",
                    "ATTR_NAME_PRODUCT_ID = NA",
                    "ATTR_NAME_SERIAL_NUMBER = ODR309AB688",
                    "ATTR_NAME_FIRMWARE_REVISION = S310",
                    "ATTR_NAME_MIN_GOOD_FIRMWARE_REVISION = NA",
                    "ATTR_NAME_CURRENT_TEMPERATURE = 30",
                    "ATTR_NAME_MAXIMUM_TEMPERATURE = 40",
                    "ATTR_NAME_ROTATIONAL_SPEED = NA",
                    "ATTR_NAME_PHY_COUNT = 1",
                    "GUI_NAME_TRANSFER_SPEED = ATTR_VALUE_NEGOTIATED_LINK_RATE_6_0_GBPS",
                    "[STR_ORRINSSD_STATUS]",
                    "STR_SSD_STATUS_MESSAGE = STR_OK",
                    "ATTR_NAME_EXINFO_POWER_ON_HOURS = 1000",
                    "ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT = 1347",
                    "ATTR_NAME_EXINFO_SSD_UTILIZATION = 3.000000",
                    "[STR_PHYSICAL_DRIVE_AUTHENTICATION]",
                    "ATTR_NAME_CARRIER_AUTHENTICATION_STATUS = ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_OK",
                    "ATTR_NAME_CARRIER_APPLICATION_VERSION = 5",
                    "ATTR_NAME_CARRIER_BOOTLOADER_VERSION = 2",
                },
                "solid-state drive RIS");

    // A data drive of the RAID 5 array under OPL: rows without a value go.
    const Lines dataDetails = {
        "[STR_PHYSICAL_DRIVE_DETAILS]",
        "ATTR_NAME_STATUS = ATTR_VALUE_STATUS_OK",
        "ATTR_NAME_STATUS = NA",
        "ATTR_NAME_SANITIZE_ESTIMATED_TIME = STR_SANITIZE_ESTIMATED_TIME_OVERWRITE|1|6",
        "ATTR_NAME_DRIVE_TYPE = ATTR_VALUE_DRIVE_TYPE_DATA",
        "ATTR_NAME_SPARE_REBUILD_MODE = NA",
        "ATTR_NAME_TOTAL_BLOCKS = 1258291200",
        "ATTR_NAME_BLOCK_SIZE = 512",
        "ATTR_NAME_NATIVE_BLOCK_SIZE = 512",
        "ATTR_NAME_INTERFACE = ATTR_VALUE_INTERFACE_SAS",
        "STR_MODEL = ORRIN   OHS600G",
        "ATTR_NAME_SERIAL_NUMBER = ODR359ABE67",
        "ATTR_NAME_FIRMWARE_REVISION = H104",
        "ATTR_NAME_CURRENT_TEMPERATURE = 30",
        "ATTR_NAME_MAXIMUM_TEMPERATURE = 40",
        "ATTR_NAME_ROTATIONAL_SPEED = 10000",
        "ATTR_NAME_PHY_COUNT = 2",
        "GUI_NAME_TRANSFER_SPEED = STR_TRANSFER_RATE_2_PHYS|ATTR_VALUE_NEGOTIATED_LINK_RATE_12_0_GBPS|"
        "ATTR_VALUE_STATUS_DEVICE_NOT_ATTACHED",
    };
    // The result is kept because its two sections are compared separately. In the details above,
    // the second status row and the spare rebuild mode stay as NA although other empty rows are
    // gone. The drive has two phys, so its transfer speed is a two-phy text with one argument per
    // phy, the second not attached.
    VWDCOMMON::PropertyList data = VWDCOMMON::GetPhysicalDriveProperties(Device("AC:1203013548,PD:0"), "OPL");
    ExpectLines(Section(data, 0), dataDetails, "data drive OPL");
    // The wear section is listed even for this rotating drive, which has no wear data. The message
    // and the utilization stay as NA, while the rows for power-on hours and remaining days are
    // left out.
    ExpectLines(Section(data, 1),
                {"[STR_ORRINSSD_STATUS]", "STR_SSD_STATUS_MESSAGE = NA", "ATTR_NAME_EXINFO_SSD_UTILIZATION = NA"},
                "data drive OPL wear");

    // The spare under another mode: its type and its array's rebuild mode.
    EXPECT_EQ(RowsOf(VWDCOMMON::GetPhysicalDriveProperties(Device("AC:1203013548,PD:4"), "CLI"),
                     {"ATTR_NAME_DRIVE_TYPE", "ATTR_NAME_SPARE_REBUILD_MODE", "ATTR_NAME_PRODUCT_ID"}),
              (Lines{"ATTR_NAME_DRIVE_TYPE = ATTR_VALUE_DRIVE_TYPE_SPARE",
                     "ATTR_NAME_SPARE_REBUILD_MODE = ATTR_VALUE_SPARE_REBUILD_MODE_DEDICATED"}));
}

// The three expected lists are put together from shared pieces: a head that depends on the mode,
// then the size rows, the name, and finally the volume rows with the accelerator section.
TEST_F(PropertyListScenario, LogicalDrivePerMode)
{
    StartListMachine();
    // The id counts from 0 but the number shown under RIS counts from 1, so LD:0 is listed as
    // logical drive 1.
    const Core::DevicePtr drive = Device("AC:1203013548,LD:0");
    // Size rows common to the modes. The stripe size follows from the strip size: RAID 5 over four
    // drives has three data strips and one parity strip per stripe, so 3 * 262144 = 786432 bytes.
    const Lines tail = {
        "ATTR_NAME_USEABLE_BLOCKS = 209715200",
        "ATTR_NAME_BLOCK_SIZE = 512",
        "ATTR_NAME_RAID = ATTR_VALUE_RAID_5",
        "ATTR_NAME_DRIVE_GEOMETRY = 65535 / 255 / 32",
        "STR_STRIP_SIZE_IN_BYTES = 262144",
        "STR_STRIPE_SIZE_IN_BYTES = 786432",
        "ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER = 600F3A10D3B6F4AE8C596ECD592B0D4C",
    };
    // Raw strings keep the backslashes of the Windows names readable. The second partition's row
    // has an empty key, so its line begins with " = "; it continues the partition row above it.
    // The heading of the next section is part of this piece, because no mode puts a row between
    // the two.
    const Lines volumes = {
        R"(ATTR_NAME_DRIVE_ACCESS_NAME = \\.\PhysicalDrive0 (Disk0))",
        R"(STR_PARTITION_INFORMATION = STR_PARTITION_INFO_TEMPLATE|2|[STR_GIB|60.0]|D:\)",
        " = STR_PARTITION_INFO_TEMPLATE|3|[STR_MIB|512]|Offline",
        "[ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR]",
        "STR_LOGICAL_DRIVE_ACCELERATOR_SHORT = STR_LOGICAL_DRIVE_ACCELERATOR_CONTROLLER_CACHE_SHORT",
        "ATTR_NAME_ARRAY_ACCELERATOR = ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED",
    };
    // Concatenates the pieces in the order given. Each inner brace list in the calls becomes a
    // Lines of its own, so literal rows and the shared constants can be mixed.
    auto join = [](std::initializer_list<Lines> parts) {
        Lines lines;
        for (const Lines& part : parts)
            lines.insert(lines.end(), part.begin(), part.end());
        return lines;
    };
    // Under RIS the empty rows stay as NA and some keys come twice. The cache state is listed two
    // times, and the drive access name is NA before the logical drive name and has its real value
    // after it.
    ExpectLines(
        Render(VWDCOMMON::GetLogicalDriveProperties(drive, "RIS")),
        join({{"[STR_LOGICAL_DRIVE_DETAILS]", "STR_LOGICAL_DRIVE_NUMBER = 1", "ATTR_NAME_LU_CACHE_STATE = NA",
               "ATTR_NAME_STATUS = NA", "ATTR_NAME_ERASE_PATTERN = NA", "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION = NA",
               "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE = NA",
               "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_BACKUP = NA", "ATTR_NAME_LU_CACHE_STATE = NA",
               "ATTR_NAME_EXPAND_PERCENT_COMPLETE = NA", "ATTR_NAME_REBUILD_FAULT_TOLERANCE_PERCENT_COMPLETE = NA",
               "ATTR_NAME_ERASE_PERCENT_COMPLETE = NA",
               "ATTR_NAME_PARITY_INITIALIZATION_STATUS = ATTR_VALUE_PARITY_INITIALIZATION_STATUS_COMPLETED",
               "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS = NA"},
              tail,
              {"ATTR_NAME_DRIVE_ACCESS_NAME = NA", "ATTR_NAME_LOGICAL_DRIVE_NAME = Data"},
              volumes}),
        "RIS");
    // OPL shows a cache state that is not good (here: none at all).
    const Lines opl =
        join({{"[STR_LOGICAL_DRIVE_DETAILS]", "ATTR_NAME_LU_CACHE_STATE = NA", "ATTR_NAME_STATUS = NA",
               "ATTR_NAME_PARITY_INITIALIZATION_STATUS = ATTR_VALUE_PARITY_INITIALIZATION_STATUS_COMPLETED"},
              tail,
              {"ATTR_NAME_LOGICAL_DRIVE_NAME = Data"},
              volumes});
    ExpectLines(Render(VWDCOMMON::GetLogicalDriveProperties(drive, "OPL")), opl, "OPL");
    Lines cli = opl;
    // Under CLI the cache state row is the one difference from OPL. It is removed by position:
    // index 0 is the section heading and index 1 the cache state, so the order at the start of the
    // OPL list must not change without changing this line.
    cli.erase(cli.begin() + 1);
    ExpectLines(Render(VWDCOMMON::GetLogicalDriveProperties(drive, "CLI")), cli, "CLI");
}

// The enclosure is checked under RIS; the array is checked under RIS and OPL against a single
// expectation.
TEST_F(PropertyListScenario, EnclosureAndArray)
{
    StartListMachine();
    // Inquiry texts are compared with their padding: the vendor is filled with spaces to 8
    // characters and the product to 16, so trimming them would fail the test. The empty serial
    // number gives an empty value, not NA, and the drive bays row comes twice, first as NA and
    // then as 8.
    ExpectLines(Render(VWDCOMMON::GetEnclosureProperties(Device("AC:1203013548,SE:AC:120301354800"), "RIS")),
                {
                    "[ATTR_VALUE_LOCATION_INTERNAL]",
                    "ATTR_NAME_FAN_STATUS = NA",
                    "ATTR_NAME_TEMPERATURE_STATUS = NA",
                    "ATTR_NAME_POWER_SUPPLY_STATUS = ATTR_VALUE_POWER_SUPPLY_STATUS_NOT_REDUNDANT",
                    "ATTR_NAME_VENDOR_ID = ORRIN   ",
                    "ATTR_NAME_PRODUCT_ID = OR-BACKPLANE    ",
                    "ATTR_NAME_SERIAL_NUMBER = ",
                    "ATTR_NAME_FIRMWARE_REVISION = 0100",
                    "ATTR_NAME_DRIVE_BAYS = NA",
                    "ATTR_NAME_DRIVE_BAYS = 8",
                    "[ATTR_NAME_LOCATION]",
                    "STR_LOCATION = 1 | 1I",
                    "STR_LOCATION_FORMAT = ControllerPort:Box | ControllerPort",
                },
                "cage RIS");
    // Usable blocks: the next data offset on each of the four data drives
    // plus what is free.
    const Lines array = {
        "[STR_ARRAY_DETAILS]",
        "ATTR_NAME_INTERFACE = ATTR_VALUE_INTERFACE_SAS",
        "STR_FREE_BLOCKS = 4753543168.000000",
        "STR_TOTAL_USABLE_BLOCKS = 5033164800.000000",
        "ATTR_NAME_PHYSICAL_DRIVE_BLOCK_SIZE = 512",
        "ATTR_NAME_SPARE_REBUILD_MODE = ATTR_VALUE_SPARE_REBUILD_MODE_DEDICATED",
    };
    // The total is 4 * 1258291200 = 5033164800 blocks, the size PD:0 lists times four data drives;
    // the spare adds nothing. The logical drive's 209715200 blocks over three data strips, rounded
    // up to whole strips of 512 blocks, take 69905408 per drive. Four times that is 279621632,
    // which leaves 4753543168 free. Both numbers are text with six decimals, so the decimals must
    // match too.
    ExpectLines(Render(VWDCOMMON::GetArrayProperties(Device("AC:1203013548,A:0"), "RIS")), array, "array RIS");
    // The same rows are expected as under RIS, since none of the array's rows is without a value.
    ExpectLines(Render(VWDCOMMON::GetArrayProperties(Device("AC:1203013548,A:0"), "OPL")), array, "array OPL");
}

// Covers what the list machine does not have: a cache logical drive and the primary it serves, a
// second path to a drive and its enclosure, an enclosure processor, and a controller with a
// temperature warning. That warning row appears under OPL here, while the list machine's
// controller has no such row in that mode.
TEST_F(PropertyListScenario, DefaultMachine)
{
    StartDefaultMachine();
    // A cache logical drive has its own heading and row order, with the RAID level ahead of the
    // progress rows. LD:5 gives both logical drive number 6 and drive number 5. Its 838860800
    // blocks of 512 bytes are 429496729600 bytes, the cache size that the primary LD:1 shows in
    // the next check.
    ExpectLines(Render(VWDCOMMON::GetLogicalDriveProperties(Device("AC:1129520553,LD:5"), "RIS")),
                {
                    "[STR_ORRINCACHE_DETAILS]",
                    "STR_LOGICAL_DRIVE_NUMBER = 6",
                    "ATTR_NAME_LU_CACHE_STATE = ATTR_VALUE_LU_CACHE_STATE_GOOD",
                    "ATTR_NAME_STATUS = NA",
                    "ATTR_NAME_ERASE_PATTERN = NA",
                    "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION = NA",
                    "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE = NA",
                    "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_BACKUP = NA",
                    "ATTR_NAME_CACHE_WRITE_POLICY_STATUS = ATTR_VALUE_CACHE_WRITE_POLICY_STATUS_OK",
                    "ATTR_NAME_CACHE_WRITE_POLICY = ATTR_VALUE_CACHE_WRITE_POLICY_WRITETHROUGH",
                    "ATTR_NAME_RAID = ATTR_VALUE_RAID_1",
                    "ATTR_NAME_EXPAND_PERCENT_COMPLETE = NA",
                    "ATTR_NAME_REBUILD_FAULT_TOLERANCE_PERCENT_COMPLETE = NA",
                    "ATTR_NAME_ERASE_PERCENT_COMPLETE = NA",
                    "ATTR_NAME_PARITY_INITIALIZATION_STATUS = NA",
                    "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS = NA",
                    "ATTR_NAME_DRIVE_NUMBER = 5",
                    "ATTR_NAME_USEABLE_BLOCKS = 838860800",
                    "ATTR_NAME_BLOCK_SIZE = 512",
                },
                "cache logical drive RIS");
    // The cached primary names its cache drive's level and size.
    ExpectLines(Section(VWDCOMMON::GetLogicalDriveProperties(Device("AC:1129520553,LD:1"), "OPL"), 1),
                {
                    "[ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR]",
                    "STR_LOGICAL_DRIVE_ACCELERATOR_SHORT = STR_LOGICAL_DRIVE_ACCELERATOR_SSD_CACHE_SHORT",
                    "ATTR_NAME_CACHE_WRITE_POLICY_STATUS = ATTR_VALUE_CACHE_WRITE_POLICY_STATUS_OK",
                    "ATTR_NAME_CACHE_WRITE_POLICY = ATTR_VALUE_CACHE_WRITE_POLICY_WRITETHROUGH",
                    "STR_ORRINCACHE_RAID = ATTR_VALUE_RAID_1",
                    "ATTR_NAME_CACHE_LUN_SIZE = 429496729600",
                },
                "cached primary OPL");
    // Two paths to a drive and to its enclosure.
    EXPECT_EQ(RowsOf(VWDCOMMON::GetPhysicalDriveProperties(Device("AC:580453719,PD:140"), "RIS"),
                     {"GUI_NAME_ACTIVE_PATH", "GUI_NAME_REDUNDANT_PATH", "STR_ACTIVE_PATH_INDEX"}),
              (Lines{"GUI_NAME_ACTIVE_PATH = 2E : 2 : 1", "GUI_NAME_REDUNDANT_PATH = 1I : 2 : 1",
                     "STR_ACTIVE_PATH_INDEX = 1"}));
    // Each path is followed by its own status row, so GUI_NAME_PATH_STATUS appears twice and its
    // meaning depends on the row before it. The ports match those of drive PD:140 above: 2E is the
    // active path and 1I the redundant one.
    ExpectLines(Section(VWDCOMMON::GetEnclosureProperties(Device("AC:580453719,SE:OBX010210"), "OPL"), 1),
                {
                    "[ATTR_NAME_LOCATION]",
                    "STR_LOCATION = 2 | 2E",
                    "STR_LOCATION_FORMAT = ControllerPort:Box | ControllerPort",
                    "GUI_NAME_ACTIVE_PATH = 2E:2",
                    "GUI_NAME_PATH_STATUS = ATTR_VALUE_MULTI_DOMAIN_STATUS_OK",
                    "GUI_NAME_REDUNDANT_PATH = 1I:2",
                    "GUI_NAME_PATH_STATUS = ATTR_VALUE_MULTI_DOMAIN_STATUS_OK",
                },
                "JBOD location OPL");
    // An enclosure processor: 28 part versions under RIS, those it has else.
    VWDCOMMON::PropertyList sep = VWDCOMMON::GetSEPProperties(Device("AC:580453719,S:151"), "RIS");
    // Fatal on purpose, because the next line reads section 1 and must not run if that section
    // does not exist.
    ASSERT_EQ(sep.Size(), 2u);
    // The count includes parts without a version, which RIS keeps. Under OPL ten of the 28 rows
    // remain.
    EXPECT_EQ(sep.At(1).second.Size(), 28u);
    // A part present more than once gets a single row, its versions numbered from 1 and joined
    // with commas, as with the two entries of each fan module.
    ExpectLines(Section(VWDCOMMON::GetSEPProperties(Device("AC:580453719,S:151"), "OPL"), 1),
                {
                    "[STR_SUBCOMPONENT_FIRMWARE_REVISION_LEVELS]",
                    "ATTR_NAME_SEP_VERSION = (1) 3.10",
                    "ATTR_NAME_POWER_SUPPLY_VERSION = (1) 0126",
                    "ATTR_NAME_FAN_MODULE_1_VERSION = (1) 0126, (2) 0126",
                    "ATTR_NAME_FAN_MODULE_2_VERSION = (1) 0126, (2) 0126",
                    "ATTR_NAME_PORT_A_ENCLOSURE_LINK_MODULE_VERSION = (1) 0126",
                    "ATTR_NAME_PORT_A_ALPHANUMERIC_DISPLAY_VERSION = (1) 0126",
                    "ATTR_NAME_PORT_B_ENCLOSURE_LINK_MODULE_VERSION = (1) 0126",
                    "ATTR_NAME_PORT_B_ALPHANUMERIC_DISPLAY_VERSION = (1) 0126",
                    "ATTR_NAME_MIDPLANE_LOGIC_VERSION = (1) 0126",
                    "ATTR_NAME_LED_CONTROL_PSOC_VERSION = (1) 0126",
                },
                "processor OPL");
    // A temperature warning in the browser's power rows.
    EXPECT_EQ(RowsOf(VWDCOMMON::GetControllerProperties(Device("AC:1129520553"), "OPL"),
                     {"ATTR_NAME_POWER_MODE_WARNING_TEMPERATURE"}),
              Lines{"ATTR_NAME_POWER_MODE_WARNING_TEMPERATURE = STR_POWER_MODE_WARNING_TEMPERATURE"});
}

} // namespace
} // namespace StartupTest
