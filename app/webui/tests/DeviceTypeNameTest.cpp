// Device-type names of devices and pseudo-devices, the adapter detail header,
// the start-up hooks and offline registration.
#include "app/client/StartupHooks.h"
#include "app/webui/DeviceCollection.h"
#include "app/webui/tests/OPLFixture.h"
#include "devicemodel/schema/CapabilityMaskSwitches.h"
#include "devicemodel/schema/LogicalDrive.h"

namespace WebUiTest {
namespace {

// Tests how devices held in a process-wide state are named, listed and described, and how start-up
// hooks reach that layer. Device() builds a bare device from attribute pairs. The type-name tests
// hand such devices to the device manager or the collecting calls, then compare the answers with
// fixed strings. The registration test instead loads a simulated machine, installs the hooks and
// goes through them for both registration and shutdown. Both fixtures clean up shared state, so
// one test's devices or switches do not reach the next.
Core::DevicePtr Device(std::vector<std::pair<const char*, const char*>> attributes)
{
    // Every device is a LogicalDrive object, even one whose attributes call it a controller or a
    // port. The different names expected below therefore come from the attributes and the id, not
    // from the C++ class.
    Core::DevicePtr device(new Schema::LogicalDrive(0, "d"));
    for (const auto& [name, value] : attributes)
        device->SetAttribute(Core::NamedAttribute(name, value));
    return device;
}

class TypeNames : public testing::Test {
protected:
    // The state outlives a test object, so it is reset on both sides: before, against leftovers
    // from other tests, and after, so that devices added here do not stay behind.
    void SetUp() override { VWDOPL_PRIVATE::ResetOPLStateForTests(); }
    void TearDown() override { VWDOPL_PRIVATE::ResetOPLStateForTests(); }
    VWDOPL_PRIVATE::_OPLDeviceManager& Manager() { return VWDOPL_PRIVATE::GetOPLState().deviceManager; }
};

TEST_F(TypeNames, MapsDeviceTypesAndPseudoDevices)
{
    struct Case {
        const char* id;
        std::vector<std::pair<const char*, const char*>> attributes;
        const char* typeName;
    };
    // A suffix turns a controller's id into a pseudo-device: "AC:1:CM" is the cache manager
    // although its attributes equal those of "AC:1". ":CM" has no controller id before the suffix
    // and stays a plain controller. Logical and physical drives need a second attribute to tell
    // cache or unassigned drives apart, and the enclosure comes back as its raw type value.
    const std::vector<Case> cases = {
        {"AC:1", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"}}, "TypeOrrinArrayController"},
        {"AC:1:CM", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"}}, "TypeCacheManager"},
        {"AC:1:EM", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"}}, "TypeEncryptionManager"},
        {":CM", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"}}, "TypeOrrinArrayController"},
        {"HBA:1", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_HBA"}}, "TypeHostBusAdapter"},
        {"LD:1", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"}}, "TypeLogicalDrive"},
        {"LD:2",
         {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"},
          {"ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE"}},
         "TypeOrrinCache"},
        {"PD:1",
         {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"},
          {"ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED"}},
         "TypeUnassignedDrive"},
        {"PD:2",
         {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"},
          {"ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_SPARE"}},
         "TypeAssignedDrive"},
        {"P:1", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PORT"}}, "TypePort"},
        {"SE:1", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE"}}, "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Manager().AddDevice(c.id, Device(c.attributes));
        EXPECT_EQ(VWDOPL_PRIVATE::GetDeviceTypeName(c.id), c.typeName);
    }
    EXPECT_EQ(VWDOPL_PRIVATE::GetDeviceTypeName("unknown"), "");
    // LD:1 is still registered from the loop above, so this check depends on running after it.
    EXPECT_EQ(VWDOPL::EnumerateAllowedDeviceTasks("LD:1"), Ids{"OPLTaskDiagnostics"});
}

TEST_F(TypeNames, CachingLogicalDrivesListedOnlyWhenUnsupported)
{
    Core::DevicePtr array =
        Device({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"}, {"ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE"}});
    Core::DevicePtr cache = Device({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"},
                                    {"ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE"},
                                    {"ATTR_NAME_DRIVE_NUMBER", "1"}});
    array->AddChild(cache);
    array->SetAttribute(Core::NamedAttribute("ATTR_NAME_UNIQUE_ID", "A:9"));
    cache->SetAttribute(Core::NamedAttribute("ATTR_NAME_UNIQUE_ID", "A:9,LD:1"));
    Ids ids;
    // Both calls share one list, so a wrongly listed array or drive would show up in the check
    // that follows.
    VWDOPL_PRIVATE::CollectDevicesOfType(array, "ATTR_VALUE_TYPE_ARRAY", ids);
    VWDOPL_PRIVATE::CollectDevicesOfType(array, "ATTR_VALUE_TYPE_LOGICAL_DRIVE", ids);
    EXPECT_TRUE(ids.empty());
    // Being left off the list does not make the drive unknown: it must be found by its id, though
    // this test never calls AddDevice.
    EXPECT_TRUE(Manager().GetDevice("A:9,LD:1"));

    // Only the drive gets the unsupported status, yet its parent array must now be listed as well.
    cache->SetAttribute(Core::NamedAttribute("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_UNSUPPORTED_ON_THIS_CONTROLLER"));
    VWDOPL_PRIVATE::CollectDevicesOfType(array, "ATTR_VALUE_TYPE_ARRAY", ids);
    VWDOPL_PRIVATE::CollectDevicesOfType(array, "ATTR_VALUE_TYPE_LOGICAL_DRIVE", ids);
    EXPECT_EQ(ids, (Ids{"A:9", "A:9,LD:1"}));
}

TEST_F(TypeNames, AdapterDetailHeader)
{
    using VWDOPL_PRIVATE::BuildHostBusAdapterDetails;
    EXPECT_TRUE(BuildHostBusAdapterDetails(Device({}), -1).empty());
    auto rows = [](const VWDOPL_PRIVATE::DetailSections& sections) {
        Ids values;
        for (const auto& [key, value] : sections.at(0).rows)
            values.push_back(key + "=" + value);
        return values;
    };
    // An empty marketing name counts as none: name and label both fall back to the type value.
    EXPECT_EQ(rows(BuildHostBusAdapterDetails(Device({{"ATTR_NAME_MARKETING_NAME", ""}}), 0)),
              (Ids{"NAME=ATTR_VALUE_TYPE_HBA", "LABEL=ATTR_VALUE_TYPE_HBA", "ICON=ICON_STANDUP_NONOA_ARRAY_CONTROLLER",
                   "DEVICE_TYPE=TypeHostBusAdapter"}));
    const auto nvme = BuildHostBusAdapterDetails(
        Device({{"ATTR_NAME_MARKETING_NAME", "Flash 1"}, {"ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_NVME"}}),
        1);
    EXPECT_EQ(nvme.at(0).name, "L0");
    // Rows are picked by position, 0 for the name and 2 for the icon, so their order is part of
    // what is checked.
    EXPECT_EQ(rows(nvme)[2], "ICON=ICON_NVME_CONTROLLER");
    EXPECT_EQ(rows(nvme)[0], "NAME=Flash 1");
}

class Registration : public OPLFixture {
protected:
    // The offline start switches the offline mask on for the whole process.
    void TearDown() override
    {
        Schema::ResetCapabilityMaskSwitchesForTests();
        OPLFixture::TearDown();
    }
};

TEST_F(Registration, StartupHooksReachTheLayerAndOfflineIsRecorded)
{
    // Emptying the hooks first proves that InstallStartupHooks is what fills them.
    VWDCLIENT_PRIVATE::ResetStartupHooks();
    EXPECT_FALSE(VWDCLIENT_PRIVATE::GetStartupHooks().registerOPLOperations);
    VWDOPL::InstallStartupHooks();
    // The simulated machine must be in place before registration runs. The fixture member keeps it
    // alive beyond this statement.
    sim_ = std::make_unique<SimTest::MachineScope>(SimTest::DescriptionFile{"data/two_controllers.json"});
    VWDCLIENT_PRIVATE::GetStartupHooks().registerOPLOperations("arvo", false, true, true);
    EXPECT_TRUE(VWDOPL_PRIVATE::GetOPLState().registered);
    EXPECT_EQ(VWDOPL::GetVariables()[2].second, "Offline");
    EXPECT_NE(LogText().find("OPL: Register Offline Operations\r\n"), std::string::npos);
    EXPECT_NE(LogText().find("OPL: Register supported controllers\r\n"), std::string::npos);
    EXPECT_EQ(VWDOPL::GetDeviceSortLists("TypeOrrinArrayController").Name, "EMPTY_FILTER");
    EXPECT_NE(LogText().find("OPL: Filter Info Requested"), std::string::npos);
    // Shutdown goes through a hook too, so it has to come before the reset that clears them.
    VWDCLIENT_PRIVATE::GetStartupHooks().shutdownOPL();
    VWDCLIENT_PRIVATE::ResetStartupHooks();
    // Installing again leaves the process with working hooks for whatever test runs next.
    VWDOPL::InstallStartupHooks();
}

} // namespace
} // namespace WebUiTest
