// The enclosure, array and enclosure-processor property lists.
#include "app/startup/EnclosureProperties.h"
#include "app/startup/tests/PropertyListTestTree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace StartupTest {
namespace {

using Lines = std::vector<std::string>;

// Packs one drive path into a single map-valued attribute, the form in which entries of
// ATTR_NAME_MULTI_DOMAIN_PATHS are given below.
Core::AttributeValue Path(const AttributeList& entries)
{
    Core::AttributeMap map;
    for (const auto& [name, value] : entries)
        map[name] = Core::AttributeValue(value);
    return Core::AttributeValue(map);
}

// The bay count is a sum over the enclosure's child cages, so the test looks at it before and
// after the cages are added.
TEST(EnclosureProperties, BaysAreCountedOnTheDriveCages)
{
    TestDevicePtr enclosure = MakeWith({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE"}});
    Core::DevicePtr holder = MakeDevice(nullptr);
    holder->AddChild(enclosure);
    EXPECT_EQ(RowsOf(VWDCOMMON::GetEnclosureProperties(enclosure, "RIS"), {"ATTR_NAME_DRIVE_BAYS"}), Lines{});

    // Each cage gets its own number, and the last has no bay count, to show that such a cage adds
    // nothing and does not spoil the sum.
    int number = 1;
    for (const char* bays : std::vector<const char*>{"4", "8", nullptr}) {
        TestDevicePtr cage(new StatusTestDevice(static_cast<std::uint16_t>(number++)));
        cage->Set("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_DRIVE_CAGE");
        if (bays != nullptr)
            cage->Set("ATTR_NAME_DRIVE_BAYS", bays);
        enclosure->AddChild(cage);
    }
    // Under RIS the same key comes out twice: first as NA, then as the sum over the cages, 4 + 8 =
    // 12. With OPL the NA row is left out and only the sum remains.
    EXPECT_EQ(RowsOf(VWDCOMMON::GetEnclosureProperties(enclosure, "RIS"), {"ATTR_NAME_DRIVE_BAYS"}),
              (Lines{"ATTR_NAME_DRIVE_BAYS = NA", "ATTR_NAME_DRIVE_BAYS = 12"}));
    EXPECT_EQ(RowsOf(VWDCOMMON::GetEnclosureProperties(enclosure, "OPL"), {"ATTR_NAME_DRIVE_BAYS"}),
              Lines{"ATTR_NAME_DRIVE_BAYS = 12"});
}

TEST(EnclosureProperties, LocationSection)
{
    // With neither box nor port set, the location section falls back to the SCSI bus and ID.
    TestDevicePtr withoutBox = MakeWith({{"ATTR_NAME_SCSI_BUS", "0"}, {"ATTR_NAME_SCSI_ID", "5"}});
    VWDCOMMON::PropertyList list = VWDCOMMON::GetEnclosureProperties(withoutBox, "OPL");
    // The size is asserted first because the next check reads section 1, which must exist.
    ASSERT_EQ(list.Size(), 2u);
    // Wrapping section 1 in a list of its own lets Render print just the location, so changes to
    // the details section do not disturb this check.
    EXPECT_EQ(Render(VWDCOMMON::PropertyList(1, list.At(1))),
              (Lines{"[ATTR_NAME_LOCATION]", "ATTR_NAME_SCSI_BUS = 0", "ATTR_NAME_SCSI_ID = 5"}));
    EXPECT_EQ(SectionKeys(list), (Lines{"STR_STORAGE_ENCLOSURE_DETAILS", "ATTR_NAME_LOCATION"}));

    // Box and port give the STR_LOCATION row here. The rows after it come from the path list, in
    // the order the paths were added.
    TestDevicePtr external = MakeWith({{"ATTR_NAME_BOX", "1"}, {"ATTR_NAME_PORT", "2E"}});
    Core::AttributeValueList paths;
    const std::string active = "ATTR_VALUE_IS_PATH_ACTIVE_TRUE";
    // The only path that is both active and complete enough to print. It becomes the active path
    // "1E:1", and its status gives the one status row.
    paths.PushBack(Path({{"ATTR_NAME_PORT", "1E"},
                         {"ATTR_NAME_BOX", "1"},
                         {"ATTR_NAME_IS_PATH_ACTIVE", active},
                         {"ATTR_NAME_MULTI_DOMAIN_STATUS", "ATTR_VALUE_MULTI_DOMAIN_STATUS_OK"}}));
    // No active flag at all counts as redundant, hence "2E:1".
    paths.PushBack(Path({{"ATTR_NAME_PORT", "2E"}, {"ATTR_NAME_BOX", "1"}}));
    // Parts that are present are joined by colons as port, box, bay. Without a port this gives
    // "1:3", which is box and bay, while the next path has all three and gives "3E:1:4".
    paths.PushBack(Path({{"ATTR_NAME_BOX", "1"}, {"ATTR_NAME_BAY", "3"}}));
    paths.PushBack(Path({{"ATTR_NAME_PORT", "3E"}, {"ATTR_NAME_BOX", "1"}, {"ATTR_NAME_BAY", "4"}}));
    paths.PushBack(Path({{"ATTR_NAME_PORT", "4E"}, {"ATTR_NAME_IS_PATH_ACTIVE", active}})); // no box: no rows
    external->SetAttribute(Core::NamedAttribute("ATTR_NAME_MULTI_DOMAIN_PATHS", Core::AttributeValue(paths)));
    list = VWDCOMMON::GetEnclosureProperties(external, "RIS");
    EXPECT_EQ(Render(VWDCOMMON::PropertyList(1, list.At(1))),
              (Lines{"[ATTR_NAME_LOCATION]", "STR_LOCATION = 1 | 2E",
                     "STR_LOCATION_FORMAT = ControllerPort:Box | ControllerPort", "GUI_NAME_ACTIVE_PATH = 1E:1",
                     "GUI_NAME_PATH_STATUS = ATTR_VALUE_MULTI_DOMAIN_STATUS_OK", "GUI_NAME_REDUNDANT_PATH = 2E:1",
                     "GUI_NAME_REDUNDANT_PATH = 1:3", "GUI_NAME_REDUNDANT_PATH = 3E:1:4"}));
}

TEST(EnclosureProperties, ArrayBlocksAndConditionalRows)
{
    // The bypass support sits on the controller, not on the array, so the array must hang below it
    // in the tree before its acceleration row is read.
    TestDevicePtr controller = MakeWith({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"},
                                         {"ATTR_NAME_IO_BYPASS_SUPPORTED", "ATTR_VALUE_IO_BYPASS_SUPPORTED_TRUE"}});
    // Usable blocks are the free blocks plus the data offset times the number of data drives: 2000
    // + 1000 * 3 = 5000, with the three drives associated below.
    TestDevicePtr array = MakeWith({{"ATTR_NAME_FREE_BLOCKS", "2000"},
                                    {"ATTR_NAME_NEXT_DATA_OFFSET", "1000"},
                                    {"ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_DATA"},
                                    {"ATTR_NAME_ACCELERATION_MODE", "ATTR_VALUE_ACCELERATION_MODE_IO_BYPASS"}});
    Core::DevicePtr holder = AttachInTree(controller, array);
    Associate(array, "ASSOCIATION_DATA_DRIVE", {MakeDevice(nullptr), MakeDevice(nullptr), MakeDevice(nullptr)});

    // Under RIS, attributes the array lacks (interface, block size, rebuild mode) still get a row,
    // with NA as value.
    EXPECT_EQ(Render(VWDCOMMON::GetArrayProperties(array, "RIS")),
              (Lines{"[STR_ARRAY_DETAILS]", "ATTR_NAME_INTERFACE = NA", "STR_FREE_BLOCKS = 2000.000000",
                     "STR_TOTAL_USABLE_BLOCKS = 5000.000000", "ATTR_NAME_PHYSICAL_DRIVE_BLOCK_SIZE = NA",
                     "ATTR_NAME_SPARE_REBUILD_MODE = NA",
                     "ATTR_NAME_ACCELERATION_MODE = ATTR_VALUE_ACCELERATION_MODE_IO_BYPASS"}));

    // Outside RIS the rebuild mode needs spares; bypass needs a data array.
    array->Set("ATTR_NAME_SPARE_REBUILD_MODE", "ATTR_VALUE_SPARE_REBUILD_MODE_DEDICATED");
    array->Set("ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE");
    // A named list keeps its backing array alive as long as the variable, so both calls below can
    // use it.
    const std::initializer_list<const char*> keys = {"ATTR_NAME_SPARE_REBUILD_MODE", "ATTR_NAME_ACCELERATION_MODE"};
    // Both attributes are set on the array, yet neither row appears: there is no spare drive and
    // the array now holds cache.
    EXPECT_EQ(RowsOf(VWDCOMMON::GetArrayProperties(array, "OPL"), keys), Lines{});
    Associate(array, "ASSOCIATION_SPARE_DRIVE", {MakeDevice(nullptr)});
    // One spare brings back the rebuild row alone, as the array type is still cache.
    EXPECT_EQ(RowsOf(VWDCOMMON::GetArrayProperties(array, "OPL"), keys),
              Lines{"ATTR_NAME_SPARE_REBUILD_MODE = ATTR_VALUE_SPARE_REBUILD_MODE_DEDICATED"});

    // Missing block counts read as 0.
    EXPECT_EQ(RowsOf(VWDCOMMON::GetArrayProperties(MakeDevice(nullptr), "OPL"),
                     {"STR_FREE_BLOCKS", "STR_TOTAL_USABLE_BLOCKS"}),
              (Lines{"STR_FREE_BLOCKS = 0.000000", "STR_TOTAL_USABLE_BLOCKS = 0.000000"}));
}

// The section of versions is fixed under RIS and shrinks to the known ones under OPL.
TEST(EnclosureProperties, ProcessorVersionsListEveryPartUnderRis)
{
    TestDevicePtr sep = MakeWith({{"ATTR_NAME_LOCATION", "ATTR_VALUE_LOCATION_INTERNAL"}});
    VWDCOMMON::PropertyList ris = VWDCOMMON::GetSEPProperties(sep, "RIS");
    EXPECT_EQ(SectionKeys(ris), (Lines{"ATTR_VALUE_LOCATION_INTERNAL", "STR_SUBCOMPONENT_FIRMWARE_REVISION_LEVELS"}));
    const VWDCOMMON::PropertyRows& versions = ris.At(1).second;
    // Must hold before the first and last rows are read, since stepping back from End() needs a
    // list that is not empty. The count and both end keys together pin the extent of the list.
    ASSERT_EQ(versions.Size(), 28u);
    EXPECT_EQ(versions.Begin()->second.key, "ATTR_NAME_SEP_VERSION");
    EXPECT_EQ((--versions.End())->second.key, "ATTR_NAME_POWER_CONVERTER_BOX_VERSION");
    // The device carries no version attribute yet, so each row has to show NA.
    for (const auto& row : versions)
        EXPECT_EQ(row.second.value, "NA");

    // Location and option change together here, so the new first heading shows the effect of the
    // pair, not of either alone.
    sep->Set("ATTR_NAME_LOCATION", "ATTR_VALUE_LOCATION_EXTERNAL");
    sep->Set("ATTR_NAME_MIDPLANE_LOGIC_VERSION", "2.0");
    // Only the version that was set is listed. The details section has no rows but keeps its
    // heading.
    EXPECT_EQ(Render(VWDCOMMON::GetSEPProperties(sep, "OPL")),
              (Lines{"[STR_STORAGE_ENCLOSURE_PROCESSOR_DETAILS]", "[STR_SUBCOMPONENT_FIRMWARE_REVISION_LEVELS]",
                     "ATTR_NAME_MIDPLANE_LOGIC_VERSION = 2.0"}));
}

} // namespace
} // namespace StartupTest
