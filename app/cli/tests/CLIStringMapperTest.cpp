// The command line's display-string table: its rows, the lookups and the
// placeholder filling, and the model rows the controller read relies on.
#include "app/cli/show/CLIStringMapper.h"

#include "app/startup/tests/SimulatedStartupFixture.h"
#include "common/ProductData.h"
#include "platform/sim/SimulatedMachine.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace VWDCML_PRIVATE {
namespace {

namespace PD = Common::ProductData;

// A text shorter than the prefix simply compares unequal, because compare stops at the end of the
// text. An empty prefix would match everything.
bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Copies the rows by walking the mapper, so a test can compare the whole table or search it
// without going through the lookup. The map keeps one row per identifier, so its size is the
// number of different identifiers.
std::map<std::string, std::string> Snapshot(const CLIStringMapper& mapper)
{
    std::map<std::string, std::string> rows;
    for (auto it = mapper.begin(); it != mapper.end(); ++it)
        rows.emplace(it->first, it->second);
    return rows;
}

// One walk over the table checks the order and gathers the counts, which are compared at the end.
// Adding or removing a row means changing the total and the count of every group that the row
// belongs to.
TEST(CLIStringTable, HoldsEveryRowOnceInKeyOrder)
{
    CLIStringMapper mapper;
    std::size_t visited = 0, empty = 0, emptyLabels = 0, emptyValues = 0;
    // The groups overlap: ATTR_NAME_MANAGED_CABLE_PORT0_LENGTH counts under ATTR_NAME_ and again
    // under ATTR_NAME_MANAGED_CABLE_PORT.
    std::map<std::string, std::size_t> byPrefix;
    std::string previous;
    for (auto it = mapper.begin(); it != mapper.end(); ++it) {
        const std::string& identifier = it->first;
        // The first row has no predecessor to compare with.
        if (visited > 0) {
            // Strictly less, so an identifier that appears twice fails just as one out of order
            // does.
            EXPECT_LT(previous, identifier) << "out of order or twice";
        }
        previous = identifier;
        ++visited;
        for (const char* prefix : {"ATTR_NAME_", "ATTR_VALUE_", "STR_", "GUI_", "ATTR_VALUE_CONTROLLER_NAME_",
                                   "ATTR_VALUE_STORAGE_SYSTEM_NAME_", "ATTR_NAME_MANAGED_CABLE_PORT"}) {
            if (StartsWith(identifier, prefix))
                ++byPrefix[prefix];
        }
        // An empty text is a valid row, not a missing one. The comparisons below add 1 when the
        // prefix matches and 0 otherwise.
        if (it->second.empty()) {
            ++empty;
            emptyLabels += StartsWith(identifier, "ATTR_NAME_");
            emptyValues += StartsWith(identifier, "ATTR_VALUE_");
        }
    }
    // The four main groups account for the whole table: 593 + 1355 + 49 + 3 = 2000. A row with any
    // other prefix would break this sum.
    EXPECT_EQ(visited, 2000u);
    EXPECT_EQ(byPrefix["ATTR_NAME_"], 593u);
    EXPECT_EQ(byPrefix["ATTR_NAME_MANAGED_CABLE_PORT"], 64u);
    EXPECT_EQ(byPrefix["ATTR_VALUE_"], 1355u);
    // Together with the 9 storage system names this gives 127, the number of rows that the model
    // test below expects.
    EXPECT_EQ(byPrefix["ATTR_VALUE_CONTROLLER_NAME_"], 118u);
    EXPECT_EQ(byPrefix["ATTR_VALUE_STORAGE_SYSTEM_NAME_"], 9u);
    // 19 of them are the encryption licence agreement.
    EXPECT_EQ(byPrefix["STR_"], 49u);
    EXPECT_EQ(byPrefix["GUI_"], 3u);
    // 72 labels and 71 values make up the 143, so no STR_ or GUI_ row is empty.
    EXPECT_EQ(empty, 143u);
    EXPECT_EQ(emptyLabels, 72u);
    EXPECT_EQ(emptyValues, 71u);
}

// Mappers come and go beside the global one. Neither making nor destroying one may add, drop or
// change a row.
TEST(CLIStringTable, ASecondMapperChangesNothing)
{
    // Copied before the other mappers exist, so it holds the state to compare with.
    const auto before = Snapshot(*GlobalCLIStringMapper());
    {
        // Destroyed at the end of this block, so the mapper after it is made when another one has
        // already gone.
        CLIStringMapper local;
        EXPECT_EQ(local.GetString("STR_MB"), " MB");
    }
    CLIStringMapper again;
    EXPECT_EQ(Snapshot(again), before);
    // Equality alone would also hold for two empty tables; the size rules that out.
    EXPECT_EQ(Snapshot(again).size(), 2000u);
}

// Texts are compared letter for letter, so a wording changed in the table must be changed here
// too. The port rows show a shift: identifiers count ports from 0 and texts from 1, so PORT7 reads
// "Port 8".
TEST(CLIStringTable, SpotRows)
{
    const struct {
        const char* identifier;
        // An empty text here still proves that the row exists, because an identifier without a row
        // would come back as itself.
        const char* text;
    } rows[] = {
        {"ATTR_NAME_MANAGED_CABLE_PORT0_LENGTH", "Port 1 Length"},
        {"ATTR_NAME_MANAGED_CABLE_PORT7_SERIALNO", "Port 8 Serial Number"},
        {"ATTR_NAME_MANAGED_CABLE_PORT3_CABLE_HAS_LINK_FAULTS", "Port 4 has Link Faults"},
        {"STR_MB", " MB"},
        {"STR_UNITS_MINUTES", " min"},
        {"ATTR_NAME_MARKETING_NAME", ""},
        {"ATTR_NAME_BLADE_SLOT", ""},
        {"ATTR_NAME_RAID", "Fault Tolerance"},
        {"ATTR_NAME_INTERFACE", "Drive Type"},
        {"ATTR_NAME_STRIPE_SIZE", "Strip Size"},
        {"ATTR_NAME_ENCRYPTION_SELFTEST_STATUS", "Encryption Selftest Status:"},
        {"ATTR_NAME_BATTERY_PACK_COUNT", "Battery/Capacitor Pack Count "},
        {"ATTR_NAME_IDENTIFIER", "Indentifier"},
        {"ATTR_NAME_ENCRYPTION_HAS_SUSPENDED_VOLUMES", "Encrytption Has Suspended Volumes"},
        {"ATTR_NAME_ENCRYPTION_ACOUSTICS_MIXING_SUPPORTED", "Encryption/QSN OrrinCache Mixing Supported"},
        {"STR_WARN_NOT_RECOMMENDED_REDUNDANT_CABLING",
         "Warning: Redundant I/0 modules of this storage box are not cabled in a recommened configuration."},
        {"STR_UNSUPOPRTED_FOR_LOGICAL_DRIVE_TYPE", "Unsupported for this logical drive type."},
        {"STR_CONTROLLER_NAME_BLADE_SLOT", "<0ctrlName> in Blade Bay <1BayNumber> : Slot <2SlotNumber>"},
        {"GUI_ATTR_VALUE_CACHE_BACKUP_TYPE_CAPACITOR", "Capacitor"},
        {"ATTR_VALUE_RAID_10", "1+0"},
        {"ATTR_VALUE_RAID_1KTW", "1ktw"},
        {"ATTR_VALUE_RAID_51", ""},
        {"ATTR_VALUE_TYPE_HBA", ""},
        {"ATTR_VALUE_TYPE_TAPE_DRIVE", ""},
        {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "Controller"},
        {"ATTR_VALUE_CONTROLLER_MODE_UNKNOWN", "Unsupported"},
        {"ATTR_VALUE_PENDING_CONTROLLER_MODE_UNKNOWN", "Unknown"},
        {"ATTR_VALUE_PORT_MODE_UNKNOWN", "Unknown"},
        {"ATTR_VALUE_ENCRYPTION_HAS_SUSPENDED_VOLUMES_TRUE", "True"},
        {"ATTR_VALUE_ENCRYPTION_HAS_SUSPENDED_VOLUMES_FALSE", "false"},
        {"ATTR_VALUE_REBUILD_PRIORITY_RAPID_HIGH", "High"},
        {"ATTR_VALUE_REBUILD_PRIORITY_HIGH", "High"},
        {"ATTR_VALUE_MANAGED_CABLE_PORT5_CABLE_CONNECTED_FALSE", "False"},
        {"ATTR_VALUE_MANAGED_CABLE_PORT6_FW_DISABLED_TRUE", "True"},
        {"ATTR_VALUE_CACHE_RATIO_95_5", "95% Read /  5% Write"},
        {"ATTR_VALUE_ENCRYPTION_LDRIVES_DISABLED_KEY_RETREIVAL_CONNECTIVITY_ERROR_TRUE",
         "Reason: Key Retrieval Connectivity Error"},
        {"ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_PASSWORD",
         "Invalid Password: You entered a wrong password for login or the new password provided does not meet the "
         "complexity requirements as stated in the description for set password."},
        {"ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_NOT_SAVED", "Array not saved"},
        {"ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_ENABLED", "Encryption Encabled"},
        {"ATTR_VALUE_LAST_FAILURE_REASON_HOT_REMOVED", "Hot removed"},
        {"ATTR_VALUE_MASKED_FROM_HBA_HAS_RIS_TRUE",
         "The drive contains Orrin Array or Orrin HBA configuration data and has been disabled in order to protect "
         "the configuration data. Please run the \"modify clearconfigdata\" command on the drive to re-enable it."},
        {"ATTR_VALUE_CONTROLLER_NAME_GENERIC", "Orrin Array Controller"},
    };
    CLIStringMapper mapper;
    for (const auto& row : rows)
        EXPECT_EQ(mapper.GetString(row.identifier), row.text) << row.identifier;
}

// Checks the places where line feeds, leading or trailing blanks and placeholders could get lost,
// by searching for short pieces around them instead of repeating the long texts.
TEST(CLIStringTable, LongTextsKeepTheirLineFeedsAndBlanks)
{
    CLIStringMapper mapper;
    const std::string warning = mapper.GetString("STR_WARNING_MAX_PDRIVES");
    EXPECT_TRUE(StartsWith(warning, "This logical drive will be created on an array that has more than 14 physical "
                                    "drives.\n\nExpanding the array"));
    // The first line feed of the text must already be the start of a pair.
    EXPECT_EQ(warning.find("\n\n"), warning.find('\n'));
    EXPECT_NE(warning.find("high risk.\n\nTo reduce"), std::string::npos);
    // "high risk." and its two line feeds are 12 characters, so the search starts just behind the
    // second pair and must find no further line feed.
    EXPECT_EQ(warning.find('\n', warning.find("high risk.\n\n") + 12), std::string::npos) << "two pairs only";
    // The closing question is 15 characters long, and nothing may follow it, not even a blank.
    EXPECT_EQ(warning.substr(warning.size() - 15), "Continue (y/n)?");

    // Only three value texts start with a blank; the drive-connection text
    // also ends with one and keeps its placeholder.
    std::map<std::string, std::string> leadingBlank;
    for (const auto& [identifier, text] : Snapshot(mapper)) {
        if (!text.empty() && text[0] == ' ')
            leadingBlank.emplace(identifier, text);
    }
    // The three value texts checked below plus the two units, whose blank separates them from the
    // number before them.
    EXPECT_EQ(leadingBlank.size(), 5u); // " MB" and " min" too
    const std::string improper = mapper.GetString("ATTR_VALUE_STATUS_DRIVE_IMPROPERLY_CONNECTED");
    EXPECT_EQ(leadingBlank.count("ATTR_VALUE_STATUS_DRIVE_IMPROPERLY_CONNECTED"), 1u);
    EXPECT_EQ(leadingBlank.count("ATTR_VALUE_CONTROLLER_STATE_CONTROLLER_COMMUNICATION_ERROR"), 1u);
    EXPECT_EQ(leadingBlank.count("ATTR_VALUE_CONTROLLER_STATE_OSTRAND_204_FIRMWARE_NEEDS_UPGRADE"), 1u);
    // GetString leaves placeholders as they are; filling them is the work of FormatString.
    EXPECT_NE(improper.find("in array <0ID> on the cache module"), std::string::npos);
    EXPECT_EQ(improper.back(), ' ');
    EXPECT_NE(mapper.GetString("ATTR_VALUE_CONTROLLER_STATE_CONTROLLER_COMMUNICATION_ERROR")
                  .find("include:\n * A hardware failure occurred.\n * Using an unsupported Driver.\n\nPossible"),
              std::string::npos);
    EXPECT_NE(mapper.GetString("STR_MSG_ARRAY_GAPS").find("Use the \"modify consolidatespace\" command on the array"),
              std::string::npos);
}

// A lookup that fails returns its own argument. This lets plain text pass through the mapper, and
// FormatString can take a template that is no row of the table.
TEST(CLIStringTable, UnknownIdentifiersComeBackUnchanged)
{
    CLIStringMapper mapper;
    // Near misses are included: "STR_" is the start of many rows but is itself none, and the empty
    // string is not a row either.
    for (const char* identifier : {"ATTR_NAME_NO_SUCH_ROW", "ATTR_VALUE_CONTROLLER_NAME_NOT_ENTERED", "STR_", "",
                                   "serial 5001438", "Continue (y/n)?"})
        EXPECT_EQ(mapper.GetString(identifier), identifier);
    // A lookup that inserted what it did not find would leave six more rows, 2006 in all.
    EXPECT_EQ(Snapshot(mapper).size(), 2000u) << "a lookup never inserts";
}

// A placeholder runs from "<" to the next ">". The digit after "<" picks the argument and the rest
// is only a label that disappears, so "<1BayNumber>" and "<1x>" both stand for the second
// argument.
TEST(CLIStringMapperFormat, FillsPlaceholdersInOnePass)
{
    // The identifier may be a row of the table or the template itself, as in the case about
    // selected drives.
    const struct {
        const char* identifier;
        // Arguments a case does not need are empty. A placeholder whose argument is empty
        // vanishes, as does "<5>", which has no argument at all; an argument that no placeholder
        // names is ignored, like "HPD1".
        std::string a0, a1, a2;
        const char* expected;
    } cases[] = {
        {"STR_CONTROLLER_NAME_SLOT", "Orrin Array V100-4i", "3", "", "Orrin Array V100-4i in Slot 3"},
        {"STR_CONTROLLER_NAME_SLOT", "", "", "", " in Slot "},
        {"STR_CONTROLLER_NAME_BLADE_SLOT", "M", "", "", "M in Blade Bay  : Slot "},
        {"STR_CONTROLLER_NAME_BLADE_EMBEDDED_SLOT", "M", "2", "", "M in Blade Bay 2 : Embedded Slot"},
        {"STR_DRIVE_FIRMARE_VERSION_WITH_RECOMMENDATION", "HPD1", "HPD7", "", "to minimum version: HPD7"},
        {"STR_PCIE_DATA_RATE_EXPANDED", "3", "8", "7880", "Negotiated PCIe Data Rate: PCIe 3 x8 (7880 MB/s)"},
        {"STR_NON_ORRIN_ARRAY_CONTROLLER_NAME", "Vexar 8i", "", "", "Non Orrin Array Controller: Vexar 8i"},
        {"You have selected <0numSelected> physical drive(s). In order to expand this array, you must select "
         "exactly <1minDrives> physical drives.",
         "3", "4", "",
         "You have selected 3 physical drive(s). In order to expand this array, you must select exactly 4 physical "
         "drives."},
        // A placeholder right after one filled with nothing is still filled.
        {"<0a><1b>", "", "Z", "", "Z"},
        {"<1x><1y>", "", "twice", "", "twicetwice"},
        // Only the first character after "<" picks the argument.
        {"<10x>", "zero", "one", "", "one"},
        // No digit, or no ">" further on: the text stands.
        {"a<b>c", "A", "", "", "a<b>c"},
        {"x<3", "A", "B", "C", "x<3"},
        {"<", "A", "", "", "<"},
        {"<5>", "A", "", "", ""},
    };
    CLIStringMapper mapper;
    for (const auto& c : cases)
        EXPECT_EQ(mapper.FormatString(c.identifier, c.a0, c.a1, c.a2), c.expected) << c.identifier;
}

// Filling goes on behind the inserted text, so arguments such as model names may contain "<" and
// ">" without being changed.
TEST(CLIStringMapperFormat, InsertedTextIsNeverSearchedAgain)
{
    CLIStringMapper mapper;
    // An argument that itself holds a placeholder would otherwise be
    // rewritten by another argument, or grow without end.
    EXPECT_EQ(mapper.FormatString("<0x>", "a<0x>"), "a<0x>");
    // A second search would turn the inserted "<1rev>" into "2" and give "Model 2 in Slot 2".
    EXPECT_EQ(mapper.FormatString("STR_CONTROLLER_NAME_SLOT", "Model <1rev>", "2"), "Model <1rev> in Slot 2");
    // Here two arguments and the text between them join into "<2 xx>", which looks like a
    // placeholder for the third argument. It must stay, while the real third placeholder becomes
    // 9.
    EXPECT_EQ(mapper.FormatString("STR_PCIE_DATA_RATE_EXPANDED", "<2", "x>", "9"),
              "Negotiated PCIe Data Rate: PCIe <2 xx> (9 MB/s)");
    EXPECT_NE(mapper.FormatString("ATTR_VALUE_STATUS_DRIVE_IMPROPERLY_CONNECTED", "A").find(" in array A on the"),
              std::string::npos);
}

// The product tables and the string table must agree on every model, so a model added to one has
// to be added to the other.
TEST(CLIStringModelRows, EveryKnownModelHasItsMarketingName)
{
    CLIStringMapper mapper;
    // Counts the comparisons made, since a loop over an empty table would pass without checking
    // anything.
    std::size_t rows = 0;
    for (const auto& row : PD::ControllerMarketingNames()) {
        EXPECT_EQ(mapper.GetString(row.controllerName), row.marketingName);
        ++rows;
    }
    for (const auto& row : PD::AdditionalControllerMarketingNames()) {
        EXPECT_EQ(mapper.GetString(row.controllerName), row.marketingName);
        ++rows;
    }
    for (const auto& row : PD::StorageSystemMarketingNames()) {
        // Only this table is checked for its prefix as well, because the count in the first test
        // relies on it.
        EXPECT_TRUE(StartsWith(row.storageSystemName, "ATTR_VALUE_STORAGE_SYSTEM_NAME_"));
        EXPECT_EQ(mapper.GetString(row.storageSystemName), row.marketingName);
        ++rows;
    }
    // 113 rows come from the marketing table and the other 14 from the two tables after it.
    EXPECT_EQ(rows, 127u);
    EXPECT_EQ(PD::ControllerMarketingNames().size(), 113u) << "the marketing table keeps its count";
    // One pair written out by hand. The loops above only show that two sources agree, not that the
    // name itself is right.
    EXPECT_EQ(mapper.GetString("ATTR_VALUE_CONTROLLER_NAME_ASHFELL"), "Orrin Array V900-8i");
}

// The text names the models in words, so a change to their marketing names has to be followed
// here.
TEST(CLIStringModelRows, FirmwareUpgradeStateNamesItsModels)
{
    CLIStringMapper mapper;
    const std::string text = mapper.GetString("ATTR_VALUE_CONTROLLER_STATE_OSTRAND_204_FIRMWARE_NEEDS_UPGRADE");
    EXPECT_TRUE(StartsWith(text, " FIRMWARE UPGRADE REQUIRED: The firmware running on this controller has a known "
                                 "potential for data loss"));
    EXPECT_NE(text.find("until the firmware is upgraded to version 2.08 or later. "), std::string::npos);
    // "later. " is 7 characters long, so the comparison covers everything from the list of models
    // to the end of the text.
    EXPECT_EQ(text.substr(text.find("later. ") + 7),
              "The models concerned, all running firmware version 2.04, are: Orrin Array S110-8i, "
              "Orrin Array S120-16e and Orrin Array S130-24i.");
}

// Adds nothing to the startup fixture; it only gives the test below a suite name of its own.
class CLIStringDiscoveredModels : public StartupTest::SimulatedStartup {};

// Walks the tree depth first and appends each array controller below the given device; the device
// itself is not looked at. The search also goes on below a controller, so a nested one is found
// too.
void CollectControllers(const Core::DevicePtr& device, std::vector<Core::DevicePtr>& found)
{
    for (const Core::DevicePtr& child : device->ChildrenSnapshot()) {
        if (child->GetValueFor("ATTR_NAME_TYPE") == "ATTR_VALUE_TYPE_ARRAY_CONTROLLER")
            found.push_back(child);
        CollectControllers(child, found);
    }
}

// Compares the table with what discovery stored on the devices of the default machine, where the
// test of the model rows compares it with the product tables.
TEST_F(CLIStringDiscoveredModels, ControllerNamesReadAsTheirMarketingNames)
{
    StartMachine(SimTest::ReadFile(Sim::DefaultMachinePath()));
    std::vector<Core::DevicePtr> controllers;
    CollectControllers(root_, controllers);
    // Without this the loop could run over no controllers at all and the test would still pass.
    ASSERT_GE(controllers.size(), 2u);
    CLIStringMapper mapper;
    for (const auto& controller : controllers) {
        const std::string code = controller->GetValueFor("ATTR_NAME_CONTROLLER_NAME");
        const std::string marketing = controller->GetValueFor("ATTR_NAME_MARKETING_NAME");
        ASSERT_FALSE(marketing.empty()) << code;
        // GetString returns an unknown code unchanged, so getting the code back means that the
        // model has no row.
        EXPECT_NE(mapper.GetString(code), code) << "no row for " << code;
        EXPECT_EQ(mapper.GetString(code), marketing) << code;
    }
}

} // namespace
} // namespace VWDCML_PRIVATE
