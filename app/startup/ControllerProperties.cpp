/*
 * Turns a controller's attributes into a list of titled property sections. Build runs the section
 * methods in a fixed order; each one collects rows in a shared buffer and ends with Close, which
 * turns them into a section and empties the buffer. Which sections and rows are asked for depends
 * on the mode, on whether the controller is in HBA mode and on its logical drive count. The mode
 * "RIS" asks for every section whatever the controller's state.
 */
#include "app/startup/ControllerProperties.h"

#include "common/TextConversion.h"

#include <cstdint>

namespace VWDCOMMON {

namespace {

// One PCIe generation: the attribute value it is matched by, the digit put into the text and the
// rate of a single lane in MB/s.
struct PcieGeneration {
    const char* value;
    const char* digit;
    std::uint32_t megabytesPerLane;
};

// A generation that is not listed here gives an empty PcieText and so no data rate row.
const PcieGeneration pcieGenerations[] = {
    {"ATTR_VALUE_PCIE_GEN_GEN1", "1", 250},
    {"ATTR_VALUE_PCIE_GEN_GEN2", "2", 500},
    {"ATTR_VALUE_PCIE_GEN_GEN3", "3", 985},
};

class ControllerListBuilder : private DeviceRowWriter {
public:
    // The base class is set up first, which is why its Is, Has and Value can already be used for
    // the members. A controller without a logical drive count is treated as having none, which
    // leaves out the settings and advanced sections outside "RIS".
    ControllerListBuilder(Core::DevicePtr controller, const std::string& mode)
        : DeviceRowWriter(controller, ShowConditionForMode(mode)), mode_(mode), isRest_(mode == "RIS"),
          hbaMode_(Is("ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA")),
          hbaAdapter_(Is("ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_ORRIN_HBA")),
          volumeCount_(Has("ATTR_NAME_LOGICAL_DRIVE_COUNT")
                           ? Common::DecimalTextToInt(Value("ATTR_NAME_LOGICAL_DRIVE_COUNT"))
                           : 0)
    {}

    // Call it once per builder: list_ is not cleared, so a second call would append the sections
    // again.
    PropertyList Build()
    {
        AddHardwareSection();
        if ((volumeCount_ != 0 && !hbaMode_) || isRest_)
            AddSettingsSection();
        // Depends on encryption support and not on the drive count, so a controller without
        // logical drives can still get this section.
        if ((Is("ATTR_NAME_ENCRYPTION_SUPPORTED", "ATTR_VALUE_ENCRYPTION_SUPPORTED_TRUE") && !hbaMode_) || isRest_)
            AddEncryptionSection();
        // The check for a present parameter keeps the section away when the controller has none of
        // them.
        if (isRest_ || (volumeCount_ != 0 && !hbaMode_ && HasAdvancedParameter()))
            AddAdvancedSection();
        if (!hbaMode_ || isRest_)
            AddConfigurationSection();
        return list_;
    }

private:
    // These three hide the base versions of the same name and direct them to rows_, so the section
    // methods need not pass the buffer along.
    void Attribute(const char* name) { DeviceRowWriter::Attribute(rows_, name); }
    void Attributes(std::initializer_list<const char*> names) { DeviceRowWriter::Attributes(rows_, names); }
    void Row(const char* key, const std::string& value) { DeviceRowWriter::Row(rows_, key, value); }

    void Close(const char* sectionKey)
    {
        list_.PushBack(PropertySection(sectionKey, rows_));
        // Without this the next section would start with the rows of the one just closed.
        rows_.Clear();
    }

    void AddHardwareSection()
    {
        Attributes({"ATTR_NAME_CONTROLLER_NAME", "ATTR_NAME_MARKETING_NAME", "ATTR_NAME_SLOT"});
        const std::string pcie = PcieText();
        if (!pcie.empty())
            Row("STR_NEGOTIATED_PCIE_DATA_RATE", pcie);
        Attributes({"ATTR_NAME_HARDWARE_REVISION", "ATTR_NAME_CONTROLLER_SERIAL_NUMBER"});
        AddFirmwareRow();
        Row("STR_SOFTWARE_RAID_HBA_FIRMWARE_REV", GetAttributeOrNA("ATTR_NAME_FELDSPAR_HBA_FIRMWARE_REV", device_));
        Row("STR_SOFTWARE_RAID_HBA_MODE_OPTION_ROM_REV",
            GetAttributeOrNA("ATTR_NAME_FELDSPAR_HBA_MODE_OPTION_ROM_REV", device_));
        // The build is added only to a present revision: "2.10" with build "5" gives "2.10-5", and
        // without a build the revision stands alone.
        if (Has("ATTR_NAME_FELDSPAR_OPTION_ROM_FW_REVISION")) {
            std::string revision = Value("ATTR_NAME_FELDSPAR_OPTION_ROM_FW_REVISION");
            if (Has("ATTR_NAME_FELDSPAR_OPTION_ROM_FW_BUILD"))
                revision += "-" + Value("ATTR_NAME_FELDSPAR_OPTION_ROM_FW_BUILD");
            Row("STR_SOFTWARE_RAID_OPTION_ROM_FW_REVISION", revision);
        }
        // The internal count decides: with it the row is composed by PortText, without it the
        // plain total is handed to Attribute.
        if (Has("ATTR_NAME_PORTS_INTERNAL"))
            Row("ATTR_NAME_PORTS", PortText());
        else
            Attribute("ATTR_NAME_PORTS");
        Attributes({"ATTR_NAME_CONTROLLER_MEMORY_SIZE", "ATTR_NAME_BATTERY_PACK_COUNT"});
        AddPowerRows();
        Close("STR_CONTROLLER_HARDWARE_INFO");
    }

    // "STR_PCIE_DATA_RATE_EXPANDED|gen|width|MB/s", or empty when the link
    // is not known well enough to give a rate.
    std::string PcieText() const
    {
        if (!Has("ATTR_NAME_PCIE_GEN") || !Has("ATTR_NAME_PCIE_WIDTH"))
            return "";
        const std::string generation = Value("ATTR_NAME_PCIE_GEN");
        for (const PcieGeneration& entry : pcieGenerations) {
            if (generation != entry.value)
                continue;
            const std::string widthText = Value("ATTR_NAME_PCIE_WIDTH");
            const int width = Common::DecimalTextToInt(widthText);
            // A width that converts to 0 would give a rate of 0 MB/s, so the row is left out
            // instead.
            if (width == 0)
                return "";
            // Generation 3 with a width of 8 gives 8 x 985 = 7880 and the text
            // "STR_PCIE_DATA_RATE_EXPANDED|3|8|7880". The width is passed on as the attribute's
            // own text, not as the converted number.
            const std::uint32_t rate = static_cast<std::uint32_t>(width) * entry.megabytesPerLane;
            return std::string("STR_PCIE_DATA_RATE_EXPANDED|") + entry.digit + "|" + widthText + "|" +
                   Common::UInt64ToString(rate);
        }
        return "";
    }

    void AddFirmwareRow()
    {
        if (!Has("ATTR_NAME_FIRMWARE_VERSION")) {
            Attribute("ATTR_NAME_FIRMWARE_VERSION");
            return;
        }
        std::string version = Value("ATTR_NAME_FIRMWARE_VERSION");
        // Version "1.04" with build "12" becomes "1.04-12".
        if (Has("ATTR_NAME_FIRMWARE_BUILD"))
            version += "-" + Value("ATTR_NAME_FIRMWARE_BUILD");
        // Software RAID stacks report a stack version, not controller firmware.
        const bool raidStack =
            Is("ATTR_NAME_CONTROLLER_NAME", "ATTR_VALUE_CONTROLLER_NAME_PELORIN") ||
            Is("ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY", "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_FELDSPAR") ||
            Is("ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY", "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_CORVELL");
        // The RAID stack test changes only the row's key; the version text is the same in both
        // cases.
        Row(raidStack ? "STR_RAID_STACK_VERSION" : "ATTR_NAME_FIRMWARE_VERSION", version);
    }

    std::string PortText() const
    {
        const std::string internal = Value("ATTR_NAME_PORTS_INTERNAL");
        const std::string external = Value("ATTR_NAME_PORTS_EXTERNAL");
        const std::string total = Value("ATTR_NAME_PORTS");
        // The counts are compared as text, and the internal one first, so when both are "0" the
        // external-only text is used. A total of 4 with 2 internal and 2 external ports gives
        // "STR_PORT_INFO_TEMPLATE|4|2|2".
        if (internal == "0")
            return "STR_PORT_INFO_TEMPLATE_EXTERNAL_ONLY|" + total;
        if (external == "0")
            return "STR_PORT_INFO_TEMPLATE_INTERNAL_ONLY|" + total;
        return "STR_PORT_INFO_TEMPLATE|" + total + "|" + internal + "|" + external;
    }

    // The supported modes joined by "|"; without the low mode a non-empty
    // list starts with "|", which the page expects.
    std::string PowerModeList() const
    {
        // Low and performant together give
        // "ATTR_VALUE_POWER_MODE_LOW|ATTR_VALUE_POWER_MODE_PERFORMANT"; performant alone gives
        // "|ATTR_VALUE_POWER_MODE_PERFORMANT". With no mode supported the list is empty.
        std::string modes;
        if (Is("ATTR_NAME_POWER_MODE_LOW_SUPPORTED", "ATTR_VALUE_POWER_MODE_LOW_SUPPORTED_TRUE"))
            modes += "ATTR_VALUE_POWER_MODE_LOW";
        if (Is("ATTR_NAME_POWER_MODE_LOW_AUTOMATED_SUPPORTED", "ATTR_VALUE_POWER_MODE_LOW_AUTOMATED_SUPPORTED_TRUE"))
            modes += "|ATTR_VALUE_POWER_MODE_LOW_AUTOMATED";
        if (Is("ATTR_NAME_POWER_MODE_PERFORMANT_SUPPORTED", "ATTR_VALUE_POWER_MODE_PERFORMANT_SUPPORTED_TRUE"))
            modes += "|ATTR_VALUE_POWER_MODE_PERFORMANT";
        return modes;
    }

    // There are three outcomes: "RIS" asks for all rows with the attributes' own values, "OPL"
    // gets rows worded for display if power modes are supported, and in every other case nothing
    // is added.
    void AddPowerRows()
    {
        const std::string configured = GetAttributeOrNA("ATTR_NAME_POWER_MODE_CONFIGURED", device_);
        const std::string operational = GetAttributeOrNA("ATTR_NAME_POWER_MODE_OPERATIONAL", device_);
        const bool supported = Is("ATTR_NAME_POWER_MODE_SUPPORTED", "ATTR_VALUE_POWER_MODE_SUPPORTED_TRUE");
        if (isRest_) {
            Row("GUI_NAME_SUPPORTED_POWER_MODES", supported ? PowerModeList() : std::string("NA"));
            Row("ATTR_NAME_POWER_MODE_CONFIGURED", configured);
            Row("ATTR_NAME_POWER_MODE_OPERATIONAL", operational);
            Attributes({"ATTR_NAME_POWER_MODE_WARNING_TEMPERATURE", "ATTR_NAME_POWER_MODE_WARNING_CHANGED_MODE",
                        "ATTR_NAME_POWER_MODE_WARNING_CHANGED_DRIVE", "ATTR_NAME_POWER_MODE_WARNING_REBOOT"});
            return;
        }
        if (mode_ != "OPL" || !supported)
            return;
        // The list becomes the arguments of the text key, so when it starts with "|" two bars
        // stand next to each other here.
        Row("GUI_NAME_SUPPORTED_POWER_MODES", "GUI_VALUE_SUPPORTED_POWER_MODES|" + PowerModeList());
        Row("ATTR_NAME_POWER_MODE_CONFIGURED", configured);
        // The operational mode gets a row of its own only where it differs from the configured
        // one.
        if (operational != configured)
            Row("ATTR_NAME_POWER_MODE_OPERATIONAL", operational);
        // The warnings appear only while they are set, and the value is then a message key in
        // place of the attribute's value.
        if (Is("ATTR_NAME_POWER_MODE_WARNING_TEMPERATURE", "ATTR_VALUE_POWER_MODE_WARNING_TEMPERATURE_TRUE"))
            Row("ATTR_NAME_POWER_MODE_WARNING_TEMPERATURE", "STR_POWER_MODE_WARNING_TEMPERATURE");
        if (Is("ATTR_NAME_POWER_MODE_WARNING_CHANGED_MODE", "ATTR_VALUE_POWER_MODE_WARNING_CHANGED_MODE_TRUE"))
            Row("ATTR_NAME_POWER_MODE_WARNING_CHANGED_MODE", "STR_POWER_MODE_WARNING_CHANGED_MODE");
        if (Is("ATTR_NAME_POWER_MODE_WARNING_CHANGED_DRIVE", "ATTR_VALUE_POWER_MODE_WARNING_CHANGED_DRIVE_TRUE"))
            Row("ATTR_NAME_POWER_MODE_WARNING_CHANGED_DRIVE", "STR_POWER_MODE_WARNING_CHANGED_DRIVE");
        // Unlike the three warnings above, this row shows the attribute's own value, and any value
        // except "not required" brings it up.
        if (Has("ATTR_NAME_POWER_MODE_WARNING_REBOOT") &&
            Value("ATTR_NAME_POWER_MODE_WARNING_REBOOT") != "ATTR_VALUE_POWER_MODE_WARNING_REBOOT_NOT_REQUIRED")
            Row("ATTR_NAME_POWER_MODE_WARNING_REBOOT", Value("ATTR_NAME_POWER_MODE_WARNING_REBOOT"));
    }

    void AddSettingsSection()
    {
        // This asks for the adapter type, not the controller mode: an adapter of this type that is
        // not in HBA mode still reaches this section but gets no expand priority row outside
        // "RIS".
        if (!hbaAdapter_ || isRest_)
            Attribute("ATTR_NAME_EXPAND_PRIORITY");
        Attributes({"ATTR_NAME_REBUILD_PRIORITY", "ATTR_NAME_SURFACE_ANALYSIS_DELAY",
                    "ATTR_NAME_PARALLEL_SURFACE_SCAN_SUPPORTED"});
        // The two scan counts are asked for only when parallel scanning is supported, or in "RIS"
        // regardless.
        if (GetAttributeOrNA("ATTR_NAME_PARALLEL_SURFACE_SCAN_SUPPORTED", device_) ==
                "ATTR_VALUE_PARALLEL_SURFACE_SCAN_SUPPORTED_TRUE" ||
            isRest_)
            Attributes({"ATTR_NAME_CURRENT_PARALLEL_SURFACE_SCAN_COUNT", "ATTR_NAME_MAX_PARALLEL_SURFACE_SCAN_COUNT"});
        Attributes({"ATTR_NAME_DRIVE_WRITE_CACHE", "ATTR_NAME_PREDICTIVE_SPARE_REBUILD"});
        Close("STR_LABEL_CONTROLLER_SETTINGS");
    }

    void AddEncryptionSection()
    {
        Attribute("ATTR_NAME_ENCRYPTION_ENABLED");
        // While encryption is not enabled the row says "STR_NOT_SET" whatever the attribute holds;
        // "RIS" asks for the attribute itself in both cases.
        if (Is("ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE") || isRest_)
            Attribute("ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED");
        else
            Row("ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED", "STR_NOT_SET");
        Attributes({"ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_ENABLED", "ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET",
                    "ATTR_NAME_ENCRYPTION_USER_PASSWORD_SET", "ATTR_NAME_ENCRYPTION_FW_LOCKED",
                    "ATTR_NAME_ENCRYPTION_RECOVERY_PARAMS_SET", "ATTR_NAME_ENCRYPTION_KEK_SET",
                    "ATTR_NAME_ENCRYPTION_HAS_LOCKED_VOLUMES_MISSING_BOOT_PASSWORD",
                    "ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED", "ATTR_NAME_ENCRYPTION_PHYSICAL_DRIVE_COUNT",
                    "ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_SET", "ATTR_NAME_ENCRYPTION_HAS_LOCKED_VOLUMES",
                    "ATTR_NAME_ENCRYPTION_HAS_SUSPENDED_VOLUMES"});
        Close("STR_ENCRYPTION_SETTINGS");
    }

    // Used both to decide whether the advanced section appears and to fill it, so a parameter
    // added here takes part in both. The order is the order of the rows.
    static constexpr const char* advancedParameters[] = {
        "ATTR_NAME_DEGRADED_PERFORMANCE_OPTIMIZATION",
        "ATTR_NAME_ELEVATOR_SORT",
        "ATTR_NAME_INCONSISTENCY_REPAIR_POLICY",
        "ATTR_NAME_QUEUE_DEPTH",
        "ATTR_NAME_MNP_DELAY",
        "ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SETTING",
    };

    bool HasAdvancedParameter() const
    {
        for (const char* name : advancedParameters) {
            if (Has(name))
                return true;
        }
        return false;
    }

    void AddAdvancedSection()
    {
        // One present parameter is enough to open the section, so absent ones can be passed to
        // Attribute here as well.
        for (const char* name : advancedParameters)
            Attribute(name);
        Close("OPERATION_WRITE_MANAGE_ADVANCED_CONTROLLER_PARAMETERS");
    }

    void AddConfigurationSection()
    {
        Attributes({"ATTR_NAME_ARRAY_COUNT", "ATTR_NAME_CACHE_ARRAY_COUNT", "ATTR_NAME_LOGICAL_DRIVE_COUNT",
                    "ATTR_NAME_DATA_LOGICAL_DRIVE_COUNT", "ATTR_NAME_CACHE_LOGICAL_DRIVE_COUNT",
                    "ATTR_NAME_PHYSICAL_DRIVE_COUNT", "ATTR_NAME_DATA_PHYSICAL_DRIVE_COUNT",
                    "ATTR_NAME_CACHE_PHYSICAL_DRIVE_COUNT", "ATTR_NAME_SPARE_PHYSICAL_DRIVE_COUNT",
                    "ATTR_NAME_UNASSIGNED_PHYSICAL_DRIVE_COUNT", "ATTR_NAME_IS_BOOT_CONTROLLER",
                    "ATTR_NAME_BOOT_VOLUME_PRIMARY", "ATTR_NAME_BOOT_VOLUME_SECONDARY"});
        Close("STR_CONTROLLER_CONFIGURATION");
    }

    std::string mode_;
    bool isRest_;
    // The mode the controller currently runs in; it shuts out every section but the hardware one
    // outside "RIS". The next field is about the adapter's type and affects a single row.
    bool hbaMode_;
    bool hbaAdapter_;
    int volumeCount_;
    // Rows of the section being built; empty whenever a section method starts.
    PropertyRows rows_;
    PropertyList list_;
};

} // namespace

// The mode is compared exactly, including case. Text other than "RIS" or "OPL" gets the sections
// the controller's state allows, without power rows.
PropertyList GetControllerProperties(Core::DevicePtr controller, std::string mode)
{
    return ControllerListBuilder(controller, mode).Build();
}

} // namespace VWDCOMMON
