/*
 * Turns the attributes of one controller into the titled rows of its detail pane.
 * BuildControllerDetails wraps the device in a ControllerReader, hands that to one helper per
 * section and appends the results in the order the pane lists them. Low levels stop after the
 * summary; the full pane then depends on the controller mode, the logical drive count and which
 * attributes the device has. Labels and values are mostly string keys, with arguments joined on by
 * "|". The naming of a controller by slot and blade sits here too, shared by the summary and
 * ControllerNameText.
 */
#include "app/webui/ControllerDetails.h"

#include "app/webui/DetailRows.h"
#include "app/webui/DeviceCollection.h"
#include "app/webui/DeviceDetailSections.h"
#include "app/webui/EnclosureTapePartitionDetails.h"
#include "app/webui/OPLState.h"
#include "common/TextConversion.h"

namespace VWDOPL_PRIVATE {

namespace {

// Reads of the controller whose pane is being built.
class ControllerReader {
public:
    // The pointer is dereferenced by the other methods without a test, so it must not be null;
    // BuildControllerDetails returns before making a reader when there is no controller.
    explicit ControllerReader(Core::DevicePtr controller) : controller_(std::move(controller)) {}

    // An attribute the device lacks reads as empty text, so code that must tell absent from empty
    // asks Has first.
    std::string v(const char* name) const { return controller_->GetValueFor(name); }
    bool Has(const char* name) const { return controller_->HasAttribute(name); }
    bool Is(const char* name, const char* value) const { return controller_->HasAttributeWithValue(name, value); }
    void Row(const char* name, DetailSection& section) const { AddAttributeRow(name, controller_, section); }
    // Adapter type and controller mode are separate questions. OrrinHba drops or relabels single
    // rows in the advanced and configuration sections, while HbaMode removes whole sections and
    // cuts the configuration down to its boot volumes.
    bool OrrinHba() const { return Is("ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_ORRIN_HBA"); }
    bool HbaMode() const { return Is("ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA"); }

    // Public because the row helpers shared with other panes take the device itself rather than
    // this reader.
    const Core::DevicePtr controller_;
};

// Builds "bus:device.function" in lower-case hex. Bus "10", device "0" and function "2" give
// "0a:00.2". The caller checks that all three attributes exist.
std::string PciAddress(const ControllerReader& c)
{
    // The cast to unsigned char comes before the hex conversion, so that a negative 8-bit value
    // such as -1 is written as the byte ff.
    const std::string bus =
        Common::ByteToHex(static_cast<unsigned char>(Common::StringToInt8(c.v("ATTR_NAME_PCI_BUS"))));
    const std::string device =
        Common::ByteToHex(static_cast<unsigned char>(Common::StringToInt8(c.v("ATTR_NAME_PCI_DEVICE"))));
    // The mask keeps the low four bits, which fit one hex digit, and substr(1) then drops the
    // leading zero of the two-digit byte.
    const std::string function =
        Common::ByteToHex(static_cast<unsigned char>(Common::StringToInt8(c.v("ATTR_NAME_PCI_FUNCTION")) & 0x0F))
            .substr(1);
    return Common::ToLower(bus + ":" + device + "." + function);
}

// The rate is the generation's per-lane figure times the lane count. GEN3 with width "8" gives 985
// * 8 = 7880 and the value "STR_PCIE_DATA_RATE_EXPANDED|3|8|7880". A generation missing from the
// table adds no row, so a newer one needs its own entry here.
void AddPcieRateRow(const ControllerReader& c, DetailSection& section)
{
    if (!c.Has("ATTR_NAME_PCIE_GEN") || !c.Has("ATTR_NAME_PCIE_WIDTH"))
        return;
    static const struct {
        const char* value;
        const char* generation;
        unsigned perLane;
    } kGenerations[] = {{"ATTR_VALUE_PCIE_GEN_GEN1", "1", 250},
                        {"ATTR_VALUE_PCIE_GEN_GEN2", "2", 500},
                        {"ATTR_VALUE_PCIE_GEN_GEN3", "3", 985}};
    const std::string width = c.v("ATTR_NAME_PCIE_WIDTH");
    const int lanes = Common::DecimalTextToInt(width);
    // A width of zero lanes would show a rate of 0, so the row is left out.
    if (lanes == 0)
        return;
    for (const auto& generation : kGenerations) {
        if (c.v("ATTR_NAME_PCIE_GEN") != generation.value)
            continue;
        const unsigned rate = generation.perLane * static_cast<unsigned>(lanes);
        section.rows.emplace_back("STR_NEGOTIATED_PCIE_DATA_RATE", std::string("STR_PCIE_DATA_RATE_EXPANDED|") +
                                                                       generation.generation + "|" + width + "|" +
                                                                       Common::UInt64ToString(rate));
    }
}

// Picks the text by which side has no ports. "2" in all with "2" internal and "0" external gives
// "STR_PORT_INFO_TEMPLATE_INTERNAL_ONLY|2"; with both sides in use the total, internal and
// external counts are all passed. HardwareSection calls this when the internal count exists and
// otherwise shows the plain port attribute.
std::string PortTemplate(const ControllerReader& c)
{
    const std::string ports = c.v("ATTR_NAME_PORTS");
    const std::string internal = c.v("ATTR_NAME_PORTS_INTERNAL");
    const std::string external = c.v("ATTR_NAME_PORTS_EXTERNAL");
    if (internal == "0")
        return "STR_PORT_INFO_TEMPLATE_EXTERNAL_ONLY|" + ports;
    if (external == "0")
        return "STR_PORT_INFO_TEMPLATE_INTERNAL_ONLY|" + ports;
    return "STR_PORT_INFO_TEMPLATE|" + ports + "|" + internal + "|" + external;
}

// Called for controllers that report power modes as supported. The rows tell what was configured,
// what is in force where that differs, and which warnings stand.
void AddPowerModeRows(const ControllerReader& c, DetailSection& section)
{
    const std::string configured = c.v("ATTR_NAME_POWER_MODE_CONFIGURED");
    if (c.Has("ATTR_NAME_POWER_MODE_CONFIGURED"))
        section.rows.emplace_back("ATTR_NAME_POWER_MODE_CONFIGURED", configured);
    // The operational mode is listed when it differs from the configured one, so a controller
    // running as configured shows a single row. Without a configured mode the comparison is
    // against empty text, and a reported operational mode is shown.
    if (c.Has("ATTR_NAME_POWER_MODE_OPERATIONAL") && c.v("ATTR_NAME_POWER_MODE_OPERATIONAL") != configured)
        section.rows.emplace_back("ATTR_NAME_POWER_MODE_OPERATIONAL", c.v("ATTR_NAME_POWER_MODE_OPERATIONAL"));
    // Each suffix forms three keys: "TEMPERATURE" reads ATTR_NAME_POWER_MODE_WARNING_TEMPERATURE,
    // compares it with the matching "_TRUE" value and shows STR_POWER_MODE_WARNING_TEMPERATURE. A
    // suffix added here needs all three to exist.
    for (const char* warning : {"TEMPERATURE", "CHANGED_MODE", "CHANGED_DRIVE"}) {
        const std::string name = std::string("ATTR_NAME_POWER_MODE_WARNING_") + warning;
        const std::string value = std::string("ATTR_VALUE_POWER_MODE_WARNING_") + warning + "_TRUE";
        if (c.Is(name.c_str(), value.c_str()))
            section.rows.emplace_back(name, std::string("STR_POWER_MODE_WARNING_") + warning);
    }
    // The reboot warning stays out of the loop because it is not a true/false attribute: every
    // value but NOT_REQUIRED is shown, as the row's own text.
    if (c.Has("ATTR_NAME_POWER_MODE_WARNING_REBOOT") &&
        c.v("ATTR_NAME_POWER_MODE_WARNING_REBOOT") != "ATTR_VALUE_POWER_MODE_WARNING_REBOOT_NOT_REQUIRED")
        section.rows.emplace_back("ATTR_NAME_POWER_MODE_WARNING_REBOOT", c.v("ATTR_NAME_POWER_MODE_WARNING_REBOOT"));
}

DetailSection HardwareSection(const ControllerReader& c)
{
    DetailSection section{"STR_CONTROLLER_HARDWARE_INFO", {}};
    // The marketing name takes the place of the controller name but keeps its label, so the pane
    // has one name row whichever the device offers.
    if (c.Has("ATTR_NAME_MARKETING_NAME"))
        section.rows.emplace_back("ATTR_NAME_CONTROLLER_NAME", c.v("ATTR_NAME_MARKETING_NAME"));
    else
        c.Row("ATTR_NAME_CONTROLLER_NAME", section);
    c.Row("ATTR_NAME_SLOT", section);
    // An address needs all three parts; with one missing, no address row is added. The domain is
    // optional and merely changes the label and adds a prefix.
    if (c.Has("ATTR_NAME_PCI_BUS") && c.Has("ATTR_NAME_PCI_DEVICE") && c.Has("ATTR_NAME_PCI_FUNCTION")) {
        if (c.Has("ATTR_NAME_PCI_DOMAIN")) {
            // Going through unsigned short keeps the 16 bits as they are, so a negative value is
            // written as its four hex digits and not with a sign.
            const unsigned short domain =
                static_cast<unsigned short>(Common::StringToInt16(c.v("ATTR_NAME_PCI_DOMAIN")));
            section.rows.emplace_back("STR_PCI_ADDRESS_WITH_DOMAIN",
                                      Common::ToLower(Common::UInt16ToHex(domain)) + ":" + PciAddress(c));
        } else
            section.rows.emplace_back("STR_PCI_ADDRESS", PciAddress(c));
    }
    AddPcieRateRow(c, section);
    c.Row("ATTR_NAME_HARDWARE_REVISION", section);
    c.Row("ATTR_NAME_CONTROLLER_SERIAL_NUMBER", section);
    if (c.Has("ATTR_NAME_FIRMWARE_VERSION")) {
        std::string firmware = c.v("ATTR_NAME_FIRMWARE_VERSION");
        // The build is joined to the version with a dash: version "1.20" and build "7" show as
        // "1.20-7". The option ROM revision below is put together the same way.
        if (c.Has("ATTR_NAME_FIRMWARE_BUILD"))
            firmware += "-" + c.v("ATTR_NAME_FIRMWARE_BUILD");
        // The same firmware text is shown under a different label for these controllers. The first
        // test goes by controller name, the other two by firmware family, so a match on any one is
        // enough.
        const bool raidStack =
            c.Is("ATTR_NAME_CONTROLLER_NAME", "ATTR_VALUE_CONTROLLER_NAME_PELORIN") ||
            c.Is("ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY", "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_FELDSPAR") ||
            c.Is("ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY", "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_CORVELL");
        section.rows.emplace_back(raidStack ? "STR_RAID_STACK_VERSION" : "ATTR_NAME_FIRMWARE_VERSION", firmware);
    }
    c.Row("ATTR_NAME_FELDSPAR_HBA_FIRMWARE_REV", section);
    c.Row("ATTR_NAME_FELDSPAR_HBA_MODE_OPTION_ROM_REV", section);
    if (c.Has("ATTR_NAME_FELDSPAR_OPTION_ROM_FW_REVISION")) {
        std::string revision = c.v("ATTR_NAME_FELDSPAR_OPTION_ROM_FW_REVISION");
        if (c.Has("ATTR_NAME_FELDSPAR_OPTION_ROM_FW_BUILD"))
            revision += "-" + c.v("ATTR_NAME_FELDSPAR_OPTION_ROM_FW_BUILD");
        section.rows.emplace_back("ATTR_NAME_FELDSPAR_OPTION_ROM_FW_REVISION", revision);
    }
    if (c.Has("ATTR_NAME_PORTS_INTERNAL"))
        section.rows.emplace_back("ATTR_NAME_PORTS", PortTemplate(c));
    else
        c.Row("ATTR_NAME_PORTS", section);
    c.Row("ATTR_NAME_CONTROLLER_MEMORY_SIZE", section);
    c.Row("ATTR_NAME_BATTERY_PACK_COUNT", section);
    if (c.Is("ATTR_NAME_POWER_MODE_SUPPORTED", "ATTR_VALUE_POWER_MODE_SUPPORTED_TRUE"))
        AddPowerModeRows(c, section);
    return section;
}

// BuildControllerDetails leaves this section out when the controller has no logical drives or is
// in HBA mode.
DetailSection SettingsSection(const ControllerReader& c)
{
    DetailSection section{"STR_LABEL_CONTROLLER_SETTINGS", {}};
    c.Row("ATTR_NAME_EXPAND_PRIORITY", section);
    c.Row("ATTR_NAME_REBUILD_PRIORITY", section);
    AddSurfaceAnalysisRows(c.controller_, section);
    c.Row("ATTR_NAME_PARALLEL_SURFACE_SCAN_SUPPORTED", section);
    // The current and maximum scan counts are listed only where parallel scanning is reported as
    // supported; the support row itself comes first either way.
    if (c.v("ATTR_NAME_PARALLEL_SURFACE_SCAN_SUPPORTED") == "ATTR_VALUE_PARALLEL_SURFACE_SCAN_SUPPORTED_TRUE") {
        c.Row("ATTR_NAME_CURRENT_PARALLEL_SURFACE_SCAN_COUNT", section);
        c.Row("ATTR_NAME_MAX_PARALLEL_SURFACE_SCAN_COUNT", section);
    }
    c.Row("ATTR_NAME_DRIVE_WRITE_CACHE", section);
    c.Row("ATTR_NAME_PREDICTIVE_SPARE_REBUILD", section);
    return section;
}

// Shown for controllers that support encryption, whether or not it is switched on and without
// regard to the number of logical drives.
DetailSection EncryptionSection(const ControllerReader& c)
{
    DetailSection section{"STR_ENCRYPTION_SETTINGS", {}};
    const bool enabled = c.Is("ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE");
    if (c.Has("ATTR_NAME_ENCRYPTION_ENABLED"))
        section.rows.emplace_back("STR_ENCRYPTION_ENABLED", c.v("ATTR_NAME_ENCRYPTION_ENABLED"));
    // Unless encryption is enabled the standalone mode reads STR_NOT_SET, whatever the attribute
    // holds.
    if (enabled)
        c.Row("ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED", section);
    else
        section.rows.emplace_back("ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED", "STR_NOT_SET");
    // The lock row appears only while the controller is locked; an unlocked one gets no row saying
    // so.
    if (c.Is("ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED", "ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_TRUE"))
        c.Row("ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED", section);
    static const char* const kOneButtonRows[] = {"ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE",
                                                 "ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED",
                                                 "ATTR_NAME_ENCRYPTION_PHYSICAL_DRIVE_COUNT"};
    static const char* const kFullRows[] = {"ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_ENABLED",
                                            "ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET",
                                            "ATTR_NAME_ENCRYPTION_USER_PASSWORD_SET",
                                            "ATTR_NAME_ENCRYPTION_FW_LOCKED",
                                            "ATTR_NAME_ENCRYPTION_RECOVERY_PARAMS_SET",
                                            "ATTR_NAME_ENCRYPTION_KEK_SET",
                                            "ATTR_NAME_ENCRYPTION_HAS_LOCKED_VOLUMES_MISSING_BOOT_PASSWORD",
                                            "ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED",
                                            "ATTR_NAME_ENCRYPTION_PHYSICAL_DRIVE_COUNT",
                                            "ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_SET",
                                            "ATTR_NAME_ENCRYPTION_HAS_LOCKED_VOLUMES",
                                            "ATTR_NAME_ENCRYPTION_HAS_SUSPENDED_VOLUMES"};
    // One-button mode gets its own short list, without the password and key rows of the full one.
    // Mixed volumes and the drive count are in both tables, so a change to either row has to be
    // made twice.
    if (c.Is("ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE", "ATTR_VALUE_ENCRYPTION_ONE_BUTTON_MODE_TRUE"))
        for (const char* name : kOneButtonRows)
            c.Row(name, section);
    else
        for (const char* name : kFullRows)
            c.Row(name, section);
    return section;
}

// Any one of these attributes opens the advanced section. A parameter added to AdvancedSection
// belongs in this list as well, or a controller offering nothing but that parameter would not show
// the section.
bool HasAdvancedParameters(const ControllerReader& c)
{
    for (const char* name : {"ATTR_NAME_DEGRADED_PERFORMANCE_OPTIMIZATION", "ATTR_NAME_ELEVATOR_SORT",
                             "ATTR_NAME_INCONSISTENCY_REPAIR_POLICY", "ATTR_NAME_QUEUE_DEPTH", "ATTR_NAME_MNP_DELAY",
                             "ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SETTING"})
        if (c.Has(name))
            return true;
    return false;
}

DetailSection AdvancedSection(const ControllerReader& c)
{
    DetailSection section{"OPERATION_WRITE_MANAGE_ADVANCED_CONTROLLER_PARAMETERS", {}};
    // An Orrin HBA shows this parameter under a label of its own, which is why the row is written
    // out instead of going through Row.
    if (c.OrrinHba())
        section.rows.emplace_back("STR_DEGRADED_PERFORMANCE_OPTIMIZATION_ORRINHBA",
                                  c.v("ATTR_NAME_DEGRADED_PERFORMANCE_OPTIMIZATION"));
    else
        c.Row("ATTR_NAME_DEGRADED_PERFORMANCE_OPTIMIZATION", section);
    c.Row("ATTR_NAME_ELEVATOR_SORT", section);
    if (!c.OrrinHba())
        c.Row("ATTR_NAME_INCONSISTENCY_REPAIR_POLICY", section);
    c.Row("ATTR_NAME_QUEUE_DEPTH", section);
    // The delay is passed as an argument to the units text, so "60" becomes
    // "STR_UNITS_MINUTES|60".
    if (c.Has("ATTR_NAME_MNP_DELAY"))
        section.rows.emplace_back("ATTR_NAME_MNP_DELAY", "STR_UNITS_MINUTES|" + c.v("ATTR_NAME_MNP_DELAY"));
    c.Row("ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SETTING", section);
    return section;
}

DetailSection ConfigurationSection(const ControllerReader& c)
{
    DetailSection section{"STR_CONTROLLER_CONFIGURATION", {}};
    // In HBA mode the array and drive counts are left out and the boot volumes are all there is.
    // BuildControllerDetails asks for the section in that mode only when mixed mode is supported.
    if (c.HbaMode()) {
        AddBootVolumeRow("ATTR_NAME_BOOT_VOLUME_PRIMARY", c.controller_, section);
        AddBootVolumeRow("ATTR_NAME_BOOT_VOLUME_SECONDARY", c.controller_, section);
        return section;
    }
    const bool orrinHba = c.OrrinHba();
    // The table fixes the order of the rows. The three cache counts are dropped for an Orrin HBA;
    // the others apply to both kinds of adapter.
    const struct {
        const char* name;
        bool shown;
    } rows[] = {{"ATTR_NAME_ARRAY_COUNT", true},
                {"ATTR_NAME_CACHE_ARRAY_COUNT", !orrinHba},
                {"ATTR_NAME_LOGICAL_DRIVE_COUNT", true},
                {"ATTR_NAME_DATA_LOGICAL_DRIVE_COUNT", true},
                {"ATTR_NAME_CACHE_LOGICAL_DRIVE_COUNT", !orrinHba},
                {"ATTR_NAME_PHYSICAL_DRIVE_COUNT", true},
                {"ATTR_NAME_DATA_PHYSICAL_DRIVE_COUNT", true},
                {"ATTR_NAME_CACHE_PHYSICAL_DRIVE_COUNT", !orrinHba},
                {"ATTR_NAME_SPARE_PHYSICAL_DRIVE_COUNT", true},
                {"ATTR_NAME_HBA_MODE_PHYSICAL_DRIVE_COUNT", true},
                {"ATTR_NAME_UNASSIGNED_PHYSICAL_DRIVE_COUNT", true}};
    for (const auto& row : rows)
        if (row.shown)
            c.Row(row.name, section);
    AddBootVolumeRow("ATTR_NAME_BOOT_VOLUME_PRIMARY", c.controller_, section);
    AddBootVolumeRow("ATTR_NAME_BOOT_VOLUME_SECONDARY", c.controller_, section);
    // Which controller boots the server is listed only in the offline state.
    if (GetOPLState().offline)
        c.Row("ATTR_NAME_IS_BOOT_CONTROLLER", section);
    return section;
}

DetailSection PortSection(const ControllerReader& c)
{
    DetailSection section{"STR_CONTROLLER_PORT", {}};
    for (const Core::DevicePtr& port : FindInSubtree(c.controller_, "ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PORT")) {
        // The port's name is a heading row with an empty value, and its location follows as the
        // next row. The two must stay together, since nothing else ties a location to its port.
        section.rows.emplace_back("Port " + port->GetValueFor("ATTR_NAME_PORT_NAME"), "");
        AddAttributeRow("ATTR_NAME_PORT_LOCATION", port, section);
    }
    return section;
}

DetailSection StatusSection(const ControllerReader& c)
{
    DetailSection section{"STR_CONTROLLER_STATUS", {}};
    if (c.Has("ATTR_NAME_STATUS")) {
        // The detailed state is read only when the status is NOT_OK. Any other status is listed
        // here as OK, and a controller without a status attribute gets no state row.
        if (c.v("ATTR_NAME_STATUS") == "ATTR_VALUE_STATUS_NOT_OK")
            c.Row("ATTR_NAME_CONTROLLER_STATE", section);
        else
            section.rows.emplace_back("ATTR_NAME_CONTROLLER_STATE", "ATTR_VALUE_STATUS_OK");
    }
    c.Row("ATTR_NAME_CACHE_STATUS", section);
    c.Row("ATTR_NAME_CACHE_STATE", section);
    c.Row("ATTR_NAME_BATTERY_STATUS", section);
    return section;
}

// Appends to the list instead of returning a section, because there may be nothing to show: three
// firmware families are turned away at once, and for the rest an empty section is not added.
void AddTemperatureSection(const ControllerReader& c, DetailSections& sections)
{
    const std::string family = c.v("ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY");
    if (family == "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PELORIN" ||
        family == "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_OSTRAND" ||
        family == "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_DUNMERE")
        return;
    DetailSection section{"STR_TEMPERATURE_SENSORS", {}};
    // These two families show no controller temperature but may still list the cache module and
    // the supercap below.
    if (family != "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_FELDSPAR" &&
        family != "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_CORVELL")
        AddTemperatureRow("ATTR_NAME_CONTROLLER_TEMPERATURE", c.controller_, section);
    if (c.Is("ATTR_NAME_CACHE_BOARD_PRESENT", "ATTR_VALUE_CACHE_BOARD_PRESENT_TRUE"))
        AddTemperatureRow("ATTR_NAME_CACHE_MODULE_TEMPERATURE", c.controller_, section);
    // The supercap row needs at least one battery pack; both a missing count and a count of "0"
    // leave it out.
    if (c.Has("ATTR_NAME_BATTERY_PACK_COUNT") && c.v("ATTR_NAME_BATTERY_PACK_COUNT") != "0")
        AddTemperatureRow("ATTR_NAME_SUPERCAP_TEMPERATURE", c.controller_, section);
    if (!section.rows.empty())
        sections.push_back(std::move(section));
}

// One linked row per device of the type below the controller, labelled as
// its own pane labels it.
void AddChildListSection(const ControllerReader& c, const char* name, const char* type,
                         DetailSections (*build)(Core::DevicePtr, int), DetailSections& sections)
{
    DetailSection section{name, {}};
    for (const Core::DevicePtr& device : FindInSubtree(c.controller_, "ATTR_NAME_TYPE", type)) {
        // Level 0 asks the device's own builder for its summary, and the value of the first row
        // there is taken as the label. A builder passed in must therefore put its label first and
        // not return a section without rows. SummarySection would not do, as it can open with a
        // boot volume.
        const DetailSections summary = build(device, 0);
        const std::string label = summary.empty() ? std::string() : summary.front().rows.front().second;
        // The label and the device id share the row's first field as "label|id", and the value
        // stays empty. A device whose builder returns nothing is still listed, with an empty label
        // before the bar.
        section.rows.emplace_back(label + "|" + UniqueIdOf(device), "");
    }
    if (!section.rows.empty())
        sections.push_back(std::move(section));
}

DetailSection SummarySection(const ControllerReader& c)
{
    const bool failed = c.Is("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER");
    // The controller name decides for both names: without it the marketing name falls back to the
    // generic text too, even if the device has one.
    const bool named = c.Has("ATTR_NAME_CONTROLLER_NAME");
    const std::string name = named ? c.v("ATTR_NAME_CONTROLLER_NAME") : "ATTR_VALUE_CONTROLLER_NAME_GENERIC";
    const std::string marketing = named ? c.v("ATTR_NAME_MARKETING_NAME") : "ATTR_VALUE_CONTROLLER_NAME_GENERIC";
    bool embedded = false;
    std::string location = "STR_CONTROLLER_LOCATION_UNKNOWN";
    std::string label;
    std::string marketingLabel;
    ControllerLocationText(c.controller_, embedded, location, label, marketingLabel);
    // The icon key has two independent halves. A failed controller with a name and slot "0" gets
    // "ICON_EMBEDDED_FAILED_ARRAY_CONTROLLER"; one whose slot is unknown counts as not embedded
    // and gets the "ICON_STANDUP_" form.
    const std::string icon = std::string(embedded ? "ICON_EMBEDDED_" : "ICON_STANDUP_") +
                             (failed ? "FAILED_ARRAY_CONTROLLER" : "ARRAY_CONTROLLER");

    // The first fields here are fixed keys, not labels to show. The boot volumes come first when
    // present, so a row has to be found by its key and not by its position.
    DetailSection section{"L0", {}};
    if (c.Has("ATTR_NAME_BOOT_VOLUME_PRIMARY"))
        section.rows.emplace_back("BOOT_VOLUME_PRIMARY", c.v("ATTR_NAME_BOOT_VOLUME_PRIMARY"));
    if (c.Has("ATTR_NAME_BOOT_VOLUME_SECONDARY"))
        section.rows.emplace_back("BOOT_VOLUME_SECONDARY", c.v("ATTR_NAME_BOOT_VOLUME_SECONDARY"));
    section.rows.emplace_back("NAME", name);
    section.rows.emplace_back("MARKETING_NAME", marketing);
    section.rows.emplace_back("LOCATION", location);
    section.rows.emplace_back("LABEL", label);
    section.rows.emplace_back("MARKETING_LABEL", marketingLabel);
    // This and the next test ask for non-empty text rather than presence, so an attribute that
    // exists but is empty adds no row.
    if (!c.v("ATTR_NAME_CONTROLLER_MODE").empty())
        section.rows.emplace_back("CONTROLLER_MODE", c.v("ATTR_NAME_CONTROLLER_MODE"));
    if (!c.v("ATTR_NAME_HBA_MODE_ENABLED").empty())
        section.rows.emplace_back("HBA_MODE_ENABLED", c.v("ATTR_NAME_HBA_MODE_ENABLED"));
    section.rows.emplace_back("ICON_OVERLAY_STATUS", StatusOverlayIcon(c.controller_));
    if (c.Is("ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE"))
        section.rows.emplace_back("ICON_OVERLAY_STATE", "ICON_OVERLAY_STATE_ENCRYPTION");
    section.rows.emplace_back("ICON", icon);
    section.rows.emplace_back("DEVICE_TYPE", "TypeOrrinArrayController");
    if (c.Has("ATTR_NAME_ADAPTER_TYPE"))
        section.rows.emplace_back("ADAPTER_TYPE", c.v("ATTR_NAME_ADAPTER_TYPE"));
    return section;
}

} // namespace

// Chooses among five cases by slot and blade slot and gives matching texts for the name, the
// marketing name and the location. Slot "3" in blade slot "2" gives the location
// "STR_CONTROLLER_LOCATION_BLADE_SLOT|2|3"; slot "0" means embedded.
void ControllerLocationText(Core::DevicePtr controller, bool& embedded, std::string& location, std::string& name,
                            std::string& marketingName)
{
    // The defaults are set before the first return, so a controller that is null or lacks a slot
    // or name reports an unknown location and is not embedded.
    location = "STR_CONTROLLER_LOCATION_UNKNOWN";
    name.clear();
    embedded = false;
    if (!controller || !controller->HasAttribute("ATTR_NAME_SLOT") ||
        !controller->HasAttribute("ATTR_NAME_CONTROLLER_NAME"))
        return;
    const std::string slot = controller->GetValueFor("ATTR_NAME_SLOT");
    const std::string cn = controller->GetValueFor("ATTR_NAME_CONTROLLER_NAME");
    const std::string mn = controller->GetValueFor("ATTR_NAME_MARKETING_NAME");
    const std::string bs = controller->GetValueFor("ATTR_NAME_BLADE_SLOT");
    // A blade slot of "0" counts as no blade, the same as a missing attribute.
    const bool blade = controller->HasAttribute("ATTR_NAME_BLADE_SLOT") && bs != "0";
    // This test has to come first: the unknown value also differs from "0" and would otherwise be
    // printed as a slot number. The location keeps its unknown default here.
    if (slot == "ATTR_VALUE_SLOT_UNKNOWN") {
        name = "STR_CONTROLLER_NAME_UNKNOWN_SLOT|" + cn;
        marketingName = "STR_CONTROLLER_NAME_UNKNOWN_SLOT|" + mn;
    } else if (slot != "0" && blade) {
        name = "STR_CONTROLLER_NAME_BLADE_SLOT|" + cn + "|" + bs + "|" + slot;
        marketingName = "STR_CONTROLLER_NAME_BLADE_SLOT|" + mn + "|" + bs + "|" + slot;
        location = "STR_CONTROLLER_LOCATION_BLADE_SLOT|" + bs + "|" + slot;
    } else if (slot != "0") {
        name = "STR_CONTROLLER_NAME_SLOT|" + cn + "|" + slot;
        marketingName = "STR_CONTROLLER_NAME_SLOT|" + mn + "|" + slot;
        location = "STR_CONTROLLER_LOCATION_SLOT|" + slot;
    } else if (blade) {
        name = "STR_CONTROLLER_NAME_BLADE_EMBEDDED_SLOT|" + cn + "|" + bs;
        marketingName = "STR_CONTROLLER_NAME_BLADE_EMBEDDED_SLOT|" + mn + "|" + bs;
        location = "STR_CONTROLLER_LOCATION_BLADE_EMBEDDED|" + bs;
        embedded = true;
    } else {
        name = "STR_CONTROLLER_NAME_EMBEDDED_SLOT|" + cn;
        marketingName = "STR_CONTROLLER_NAME_EMBEDDED_SLOT|" + mn;
        location = "STR_CONTROLLER_LOCATION_EMBEDDED";
        embedded = true;
    }
}

// Runs the full location lookup and keeps one of its two names. The result is empty for a null
// controller or one without a slot or controller name.
std::string ControllerNameText(Core::DevicePtr controller, bool marketing)
{
    bool embedded = false;
    std::string location;
    std::string name;
    std::string marketingName;
    ControllerLocationText(controller, embedded, location, name, marketingName);
    return marketing ? marketingName : name;
}

// Levels 0 to 2 give the summary alone, and 3 or more the whole pane. A negative level or a null
// controller gives an empty list.
DetailSections BuildControllerDetails(Core::DevicePtr controller, int level)
{
    DetailSections sections;
    if (level < 0 || !controller)
        return sections;
    const ControllerReader c(controller);
    sections.push_back(SummarySection(c));
    if (level < 3)
        return sections;
    // A missing count is taken as no logical drives, which hides the settings and advanced
    // sections below.
    const int ldCount =
        c.Has("ATTR_NAME_LOGICAL_DRIVE_COUNT") ? Common::DecimalTextToInt(c.v("ATTR_NAME_LOGICAL_DRIVE_COUNT")) : 0;
    const bool hbaMode = c.HbaMode();
    sections.push_back(HardwareSection(c));
    if (ldCount != 0 && !hbaMode)
        sections.push_back(SettingsSection(c));
    if (c.Is("ATTR_NAME_ENCRYPTION_SUPPORTED", "ATTR_VALUE_ENCRYPTION_SUPPORTED_TRUE") && !hbaMode)
        sections.push_back(EncryptionSection(c));
    if (ldCount != 0 && !hbaMode && HasAdvancedParameters(c))
        sections.push_back(AdvancedSection(c));
    // In HBA mode the configuration matters only where mixed mode is supported; outside it the
    // section is always there.
    if (!hbaMode || controller->IsAttributeTrue("ATTR_NAME_HBA_MIXED_MODE_SUPPORTED"))
        sections.push_back(ConfigurationSection(c));
    // The port and status sections are added even when they hold no rows, unlike the temperature
    // and child lists after them, which are left out when empty.
    sections.push_back(PortSection(c));
    sections.push_back(StatusSection(c));
    AddTemperatureSection(c, sections);
    AddChildListSection(c, "STR_STORAGE_ENCLOSURES", "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", BuildStorageEnclosureDetails,
                        sections);
    AddChildListSection(c, "STR_TAPE_DEVICES", "ATTR_VALUE_TYPE_TAPE_DRIVE", BuildTapeDriveDetails, sections);
    return sections;
}

} // namespace VWDOPL_PRIVATE
