// Attribute values as the command line prints them, and controller display
// names, on hand-made devices.
#include "app/cli/show/DisplayTexts.h"

#include "app/cli/show/CLIStringMapper.h"
#include "app/startup/tests/StatusTestDevice.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace VWDCML_PRIVATE {
namespace {

using StartupTest::AttachInTree;
using StartupTest::MakeDevice;
using Attributes = std::vector<std::pair<const char*, const char*>>;

// Checks the texts the command line prints for attribute values and controllers. Tables pair raw
// input with the exact expected text, spacing included, and the value table goes through two entry
// points that must agree. Controller names are built from marketing name, slot, blade bay, cabinet
// position and mode. Devices below a controller find it by walking up their parents, so those
// tests first attach the devices to a small tree.
constexpr const char* kArray = "ATTR_VALUE_TYPE_ARRAY";
constexpr const char* kLogicalDrive = "ATTR_VALUE_TYPE_LOGICAL_DRIVE";
constexpr const char* kPhysicalDrive = "ATTR_VALUE_TYPE_PHYSICAL_DRIVE";

TEST(DisplayTexts, AttributeValueTextByName)
{
    // Drive, bus and mirror group numbers print one higher than stored. The sum is shown as an
    // unsigned 32-bit number: bus -2 becomes -1, which prints as 4294967295.
    const struct {
        const char* name;
        // Sizes are counts of 512-byte blocks. With binary units, 3221225472 blocks are 1.5 TB and
        // a stripe of 512 blocks is 256 KB. Physical drive totals use decimal units and drop the
        // fraction: 286749488 blocks are 146.8 billion bytes, shown as 146 GB. The 4KN type counts
        // the same way, since 100000 blocks give 51 MB.
        const char* value;
        // The type can change the text of one and the same value. 41964 free blocks are about
        // 20.49 MB, which reads 21 for an array and 20 for a logical drive; a total block count
        // stays a bare number on a logical drive. Below 30720 blocks, which is 15 MB, free space
        // reads as 0 for both.
        const char* type;
        // Spacing is part of the contract: free space of an array has two spaces before the unit,
        // that of a logical drive one. The delay "0" is matched as text, so "00" is not Disabled.
        // Percentages are rounded, some to whole numbers and others to two decimals, and an empty
        // one counts as zero.
        const char* expected;
    } cases[] = {
        {"ATTR_NAME_SECTORS", "32", kLogicalDrive, "32"},
        {"ATTR_NAME_DRIVE_NUMBER", "0", kLogicalDrive, "1"},
        {"ATTR_NAME_BUS", "-2", kPhysicalDrive, "4294967295"},
        {"ATTR_NAME_MIRROR_GROUP_NUMBER", "1", kLogicalDrive, "2"},
        {"ATTR_NAME_USEABLE_BLOCKS", "3221225472", kLogicalDrive, "1.5 TB"},
        {"ATTR_NAME_STRIPE_SIZE", "512", kLogicalDrive, "256 KB"},
        {"ATTR_NAME_FREE_BLOCKS", "30719", kArray, "0  MB"},
        {"ATTR_NAME_FREE_BLOCKS", "30720", kArray, "15  MB"},
        {"ATTR_NAME_FREE_BLOCKS", "41963", kArray, "20  MB"},
        {"ATTR_NAME_FREE_BLOCKS", "41964", kArray, "21  MB"},
        {"ATTR_NAME_FREE_BLOCKS", "30719", kLogicalDrive, "0 MB"},
        {"ATTR_NAME_FREE_BLOCKS", "41964", kLogicalDrive, "20 MB"},
        {"ATTR_NAME_TOTAL_BLOCKS", "286749488", kPhysicalDrive, "146 GB"},
        {"ATTR_NAME_TOTAL_BLOCKS", "1953525168", "ATTR_VALUE_TYPE_NON_ORRINARRAY_PHYSICAL_DRIVE", "1 TB"},
        {"ATTR_NAME_TOTAL_BLOCKS", "100000", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN", "51 MB"},
        {"ATTR_NAME_TOTAL_BLOCKS", "286749488", kLogicalDrive, "286749488"},
        {"ATTR_NAME_MNP_DELAY", "0", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "Disabled"},
        {"ATTR_NAME_MNP_DELAY", "00", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "00  min"},
        {"ATTR_NAME_MNP_DELAY", "30", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "30  min"},
        {"ATTR_NAME_CACHE_SIZE_TOTAL", "4096.75", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "2 MB"},
        {"ATTR_NAME_CONTROLLER_MEMORY_SIZE", "8388608", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "4.0 GB"},
        {"ATTR_NAME_REBUILD_PERCENT_COMPLETE", "45.6", kLogicalDrive, "46%"},
        {"ATTR_NAME_EXPAND_PERCENT_COMPLETE", "12.345", kLogicalDrive, "12.35%"},
        {"ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE_EXTENDED", "", kLogicalDrive, "0.00%"},
        {"ATTR_NAME_WRITE_CACHE_HIT_RATE", "99.5", kLogicalDrive, "100%"},
        {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK", kLogicalDrive, "OK"},
        {"ATTR_NAME_RAID", "ATTR_VALUE_RAID_10", kLogicalDrive, "1+0"},
        // A split without a row of its own reads like those with one.
        {"ATTR_NAME_CACHE_RATIO", "ATTR_VALUE_CACHE_RATIO_25_75", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER",
         "25% Read / 75% Write"},
        {"ATTR_NAME_CACHE_RATIO", "ATTR_VALUE_CACHE_RATIO_8_92", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER",
         "8% Read / 92% Write"},
        {"ATTR_NAME_CACHE_RATIO", "ATTR_VALUE_CACHE_RATIO_8", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER",
         "ATTR_VALUE_CACHE_RATIO_8"},
        {"ATTR_NAME_SERIAL_NUMBER", "PXQ0042", kPhysicalDrive, "PXQ0042"},
    };
    // One mapper serves the whole table, so a lookup must not depend on the cases before it.
    CLIStringMapper mapper;
    for (const auto& c : cases) {
        EXPECT_EQ(FormatAttributeValueText(c.name, c.value, c.type, mapper), c.expected) << c.name << " " << c.value;
        EXPECT_EQ(GetAttributeValueText(c.name, c.value, c.type), c.expected) << c.name << " " << c.value;
    }
    // The unit text brings its own leading space; code that adds another before it prints two.
    EXPECT_EQ(LookupCLIString("STR_MB"), " MB");
    // An unknown identifier comes back unchanged instead of as an empty text.
    EXPECT_EQ(LookupCLIString("NOT_AN_IDENTIFIER"), "NOT_AN_IDENTIFIER");
}

Core::DevicePtr Controller(const Attributes& attributes)
{
    auto controller = MakeDevice("ATTR_VALUE_TYPE_ARRAY_CONTROLLER");
    // This name does not stand in for a missing marketing name: the case with a slot alone expects
    // " in Slot 3", with nothing before it.
    controller->Set("ATTR_NAME_CONTROLLER_NAME", "ATTR_VALUE_CONTROLLER_NAME_LORDRIFT");
    for (const auto& [name, value] : attributes)
        controller->Set(name, value);
    return controller;
}

TEST(DisplayTexts, ControllerNames)
{
    // With these attributes the mode becomes part of the name even when it is absent; the plain
    // cases below lack them and get no suffix for a missing mode.
    const Attributes raidCapable = {{"ATTR_NAME_HBA_MODE_SUPPORTED", "ATTR_VALUE_HBA_MODE_SUPPORTED_TRUE"},
                                    {"ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_ORRIN_HBA"}};
    // A blade slot of "0" counts as no blade, but an empty one that is present still selects the
    // blade wording. Slot 0 reads as embedded in either form. The cabinet position needs its five
    // parts and goes before the mode. With neither marketing name nor slot the name is Unknown
    // Controller, and the mode is still added.
    const struct {
        Attributes attributes;
        const char* expected;
    } cases[] = {
        {{{"ATTR_NAME_MARKETING_NAME", "M"}, {"ATTR_NAME_SLOT", "3"}}, "M in Slot 3"},
        {{{"ATTR_NAME_MARKETING_NAME", "M"}, {"ATTR_NAME_SLOT", "0"}, {"ATTR_NAME_BLADE_SLOT", "0"}},
         "M in Slot 0 (Embedded)"},
        {{{"ATTR_NAME_MARKETING_NAME", "M"}, {"ATTR_NAME_SLOT", "0"}, {"ATTR_NAME_BLADE_SLOT", "2"}},
         "M in Blade Bay 2 : Embedded Slot"},
        {{{"ATTR_NAME_MARKETING_NAME", "M"}, {"ATTR_NAME_SLOT", "3"}, {"ATTR_NAME_BLADE_SLOT", "2"}},
         "M in Blade Bay 2 : Slot 3"},
        {{{"ATTR_NAME_MARKETING_NAME", "M"}, {"ATTR_NAME_SLOT", "3"}, {"ATTR_NAME_BLADE_SLOT", ""}},
         "M in Blade Bay  : Slot 3"},
        {{{"ATTR_NAME_MARKETING_NAME", "M"}, {"ATTR_NAME_SLOT", "ATTR_VALUE_SLOT_UNKNOWN"}}, "M in Unknown Slot"},
        {{{"ATTR_NAME_SLOT", "3"}}, " in Slot 3"},
        {{{"ATTR_NAME_MARKETING_NAME", "ATTR_VALUE_CONTROLLER_NAME_GENERIC"}, {"ATTR_NAME_SLOT", "1"}},
         "Orrin Array Controller in Slot 1"},
        {{{"ATTR_NAME_MARKETING_NAME", "M"},
          {"ATTR_NAME_SLOT", "3"},
          {"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA"}},
         "M in Slot 3 (HBA Mode)"},
        {{{"ATTR_NAME_MARKETING_NAME", "M"},
          {"ATTR_NAME_SLOT", "3"},
          {"ATTR_NAME_CABINET", "1"},
          {"ATTR_NAME_CELL", "2"},
          {"ATTR_NAME_IO_CABINET", "3"},
          {"ATTR_NAME_IO_BAY", "4"},
          {"ATTR_NAME_IO_CHASSIS", "5"},
          {"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA"}},
         "M in Slot 3 (1,2,3,4,5) (HBA Mode)"},
        // Four of the five cabinet parts are not enough.
        {{{"ATTR_NAME_MARKETING_NAME", "M"},
          {"ATTR_NAME_SLOT", "3"},
          {"ATTR_NAME_CABINET", "1"},
          {"ATTR_NAME_CELL", "2"},
          {"ATTR_NAME_IO_CABINET", "3"},
          {"ATTR_NAME_IO_BAY", "4"}},
         "M in Slot 3"},
        {{{"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA"}}, "Unknown Controller (HBA Mode)"},
    };
    for (const auto& c : cases) {
        Core::DevicePtr controller = Controller(c.attributes);
        EXPECT_EQ(GetCLIControllerName(controller), c.expected);
    }

    const struct {
        const char* mode;
        const char* expected;
    } modes[] = {
        {"ATTR_VALUE_CONTROLLER_MODE_ORRINARRAY", "M in Slot 3 (RAID Mode)"},
        {"ATTR_VALUE_CONTROLLER_MODE_MIXED", "M in Slot 3"},
        {"ATTR_VALUE_CONTROLLER_MODE_UNKNOWN", "M in Slot 3 (Unsupported Mode)"},
        {nullptr, "M in Slot 3 (Unsupported Mode)"},
    };
    for (const auto& m : modes) {
        // A fresh copy per mode keeps the attributes pushed below from piling up across
        // iterations.
        Attributes attributes = raidCapable;
        attributes.push_back({"ATTR_NAME_MARKETING_NAME", "M"});
        attributes.push_back({"ATTR_NAME_SLOT", "3"});
        // A null mode leaves the attribute unset, which must read the same as the explicit unknown
        // value.
        if (m.mode != nullptr)
            attributes.push_back({"ATTR_NAME_CONTROLLER_MODE", m.mode});
        Core::DevicePtr controller = Controller(attributes);
        EXPECT_EQ(GetCLIControllerName(controller), m.expected) << (m.mode ? m.mode : "no mode");
        // A drive below it names the controller without the RAID-mode suffix.
        auto drive = MakeDevice(kPhysicalDrive);
        Core::DevicePtr holder = AttachInTree(controller, drive);
        // The expected name is the same for the four modes, so the unsupported suffix is left out
        // for a drive as well.
        EXPECT_EQ(GetCLIControllerName(drive), "M in Slot 3");
    }
}

TEST(DisplayTexts, DevicesBelowAndBeyondControllers)
{
    Core::DevicePtr controller = Controller({{"ATTR_NAME_MARKETING_NAME", "M"},
                                             {"ATTR_NAME_SLOT", "0"},
                                             {"ATTR_NAME_BLADE_SLOT", "0"},
                                             {"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA"}});
    auto array = MakeDevice(kArray);
    auto drive = MakeDevice(kPhysicalDrive);
    Core::DevicePtr holder = AttachInTree(controller, array);
    array->AddChild(drive);
    // The walk passes through the array, so the controller need not be the direct parent. A
    // controller given as the start is its own answer.
    EXPECT_EQ(FindControllerAncestor(drive).get(), controller.get());
    EXPECT_EQ(FindControllerAncestor(controller).get(), controller.get());
    // Unlike the RAID suffix, the HBA suffix stays when the name is asked for through a drive.
    EXPECT_EQ(GetCLIControllerName(drive), "M in Slot 0 (Embedded) (HBA Mode)");

    // No controller above: the walk ends at the top.
    auto lone = MakeDevice(kPhysicalDrive);
    auto top = MakeDevice("ATTR_VALUE_TYPE_MOD_ROOT");
    auto middle = MakeDevice("ATTR_VALUE_TYPE_STORAGE_ENCLOSURE");
    Core::DevicePtr outer = AttachInTree(top, middle);
    middle->AddChild(lone);
    // The result here is the topmost device, not null, so a caller cannot take a non-null answer
    // for a controller without checking its type.
    EXPECT_EQ(FindControllerAncestor(lone).get(), top.get());
    EXPECT_EQ(GetCLIControllerName(lone), "Unknown Controller");

    // Host bus adapters: by marketing name, looked up nowhere.
    auto adapter = MakeDevice("ATTR_VALUE_TYPE_HBA");
    // Without a marketing name even the fixed prefix is left out.
    EXPECT_EQ(GetCLIControllerName(adapter), "");
    adapter->Set("ATTR_NAME_MARKETING_NAME", "ATTR_VALUE_RAID_10");
    // The value table turns this same identifier into "1+0"; here it must come out raw, which
    // shows that no lookup takes place.
    EXPECT_EQ(GetCLIControllerName(adapter), "Non Orrin Array Controller: ATTR_VALUE_RAID_10");
    // A controller name is now present too, and the expected text below still shows the marketing
    // name.
    adapter->Set("ATTR_NAME_CONTROLLER_NAME", "ATTR_VALUE_CONTROLLER_NAME_GENERIC");
    auto hbaDrive = MakeDevice("ATTR_VALUE_TYPE_NON_ORRINARRAY_PHYSICAL_DRIVE");
    Core::DevicePtr hbaHolder = AttachInTree(adapter, hbaDrive);
    EXPECT_EQ(GetCLIControllerName(hbaDrive), "Non Orrin Array Controller: ATTR_VALUE_RAID_10");
}

} // namespace
} // namespace VWDCML_PRIVATE
