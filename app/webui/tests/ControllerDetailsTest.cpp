// The controller pane from hand-made controllers: location and name keys,
// the hardware rows that combine attributes, and the sections that depend
// on the controller's mode and firmware family.
#include "app/webui/ControllerDetails.h"
#include "app/webui/tests/DetailSectionText.h"
#include "app/webui/tests/TestDevices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace WebUiTest {
namespace {

using namespace VWDOPL_PRIVATE;

// Builds controller devices from short attribute lists, passes each to BuildControllerDetails with
// a level number, and compares the sections it returns with expected text. Each test walks a table
// of cases: the first reads rows of the summary section L0, the second reads single rows of the
// hardware section, and the third compares the whole list of section names. Expected values are
// mostly string keys with their arguments joined by "|", so the checks don't depend on translated
// wording. The tests share only the device type below and can run in any order.
constexpr const char* kController = "ATTR_VALUE_TYPE_ARRAY_CONTROLLER";

TEST(ControllerDetails, SummaryByslotAndName)
{
    // One device and the five L0 rows expected for it. The label also serves as the failure
    // message for the other rows, to tell which case broke.
    struct Case {
        AttributeList attributes;
        const char* name;
        const char* marketing;
        const char* location;
        const char* label;
        const char* icon;
    };
    // Slot 0 means embedded, so its keys carry no slot number, while slot 3 is appended as "|3".
    // With a blade the order is blade, then slot: blade 2 and slot 3 give "|2|3". Without
    // attributes the generic name fills both name rows, and the label stays empty.
    const std::vector<Case> cases = {
        {{{"ATTR_NAME_SLOT", "0"}, {"ATTR_NAME_CONTROLLER_NAME", "P1"}},
         "P1",
         "",
         "STR_CONTROLLER_LOCATION_EMBEDDED",
         "STR_CONTROLLER_NAME_EMBEDDED_SLOT|P1",
         "ICON_EMBEDDED_ARRAY_CONTROLLER"},
        // A blade slot of 0 is no blade.
        {{{"ATTR_NAME_SLOT", "3"}, {"ATTR_NAME_CONTROLLER_NAME", "P1"}, {"ATTR_NAME_BLADE_SLOT", "0"}},
         "P1",
         "",
         "STR_CONTROLLER_LOCATION_SLOT|3",
         "STR_CONTROLLER_NAME_SLOT|P1|3",
         "ICON_STANDUP_ARRAY_CONTROLLER"},
        {{{"ATTR_NAME_SLOT", "3"}, {"ATTR_NAME_CONTROLLER_NAME", "P1"}, {"ATTR_NAME_BLADE_SLOT", "2"}},
         "P1",
         "",
         "STR_CONTROLLER_LOCATION_BLADE_SLOT|2|3",
         "STR_CONTROLLER_NAME_BLADE_SLOT|P1|2|3",
         "ICON_STANDUP_ARRAY_CONTROLLER"},
        {{},
         "ATTR_VALUE_CONTROLLER_NAME_GENERIC",
         "ATTR_VALUE_CONTROLLER_NAME_GENERIC",
         "STR_CONTROLLER_LOCATION_UNKNOWN",
         "",
         "ICON_STANDUP_ARRAY_CONTROLLER"},
    };
    for (const Case& c : cases) {
        const DetailSections sections = BuildControllerDetails(MakeTestDevice(kController, c.attributes), 2);
        // Level 2 must stop at the summary. A wrong count ends the whole test here, before any row
        // is looked up.
        ASSERT_EQ(sections.size(), 1u);
        EXPECT_EQ(RowValue(sections, "L0", "NAME"), c.name) << c.label;
        EXPECT_EQ(RowValue(sections, "L0", "MARKETING_NAME"), c.marketing) << c.label;
        EXPECT_EQ(RowValue(sections, "L0", "LOCATION"), c.location) << c.label;
        EXPECT_EQ(RowValue(sections, "L0", "LABEL"), c.label);
        EXPECT_EQ(RowValue(sections, "L0", "ICON"), c.icon) << c.label;
    }
    // A negative level gives no sections at all, not even L0.
    EXPECT_TRUE(BuildControllerDetails(MakeTestDevice(kController), -1).empty());
}

TEST(ControllerDetails, HardwareRowsThatCombineAttributes)
{
    struct Case {
        AttributeList attributes;
        const char* label;
        const char* value;
    };
    // The data rate is lanes times a per-lane figure: 4 x 500 = 2000 for GEN2, 8 x 985 = 7880 for
    // GEN3. Zero lanes or GEN4 leave the row out. Four ports with neither an internal nor an
    // external count still read as external only. PCI numbers arrive in decimal and are shown in
    // hexadecimal, so bus 11 becomes 0b; a domain, even 0, switches to the longer label and adds
    // four digits in front. Firmware build 0 is kept, giving "1.98-0".
    const std::vector<Case> cases = {
        {{{"ATTR_NAME_PCIE_GEN", "ATTR_VALUE_PCIE_GEN_GEN2"}, {"ATTR_NAME_PCIE_WIDTH", "4"}},
         "STR_NEGOTIATED_PCIE_DATA_RATE",
         "STR_PCIE_DATA_RATE_EXPANDED|2|4|2000"},
        {{{"ATTR_NAME_PCIE_GEN", "ATTR_VALUE_PCIE_GEN_GEN3"}, {"ATTR_NAME_PCIE_WIDTH", "8"}},
         "STR_NEGOTIATED_PCIE_DATA_RATE",
         "STR_PCIE_DATA_RATE_EXPANDED|3|8|7880"},
        {{{"ATTR_NAME_PCIE_GEN", "ATTR_VALUE_PCIE_GEN_GEN3"}, {"ATTR_NAME_PCIE_WIDTH", "0"}},
         "STR_NEGOTIATED_PCIE_DATA_RATE",
         "<none>"},
        {{{"ATTR_NAME_PCIE_GEN", "ATTR_VALUE_PCIE_GEN_GEN4"}, {"ATTR_NAME_PCIE_WIDTH", "8"}},
         "STR_NEGOTIATED_PCIE_DATA_RATE",
         "<none>"},
        {{{"ATTR_NAME_PORTS", "4"}, {"ATTR_NAME_PORTS_INTERNAL", "0"}, {"ATTR_NAME_PORTS_EXTERNAL", "0"}},
         "ATTR_NAME_PORTS",
         "STR_PORT_INFO_TEMPLATE_EXTERNAL_ONLY|4"},
        {{{"ATTR_NAME_PORTS", "4"}, {"ATTR_NAME_PORTS_INTERNAL", "4"}, {"ATTR_NAME_PORTS_EXTERNAL", "0"}},
         "ATTR_NAME_PORTS",
         "STR_PORT_INFO_TEMPLATE_INTERNAL_ONLY|4"},
        {{{"ATTR_NAME_PORTS", "4"}, {"ATTR_NAME_PORTS_INTERNAL", "2"}, {"ATTR_NAME_PORTS_EXTERNAL", "2"}},
         "ATTR_NAME_PORTS",
         "STR_PORT_INFO_TEMPLATE|4|2|2"},
        {{{"ATTR_NAME_PCI_BUS", "11"}, {"ATTR_NAME_PCI_DEVICE", "0"}, {"ATTR_NAME_PCI_FUNCTION", "0"}},
         "STR_PCI_ADDRESS",
         "0b:00.0"},
        {{{"ATTR_NAME_PCI_BUS", "11"},
          {"ATTR_NAME_PCI_DEVICE", "0"},
          {"ATTR_NAME_PCI_FUNCTION", "1"},
          {"ATTR_NAME_PCI_DOMAIN", "0"}},
         "STR_PCI_ADDRESS_WITH_DOMAIN",
         "0000:0b:00.1"},
        {{{"ATTR_NAME_FIRMWARE_VERSION", "1.98"},
          {"ATTR_NAME_FIRMWARE_BUILD", "0"},
          {"ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY", "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_FELDSPAR"}},
         "STR_RAID_STACK_VERSION",
         "1.98-0"},
        // The operational power mode only where it differs from the configured.
        {{{"ATTR_NAME_POWER_MODE_SUPPORTED", "ATTR_VALUE_POWER_MODE_SUPPORTED_TRUE"},
          {"ATTR_NAME_POWER_MODE_CONFIGURED", "A"},
          {"ATTR_NAME_POWER_MODE_OPERATIONAL", "A"}},
         "ATTR_NAME_POWER_MODE_OPERATIONAL",
         "<none>"},
        {{{"ATTR_NAME_POWER_MODE_SUPPORTED", "ATTR_VALUE_POWER_MODE_SUPPORTED_TRUE"},
          {"ATTR_NAME_POWER_MODE_OPERATIONAL", "B"}},
         "ATTR_NAME_POWER_MODE_OPERATIONAL",
         "B"},
    };
    for (const Case& c : cases) {
        // Level 3 is needed here, since level 2 returns the summary alone.
        const DetailSections sections = BuildControllerDetails(MakeTestDevice(kController, c.attributes), 3);
        // Several cases share a label, so the message adds the expected value to single one out.
        EXPECT_EQ(RowValue(sections, "STR_CONTROLLER_HARDWARE_INFO", c.label), c.value) << c.label << " " << c.value;
    }
}

TEST(ControllerDetails, SectionsByModeAndFirmwareFamily)
{
    // The names are listed in display order; an extra, missing or moved section fails the case.
    struct Case {
        AttributeList attributes;
        std::vector<std::string> sections;
    };
    // In the HBA case two logical drives bring no settings section, though a single one is present
    // in the last case, where no mode is set. In the second case the 40 and 30 degree readings are
    // both given, yet no temperature section may appear.
    const std::vector<Case> cases = {
        // HBA mode without mixed mode: no configuration section.
        {{{"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA"},
          {"ATTR_NAME_LOGICAL_DRIVE_COUNT", "2"},
          {"ATTR_NAME_CONTROLLER_TEMPERATURE", "40"}},
         {"L0", "STR_CONTROLLER_HARDWARE_INFO", "STR_CONTROLLER_PORT", "STR_CONTROLLER_STATUS",
          "STR_TEMPERATURE_SENSORS"}},
        // A family without a controller sensor, no cache board, no packs.
        {{{"ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY", "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_FELDSPAR"},
          {"ATTR_NAME_CONTROLLER_TEMPERATURE", "40"},
          {"ATTR_NAME_BATTERY_PACK_COUNT", "0"},
          {"ATTR_NAME_SUPERCAP_TEMPERATURE", "30"}},
         {"L0", "STR_CONTROLLER_HARDWARE_INFO", "STR_CONTROLLER_CONFIGURATION", "STR_CONTROLLER_PORT",
          "STR_CONTROLLER_STATUS"}},
        {{{"ATTR_NAME_LOGICAL_DRIVE_COUNT", "1"},
          {"ATTR_NAME_QUEUE_DEPTH", "ATTR_VALUE_QUEUE_DEPTH_AUTOMATIC"},
          {"ATTR_NAME_ENCRYPTION_SUPPORTED", "ATTR_VALUE_ENCRYPTION_SUPPORTED_TRUE"}},
         {"L0", "STR_CONTROLLER_HARDWARE_INFO", "STR_LABEL_CONTROLLER_SETTINGS", "STR_ENCRYPTION_SETTINGS",
          "OPERATION_WRITE_MANAGE_ADVANCED_CONTROLLER_PARAMETERS", "STR_CONTROLLER_CONFIGURATION",
          "STR_CONTROLLER_PORT", "STR_CONTROLLER_STATUS"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SectionNames(BuildControllerDetails(MakeTestDevice(kController, c.attributes), 3)), c.sections);
}

} // namespace
} // namespace WebUiTest
