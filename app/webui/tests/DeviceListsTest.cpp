// The device lists and views of the browser over the views machine: every
// type name's ids and filter against a golden dump, then the properties the
// dump shows that matter most, the solid-state list with nothing selected,
// and what a selection of the wrong kind gives.
#include "app/webui/DeviceEnumerators.h"
#include "app/webui/DriveEnumerations.h"
#include "app/webui/tests/FilterText.h"
#include "app/webui/tests/ViewsMachineFixture.h"

#include <algorithm>

namespace WebUiTest {
namespace {

using VWDOPL::EnumerateDevices;
using VWDOPL::GetDeviceSortLists;

// What a type name lists depends on the global selection, so a test selects a device first and
// lists afterwards; the helpers here leave the selection to the test.
class ViewsMachine : public ViewsMachineFixture {
protected:
    // Gives one block of the golden dump: a heading, the ids, then the filter of the same type.
    // Ids and filter must come from the same selection to belong together.
    std::string Listing(const std::string& type)
    {
        const Ids ids = EnumerateDevices(type);
        return "== " + type + "\n" + IdsText(ids) + FilterText(GetDeviceSortLists(type));
    }

    std::size_t Count(const Ids& ids, const std::string& id) { return std::count(ids.begin(), ids.end(), id); }

    const std::string& ViewsController() const { return controllers_[0]; }
};

TEST_F(ViewsMachine, ListsAndFiltersOfEveryTypeMatchTheGoldenDump)
{
    Select(ViewsController());
    std::string text;
    for (const char* type :
         {"TypeUnassignedDrive", "TypeAssignedDrive", "TypeConfiguredDrive", "TypePhysicalDrive", "TypePhysicalDevices",
          "TypeLogicalArray", "TypeLogicalDrive", "TypeStorageEnclosure", "TypePort", "TypeTapeDrive",
          "TypeSolidStateDevice", "TypeOrrinCacheArray", "TypeCacheManager"})
        text += Listing(type);

    // The ids are taken once, before the loop, because each Select inside it moves the selection
    // away from the controller this list belongs to.
    const Ids logicalDrives = EnumerateDevices("TypeLogicalDrive");
    for (const std::string& drive : logicalDrives) {
        Select(drive);
        const Ids partitions = EnumerateDevices("TypeLogicalDrivePartition");
        if (!partitions.empty())
            text += "== TypeLogicalDrivePartition of " + drive + "\n" + IdsText(partitions);
    }

    // The loop may have left a logical drive selected, so the controller is selected again to list
    // its cache manager. TypeCache then needs that manager selected in turn, which is why it is
    // not in the list of types above.
    Select(ViewsController());
    const Ids managers = EnumerateDevices("TypeCacheManager");
    ASSERT_EQ(managers.size(), 1u);
    Select(managers[0]);
    text += Listing("TypeCache");
    ExpectGolden(text, "data/views_lists.txt");
}

TEST_F(ViewsMachine, SharedSpareCachingDataDrivesAndFourKilobyteDrives)
{
    Select(ViewsController());
    const Ids assigned = EnumerateDevices("TypeAssignedDrive");
    const Ids configured = EnumerateDevices("TypeConfiguredDrive");
    const Ids physical = EnumerateDevices("TypePhysicalDrive");
    const Ids devices = EnumerateDevices("TypePhysicalDevices");

    // The spare serves both data arrays: listed twice, in both arrays' groups.
    const Core::DeviceList spares = Find(kDrive, Manager().GetMasterDevice());
    std::string spare;
    for (const Core::DevicePtr& drive : spares) {
        if (drive->HasAttributeWithValue("ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_SPARE"))
            spare = IdOf(drive);
    }
    ASSERT_FALSE(spare.empty());
    EXPECT_EQ(Count(assigned, spare), 2u);
    // The filter groups hold positions in the enumerated list, not ids, so the spare is looked up
    // by its first position there. If it were not listed, find would give the end and position
    // would equal the size, which the next check stops.
    const auto position =
        static_cast<std::uint64_t>(std::find(configured.begin(), configured.end(), spare) - configured.begin());
    ASSERT_LT(position, configured.size());
    const VWDOPL::FilterInfo view = GetDeviceSortLists("TypeConfiguredDrive");
    ASSERT_FALSE(view.FilterValues.empty());
    ASSERT_EQ(view.FilterValues[0].first, "STR_ALL");
    std::size_t arraysWithSpare = 0;
    // Each array's group is searched for that one position; both data arrays that share the spare
    // must have it, which makes 2.
    for (const auto& [array, lists] : view.FilterValues[0].second.at(0).GroupValues) {
        const auto& values = lists.at(0).Values;
        arraysWithSpare += std::count(values.begin(), values.end(), position);
    }
    EXPECT_EQ(arraysWithSpare, 2u);

    // The caching array's data drives are recorded, not listed.
    std::size_t cachingDataDrives = 0;
    for (const Core::DevicePtr& drive : Find(kDrive, Manager().GetMasterDevice())) {
        // A drive that is no array's data drive gives an empty pointer and is passed over, as are
        // the data drives of arrays that are not caching arrays.
        const Core::DevicePtr array = VWDOPL_PRIVATE::ArrayOfDataDrive(drive);
        if (!array || !array->HasAttributeWithValue("ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE"))
            continue;
        ++cachingDataDrives;
        EXPECT_EQ(Count(configured, IdOf(drive)), 0u);
        EXPECT_TRUE(Manager().GetDevice(IdOf(drive)));
    }
    // Without this count the test would pass on a machine with no caching array, since the checks
    // inside the loop would never run.
    EXPECT_EQ(cachingDataDrives, 2u);

    // The 4K-native drive closes the drive list and is no physical device.
    const Core::DeviceList native = Find(kDrive4Kn, Manager().GetMasterDevice());
    ASSERT_EQ(native.Size(), 1u);
    ASSERT_FALSE(physical.empty());
    EXPECT_EQ(physical.back(), IdOf(*native.Begin()));
    EXPECT_EQ(Count(devices, IdOf(*native.Begin())), 0u);
}

// The selection is checked right after the enumeration, so a list that selects devices on its way
// has to put the empty selection back. Each id must also resolve to a device, because the dump
// reads the interface and serial number from it.
TEST_F(ViewsMachine, SolidStateDevicesOfEveryMasterWithNothingSelectedLeaveNothingSelected)
{
    VWDOPL::ClearDeviceSelection(false);
    const Ids ssds = EnumerateDevices("TypeSolidStateDevice");
    EXPECT_TRUE(VWDOPL_PRIVATE::GetOPLState().selection.empty());
    std::string text;
    for (const std::string& id : ssds) {
        const Core::DevicePtr drive = Manager().GetDevice(id);
        ASSERT_TRUE(drive) << id;
        text += id + " " + drive->GetValueFor("ATTR_NAME_INTERFACE") + " " +
                drive->GetValueFor("ATTR_NAME_SERIAL_NUMBER") + "\n";
    }
    ExpectGolden(text, "data/views_ssds.txt");
}

TEST_F(ViewsMachine, SelectionsOfTheWrongKindListNothing)
{
    const Ids adapters = EnumerateDevices("TypeHostBusAdapter");
    ASSERT_FALSE(adapters.empty());
    Select(ViewsController());
    const Ids arrays = EnumerateDevices("TypeLogicalArray");
    ASSERT_FALSE(arrays.empty());
    // TypeLogicalDrive is kept out of this table because a single selected array does list its
    // logical drives, as checked further down.
    const char* controllerTypes[] = {"TypeUnassignedDrive",
                                     "TypeAssignedDrive",
                                     "TypeConfiguredDrive",
                                     "TypePhysicalDrive",
                                     "TypePhysicalDevices",
                                     "TypeStorageEnclosure",
                                     "TypePort",
                                     "TypeLogicalDrivePartition"};
    // Two ids, an array, an adapter.
    ASSERT_TRUE(VWDOPL::SelectDevices({arrays[0], arrays[1]}));
    for (const char* type : controllerTypes)
        EXPECT_TRUE(EnumerateDevices(type).empty()) << "two arrays, " << type;
    // Two arrays give no logical drives, although either kind of simpler selection does: one array
    // alone, or nothing at all.
    EXPECT_TRUE(EnumerateDevices("TypeLogicalDrive").empty());
    EXPECT_TRUE(EnumerateDevices("TypeSolidStateDevice").empty());
    Select(arrays[0]);
    for (const char* type : controllerTypes)
        EXPECT_TRUE(EnumerateDevices(type).empty()) << "an array, " << type;
    EXPECT_FALSE(EnumerateDevices("TypeLogicalDrive").empty());
    Select(adapters[0]);
    EXPECT_TRUE(EnumerateDevices("TypePort").empty());
    EXPECT_TRUE(EnumerateDevices("TypeStorageEnclosure").empty());

    // With nothing selected: every controller's logical drives, no partitions.
    VWDOPL::ClearDeviceSelection(false);
    EXPECT_EQ(EnumerateDevices("TypeLogicalDrive").size(), 4u);
    EXPECT_TRUE(EnumerateDevices("TypeLogicalDrivePartition").empty());
}

} // namespace
} // namespace WebUiTest
