// The controller property list from controller attributes, per mode.
#include "app/startup/ControllerProperties.h"
#include "app/startup/tests/PropertyListTestTree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace StartupTest {
namespace {

using Lines = std::vector<std::string>;

// Builds a controller from the attributes, gets its property list for the mode and keeps the rows
// with the given keys as "key = value" lines. Despite the name it also serves rows of the settings
// and encryption sections. A key without a row gives no line, so an expected empty list means the
// row is absent.
Lines HardwareRows(const AttributeList& attributes, const char* mode, std::initializer_list<const char*> keys)
{
    return RowsOf(VWDCOMMON::GetControllerProperties(MakeWith(attributes), mode), keys);
}

// The last number of the value is the width times a rate per lane: 4 lanes at 250 give 1000 for
// generation 1, and 16 lanes at 500 give 8000 for generation 2.
TEST(ControllerProperties, PcieDataRateNeedsAKnownGenerationAndAWidth)
{
    struct Case {
        AttributeList attributes;
        Lines rows;
    };
    // The three cases with no row each fail differently: the width is missing, the width "x8" is
    // not a plain number, and generation 4 has no row although its width is valid.
    const std::vector<Case> cases = {
        {{{"ATTR_NAME_PCIE_GEN", "ATTR_VALUE_PCIE_GEN_GEN1"}, {"ATTR_NAME_PCIE_WIDTH", "4"}},
         {"STR_NEGOTIATED_PCIE_DATA_RATE = STR_PCIE_DATA_RATE_EXPANDED|1|4|1000"}},
        {{{"ATTR_NAME_PCIE_GEN", "ATTR_VALUE_PCIE_GEN_GEN2"}, {"ATTR_NAME_PCIE_WIDTH", "16"}},
         {"STR_NEGOTIATED_PCIE_DATA_RATE = STR_PCIE_DATA_RATE_EXPANDED|2|16|8000"}},
        {{{"ATTR_NAME_PCIE_GEN", "ATTR_VALUE_PCIE_GEN_GEN3"}}, {}},
        {{{"ATTR_NAME_PCIE_GEN", "ATTR_VALUE_PCIE_GEN_GEN3"}, {"ATTR_NAME_PCIE_WIDTH", "x8"}}, {}},
        {{{"ATTR_NAME_PCIE_GEN", "ATTR_VALUE_PCIE_GEN_GEN4"}, {"ATTR_NAME_PCIE_WIDTH", "8"}}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HardwareRows(c.attributes, "RIS", {"STR_NEGOTIATED_PCIE_DATA_RATE"}), c.rows);
}

// The version appears under one of two keys. Both are requested each time, so a case fails if the
// list shows the wrong key or both keys at once.
TEST(ControllerProperties, FirmwareRowNamesARaidStackByNameOrFamily)
{
    struct Case {
        AttributeList attributes;
        Lines rows;
    };
    // The first three cases cover the plain key: "NA" without a version, the version alone, and
    // version and build joined by a hyphen, "2.62" and "17" giving "2.62-17". In the others the
    // controller name or either firmware family is enough by itself to switch to the RAID stack
    // key.
    const std::vector<Case> cases = {
        {{}, {"ATTR_NAME_FIRMWARE_VERSION = NA"}},
        {{{"ATTR_NAME_FIRMWARE_VERSION", "2.62"}}, {"ATTR_NAME_FIRMWARE_VERSION = 2.62"}},
        {{{"ATTR_NAME_FIRMWARE_VERSION", "2.62"}, {"ATTR_NAME_FIRMWARE_BUILD", "17"}},
         {"ATTR_NAME_FIRMWARE_VERSION = 2.62-17"}},
        {{{"ATTR_NAME_FIRMWARE_VERSION", "1.0"}, {"ATTR_NAME_CONTROLLER_NAME", "ATTR_VALUE_CONTROLLER_NAME_PELORIN"}},
         {"STR_RAID_STACK_VERSION = 1.0"}},
        {{{"ATTR_NAME_FIRMWARE_VERSION", "1.0"},
          {"ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY", "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_FELDSPAR"}},
         {"STR_RAID_STACK_VERSION = 1.0"}},
        {{{"ATTR_NAME_FIRMWARE_VERSION", "1.0"},
          {"ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY", "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_CORVELL"}},
         {"STR_RAID_STACK_VERSION = 1.0"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HardwareRows(c.attributes, "RIS", {"ATTR_NAME_FIRMWARE_VERSION", "STR_RAID_STACK_VERSION"}), c.rows);
}

TEST(ControllerProperties, PortTemplatesAndOptionRomRevision)
{
    struct Case {
        AttributeList attributes;
        Lines rows;
    };
    // With internal and external ports the template takes total, internal and external counts,
    // here 8, 4 and 4. An external count of "0" selects the internal form, which carries a single
    // number. The option ROM case joins revision and build as the firmware row does, and still
    // expects "NA" for the ports it does not set.
    const std::vector<Case> cases = {
        {{}, {"ATTR_NAME_PORTS = NA"}},
        {{{"ATTR_NAME_PORTS", "8"}, {"ATTR_NAME_PORTS_INTERNAL", "4"}, {"ATTR_NAME_PORTS_EXTERNAL", "4"}},
         {"ATTR_NAME_PORTS = STR_PORT_INFO_TEMPLATE|8|4|4"}},
        {{{"ATTR_NAME_PORTS", "4"}, {"ATTR_NAME_PORTS_INTERNAL", "4"}, {"ATTR_NAME_PORTS_EXTERNAL", "0"}},
         {"ATTR_NAME_PORTS = STR_PORT_INFO_TEMPLATE_INTERNAL_ONLY|4"}},
        // Internal "0" gives the external form whatever the external count.
        {{{"ATTR_NAME_PORTS", "2"}, {"ATTR_NAME_PORTS_INTERNAL", "0"}, {"ATTR_NAME_PORTS_EXTERNAL", "0"}},
         {"ATTR_NAME_PORTS = STR_PORT_INFO_TEMPLATE_EXTERNAL_ONLY|2"}},
        {{{"ATTR_NAME_FELDSPAR_OPTION_ROM_FW_REVISION", "3.1"}, {"ATTR_NAME_FELDSPAR_OPTION_ROM_FW_BUILD", "7"}},
         {"STR_SOFTWARE_RAID_OPTION_ROM_FW_REVISION = 3.1-7", "ATTR_NAME_PORTS = NA"}},
    };
    // The expected lines follow the order of the list, with the option ROM row before the ports
    // row.
    for (const Case& c : cases)
        EXPECT_EQ(HardwareRows(c.attributes, "RIS", {"STR_SOFTWARE_RAID_OPTION_ROM_FW_REVISION", "ATTR_NAME_PORTS"}),
                  c.rows);
}

// One controller is read in three modes, so the differences between the expected lists come from
// the mode alone.
TEST(ControllerProperties, PowerRowsPerMode)
{
    // The warnings are deliberately uneven: one is TRUE, one is FALSE, one needs a reboot, and the
    // changed-drive warning is left out, which shows how a mode treats set, unset and missing
    // values.
    const AttributeList performantOnly = {
        {"ATTR_NAME_POWER_MODE_SUPPORTED", "ATTR_VALUE_POWER_MODE_SUPPORTED_TRUE"},
        {"ATTR_NAME_POWER_MODE_PERFORMANT_SUPPORTED", "ATTR_VALUE_POWER_MODE_PERFORMANT_SUPPORTED_TRUE"},
        {"ATTR_NAME_POWER_MODE_CONFIGURED", "ATTR_VALUE_POWER_MODE_LOW"},
        {"ATTR_NAME_POWER_MODE_OPERATIONAL", "ATTR_VALUE_POWER_MODE_PERFORMANT"},
        {"ATTR_NAME_POWER_MODE_WARNING_TEMPERATURE", "ATTR_VALUE_POWER_MODE_WARNING_TEMPERATURE_TRUE"},
        {"ATTR_NAME_POWER_MODE_WARNING_CHANGED_MODE", "ATTR_VALUE_POWER_MODE_WARNING_CHANGED_MODE_FALSE"},
        {"ATTR_NAME_POWER_MODE_WARNING_REBOOT", "ATTR_VALUE_POWER_MODE_WARNING_REBOOT_REQUIRED"},
    };
    const std::initializer_list<const char*> keys = {"GUI_NAME_SUPPORTED_POWER_MODES",
                                                     "ATTR_NAME_POWER_MODE_CONFIGURED",
                                                     "ATTR_NAME_POWER_MODE_OPERATIONAL",
                                                     "ATTR_NAME_POWER_MODE_WARNING_TEMPERATURE",
                                                     "ATTR_NAME_POWER_MODE_WARNING_CHANGED_MODE",
                                                     "ATTR_NAME_POWER_MODE_WARNING_CHANGED_DRIVE",
                                                     "ATTR_NAME_POWER_MODE_WARNING_REBOOT"};
    // RIS gives a line for all seven keys: values appear as stored, FALSE included, and the
    // missing changed-drive warning becomes "NA". The supported modes start with a separator even
    // when there is a single mode.
    EXPECT_EQ(HardwareRows(performantOnly, "RIS", keys),
              (Lines{"GUI_NAME_SUPPORTED_POWER_MODES = |ATTR_VALUE_POWER_MODE_PERFORMANT",
                     "ATTR_NAME_POWER_MODE_CONFIGURED = ATTR_VALUE_POWER_MODE_LOW",
                     "ATTR_NAME_POWER_MODE_OPERATIONAL = ATTR_VALUE_POWER_MODE_PERFORMANT",
                     "ATTR_NAME_POWER_MODE_WARNING_TEMPERATURE = ATTR_VALUE_POWER_MODE_WARNING_TEMPERATURE_TRUE",
                     "ATTR_NAME_POWER_MODE_WARNING_CHANGED_MODE = ATTR_VALUE_POWER_MODE_WARNING_CHANGED_MODE_FALSE",
                     "ATTR_NAME_POWER_MODE_WARNING_CHANGED_DRIVE = NA",
                     "ATTR_NAME_POWER_MODE_WARNING_REBOOT = ATTR_VALUE_POWER_MODE_WARNING_REBOOT_REQUIRED"}));
    // OPL leaves out the FALSE and the missing warning, so five of the seven lines remain. The
    // TRUE temperature warning becomes a message key, while the reboot value stays as stored. The
    // supported modes get a template key in front, and the list's own leading separator accounts
    // for the double bar.
    EXPECT_EQ(
        HardwareRows(performantOnly, "OPL", keys),
        (Lines{"GUI_NAME_SUPPORTED_POWER_MODES = GUI_VALUE_SUPPORTED_POWER_MODES||ATTR_VALUE_POWER_MODE_PERFORMANT",
               "ATTR_NAME_POWER_MODE_CONFIGURED = ATTR_VALUE_POWER_MODE_LOW",
               "ATTR_NAME_POWER_MODE_OPERATIONAL = ATTR_VALUE_POWER_MODE_PERFORMANT",
               "ATTR_NAME_POWER_MODE_WARNING_TEMPERATURE = STR_POWER_MODE_WARNING_TEMPERATURE",
               "ATTR_NAME_POWER_MODE_WARNING_REBOOT = ATTR_VALUE_POWER_MODE_WARNING_REBOOT_REQUIRED"}));
    // The same controller has none of these rows under CLI.
    EXPECT_EQ(HardwareRows(performantOnly, "CLI", keys), Lines{});

    // Without power modes: "NA" under RIS, nothing under OPL.
    const AttributeList unsupported = {{"ATTR_NAME_POWER_MODE_CONFIGURED", "ATTR_VALUE_POWER_MODE_LOW"}};
    EXPECT_EQ(HardwareRows(unsupported, "RIS", {"GUI_NAME_SUPPORTED_POWER_MODES"}),
              Lines{"GUI_NAME_SUPPORTED_POWER_MODES = NA"});
    // All seven keys are requested, so this also shows that the configured mode, though present as
    // an attribute, gets no row when power modes are not supported.
    EXPECT_EQ(HardwareRows(unsupported, "OPL", keys), Lines{});
}

// Compares the section keys, not the rows. RIS lists every section even for a controller in HBA
// mode, while the other modes drop sections according to mode, volumes, encryption and parameters.
TEST(ControllerProperties, SectionsOutsideRisFollowTheControllersState)
{
    const std::string hbaMode = "ATTR_VALUE_CONTROLLER_MODE_HBA";
    struct Case {
        AttributeList attributes;
        const char* mode;
        Lines sections;
    };
    const Lines all = {"STR_CONTROLLER_HARDWARE_INFO", "STR_LABEL_CONTROLLER_SETTINGS", "STR_ENCRYPTION_SETTINGS",
                       "OPERATION_WRITE_MANAGE_ADVANCED_CONTROLLER_PARAMETERS", "STR_CONTROLLER_CONFIGURATION"};
    // Has a queue depth but no volumes, to show that an advanced parameter alone does not bring up
    // its section; the settings section is missing for this controller too.
    const AttributeList encryptedNoVolumes = {
        {"ATTR_NAME_ENCRYPTION_SUPPORTED", "ATTR_VALUE_ENCRYPTION_SUPPORTED_TRUE"},
        {"ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE"},
        {"ATTR_NAME_LOGICAL_DRIVE_COUNT", "0"},
        {"ATTR_NAME_QUEUE_DEPTH", "32"}};
    // The second case has two volumes, so it is the HBA mode that reduces the list to the hardware
    // section. The last case differs from the one before it by the MNP delay and the mode; its
    // value "0" still brings up the advanced section, so presence counts and not the number.
    const std::vector<Case> cases = {
        {{{"ATTR_NAME_CONTROLLER_MODE", hbaMode}}, "RIS", all},
        {{{"ATTR_NAME_CONTROLLER_MODE", hbaMode}, {"ATTR_NAME_LOGICAL_DRIVE_COUNT", "2"}},
         "OPL",
         {"STR_CONTROLLER_HARDWARE_INFO"}},
        {encryptedNoVolumes,
         "OPL",
         {"STR_CONTROLLER_HARDWARE_INFO", "STR_ENCRYPTION_SETTINGS", "STR_CONTROLLER_CONFIGURATION"}},
        // Advanced parameters need volumes and one of their attributes.
        {{{"ATTR_NAME_LOGICAL_DRIVE_COUNT", "2"}},
         "OPL",
         {"STR_CONTROLLER_HARDWARE_INFO", "STR_LABEL_CONTROLLER_SETTINGS", "STR_CONTROLLER_CONFIGURATION"}},
        {{{"ATTR_NAME_LOGICAL_DRIVE_COUNT", "2"}, {"ATTR_NAME_MNP_DELAY", "0"}},
         "CLI",
         {"STR_CONTROLLER_HARDWARE_INFO", "STR_LABEL_CONTROLLER_SETTINGS",
          "OPERATION_WRITE_MANAGE_ADVANCED_CONTROLLER_PARAMETERS", "STR_CONTROLLER_CONFIGURATION"}},
    };
    // The mode is printed on failure because the cases do not carry a name.
    for (const Case& c : cases)
        EXPECT_EQ(SectionKeys(VWDCOMMON::GetControllerProperties(MakeWith(c.attributes), c.mode)), c.sections)
            << c.mode;
}

TEST(ControllerProperties, SettingRowsHiddenOutsideRis)
{
    // The logical drive count of 1 matters: under OPL the settings section is missing for a
    // controller without volumes, and the rows would then be absent for a different reason than
    // the one tested here.
    const AttributeList controller = {
        {"ATTR_NAME_LOGICAL_DRIVE_COUNT", "1"},
        {"ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_ORRIN_HBA"},
        {"ATTR_NAME_EXPAND_PRIORITY", "ATTR_VALUE_EXPAND_PRIORITY_LOW"},
        {"ATTR_NAME_PARALLEL_SURFACE_SCAN_SUPPORTED", "ATTR_VALUE_PARALLEL_SURFACE_SCAN_SUPPORTED_FALSE"},
        {"ATTR_NAME_CURRENT_PARALLEL_SURFACE_SCAN_COUNT", "1"},
        {"ATTR_NAME_ENCRYPTION_SUPPORTED", "ATTR_VALUE_ENCRYPTION_SUPPORTED_TRUE"},
        {"ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED", "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE"},
    };
    const std::initializer_list<const char*> keys = {"ATTR_NAME_EXPAND_PRIORITY",
                                                     "ATTR_NAME_CURRENT_PARALLEL_SURFACE_SCAN_COUNT",
                                                     "ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED"};
    // The expand priority and the surface scan count disappear although both attributes are set.
    // The standalone mode keeps its row but reads "STR_NOT_SET", although the attribute says TRUE.
    EXPECT_EQ(HardwareRows(controller, "OPL", keys),
              Lines{"ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED = STR_NOT_SET"});
    // The counterpart for the same controller: under RIS all three rows are there with the stored
    // values, so what is missing above is hidden by the mode and not lost in the test data.
    EXPECT_EQ(
        HardwareRows(controller, "RIS", keys),
        (Lines{"ATTR_NAME_EXPAND_PRIORITY = ATTR_VALUE_EXPAND_PRIORITY_LOW",
               "ATTR_NAME_CURRENT_PARALLEL_SURFACE_SCAN_COUNT = 1",
               "ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED = ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE"}));
}

} // namespace
} // namespace StartupTest
