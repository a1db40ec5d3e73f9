/*
 * Prints the feature lines of a controller listing: encryption, driver and bus data, controller
 * mode, power settings and identity, and also the boot-volume line of CShowOp. The printing
 * methods read the controller's attributes and write at once, so the order of the calls and of the
 * table entries is the order of the output. PrintEncryption decides whether PrintEncryptionDetails
 * runs, and that one calls the password and key-manager parts at their places in the block.
 * RebootRequired prints nothing and only supplies the answer for PrintControllerMode.
 */
#include "app/cli/facade/CMFacade.h"
#include "app/cli/facade/DeviceNaming.h"
#include "app/cli/show/CLIStringMapper.h"
#include "app/cli/show/CommandFlags.h"
#include "app/cli/show/ControllerListing.h"
#include "app/cli/show/DisplayTexts.h"
#include "common/TextConversion.h"
#include "devicemodel/core/DeviceFinder.h"

namespace VWDCML_PRIVATE {

namespace {

// The text a boot-volume setting holds when no volume is chosen.
const std::string kNoBootVolume(32, '0');

// Table-labelled lines of the encryption block, in the order they print.
const char* const kEncryptionSettings[] = {
    "ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED",
    "ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_CONVERT_PLAINTEXT",
    "ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED",
    "ATTR_NAME_ENCRYPTION_SUPPORTED",
    "ATTR_NAME_ENCRYPTION_RTC_SRAM_STATUS",
    "ATTR_NAME_ENCRYPTION_IKEY_REKEY_IN_PROGRESS",
    "ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_ENABLED",
    "ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_ATTEMPTS",
    "ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_INTERVAL",
    "ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET",
    "ATTR_NAME_ENCRYPTION_USER_PASSWORD_SET",
    "ATTR_NAME_ENCRYPTION_FW_LOCKED",
    "ATTR_NAME_ENCRYPTION_PHYSICAL_DRIVE_COUNT",
};

// These lines follow the controller-password line, while those of kEncryptionSettings come before
// it. Moving an entry from one table to the other therefore moves its line across the password
// line.
const char* const kEncryptionStates[] = {
    "ATTR_NAME_ENCRYPTION_HAS_LOCKED_VOLUMES",
    "ATTR_NAME_ENCRYPTION_HAS_SUSPENDED_VOLUMES",
    "ATTR_NAME_ENCRYPTION_ALLOW_UNLOCK_VOLUMES",
    "ATTR_NAME_ENCRYPTION_KAVLO_PASSWORD_CHECK_COMPLETE",
    "ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK",
    "ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK_RESET",
    "ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK_CONTROLLER_KEY",
    "ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_SUPPORTED",
    "ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_PERSISTENT",
    "ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED",
    "ATTR_NAME_ENCRYPTION_HAS_SUSPENDED_BOOT_PASSWORD",
    "ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_UNLOCK_ATTEMPTS",
    "ATTR_NAME_ENCRYPTION_HAS_LOCKED_VOLUMES_MISSING_BOOT_PASSWORD",
    "ATTR_NAME_ENCRYPTION_RECOVERY_PARAMS_SET",
};

// The same three attributes stand in kEncryptionStates for their ordinary lines; this table picks
// them out for the warnings of PrintKeyManagerWarnings.
const char* const kInitialKeyStatuses[] = {
    "ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK",
    "ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK_RESET",
    "ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK_CONTROLLER_KEY",
};

// Why logical drives were disabled; each prints only when it holds.
const std::pair<const char*, const char*> kDisabledDriveReasons[] = {
    {"ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_KEY_RETREIVAL_CONNECTIVITY_ERROR",
     "ATTR_VALUE_ENCRYPTION_LDRIVES_DISABLED_KEY_RETREIVAL_CONNECTIVITY_ERROR_TRUE"},
    {"ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_KEY_MISSING_FROM_TRQV",
     "ATTR_VALUE_ENCRYPTION_LDRIVES_DISABLED_KEY_MISSING_FROM_TRQV_TRUE"},
    {"ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_DEK_WONT_DECRYPT",
     "ATTR_VALUE_ENCRYPTION_LDRIVES_DISABLED_DEK_WONT_DECRYPT_TRUE"},
    {"ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_BAD_BOOT_PASSWORD",
     "ATTR_VALUE_ENCRYPTION_LDRIVES_DISABLED_BAD_BOOT_PASSWORD_TRUE"},
    {"ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_IKEK_MISMATCH",
     "ATTR_VALUE_ENCRYPTION_LDRIVES_DISABLED_IKEK_MISMATCH_TRUE"},
};

// Per-lane megabytes per second of a PCIe generation; 0 when unknown.
unsigned PcieLaneRate(const std::string& generation, std::string& generationText)
{
    if (generation == "ATTR_VALUE_PCIE_GEN_GEN1") {
        generationText = "1.0";
        // Generations 1 and 2 spend ten bits on a byte: 2500 million transfers a second / 10 =
        // 250, and 5000 / 10 = 500.
        return 250;
    }
    if (generation == "ATTR_VALUE_PCIE_GEN_GEN2") {
        generationText = "2.0";
        return 500;
    }
    if (generation == "ATTR_VALUE_PCIE_GEN_GEN3") {
        generationText = "3.0";
        // Generation 3 codes 128 bits in 130, so its rate is not a plain round number: 8000 * 128
        // / 130 / 8 is about 985.
        return 985;
    }
    // The text is filled in here too, so the caller can print it without a test; the 0 tells it
    // not to work out a rate.
    generationText = "Unknown";
    return 0;
}

Core::DevicePtr FindBootTarget(const Core::DevicePtr& root, const char* type, const char* attribute,
                               const std::string& value)
{
    // Looks through the subtree under root for a device of the given type whose attribute equals
    // the value. A result that tests false means there is none, and PrintBootVolume then tries the
    // next type.
    Core::DeviceFinder finder(root);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", type));
    finder.AddCriterion(Core::NamedAttribute(attribute, value));
    return finder.FindFirst(Core::DeviceFinder::Subtree);
}

} // namespace

void ControllerListing::PrintEncryption()
{
    // Without RaidMode the whole block is left out, including the line that tells whether
    // encryption is enabled.
    if (!RaidMode())
        return;
    TableLine("ATTR_NAME_ENCRYPTION_ENABLED");
    TableLine("ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE");
    // When encryption is not enabled, the two lines above are the whole block.
    if (Holds("ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE"))
        PrintEncryptionDetails();
}

// Only states, modes, counts and whether a secret is set are shown: the
// attributes read here never carry a password or a key.
void ControllerListing::PrintEncryptionDetails()
{
    // A missing login status is reported as "Not Logged In" only where encryption is supported;
    // otherwise there is no login line at all. The label is looked up by hand because that text
    // has no attribute behind it.
    const std::string login = LookupCLIString("ATTR_NAME_ENCRYPTION_LOGIN_STATUS");
    if (Has("ATTR_NAME_ENCRYPTION_LOGIN_STATUS"))
        TableLine("ATTR_NAME_ENCRYPTION_LOGIN_STATUS");
    else if (Holds("ATTR_NAME_ENCRYPTION_SUPPORTED", "ATTR_VALUE_ENCRYPTION_SUPPORTED_TRUE"))
        Indented(login + ": Not Logged In");

    for (const char* attribute : kEncryptionSettings)
        TableLine(attribute);
    PrintControllerPassword();
    for (const char* attribute : kEncryptionStates)
        TableLine(attribute);

    // The local key line takes precedence. The remote one is tried only when the local key is not
    // reported as set, so the two never print together.
    if (Holds("ATTR_NAME_ENCRYPTION_LOCAL_KEK_SET", "ATTR_VALUE_ENCRYPTION_LOCAL_KEK_SET_TRUE"))
        TableLine("ATTR_NAME_ENCRYPTION_LOCAL_KEK_SET");
    else
        TableLine("ATTR_NAME_ENCRYPTION_REMOTE_KEK_SET");
    TableLine("ATTR_NAME_ENCRYPTION_REMOTE_MODE_KEY_MISMATCH");
    TableLine("ATTR_NAME_ENCRYPTION_YARWICK_MIXING_SUPPORTED");
    TableLine("ATTR_NAME_ENCRYPTION_ACOUSTICS_MIXING_SUPPORTED");
    PrintKeyManagerWarnings();
    TableLine("ATTR_NAME_ENCRYPTION_SKIP_CONTROLLER_PASSWORD_ENABLED");
    for (const auto& [attribute, value] : kDisabledDriveReasons) {
        if (Holds(attribute, value))
            TableLine(attribute);
    }
    TableLine("ATTR_NAME_PMS_RUNNING");
}

void ControllerListing::PrintControllerPassword()
{
    const std::string label = LookupCLIString("ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_SET") + ": ";
    // A suspended password gets its own line in place of the set or not-set line, under the same
    // label.
    if (Holds("ATTR_NAME_ENCRYPTION_HAS_SUSPENDED_BOOT_PASSWORD",
              "ATTR_VALUE_ENCRYPTION_HAS_SUSPENDED_BOOT_PASSWORD_TRUE")) {
        Line(label, "ATTR_NAME_ENCRYPTION_HAS_SUSPENDED_BOOT_PASSWORD");
        return;
    }
    // Written without a suffix so that the line stays open; the PrintLine in one of the two
    // branches below ends it.
    show_.PrintAttributeLine(controller_, "ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_SET", label, ShowSeparatorNone, 1, 0);
    // The key-manager note needs all three conditions: standalone mode off, a persistent local key
    // cache and a password that is set. If one fails, the line ends without the note.
    if (Holds("ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED", "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_FALSE") &&
        Holds("ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_PERSISTENT",
              "ATTR_VALUE_ENCRYPTION_LOCAL_KEY_CACHE_PERSISTENT_TRUE") &&
        Holds("ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_SET", "ATTR_VALUE_ENCRYPTION_BOOT_PASSWORD_SET_TRUE"))
        show_.printer.PrintLine(" - " + LookupCLIString("STR_SET_WITH_KEY_MANAGER_AUTHENTICATION"));
    else
        show_.printer.PrintLine();
}

void ControllerListing::PrintKeyManagerWarnings()
{
    // The warnings concern keys fetched from a remote key manager, so the other modes print none.
    if (!Holds("ATTR_NAME_ENCRYPTION_KEK_MODE", "ATTR_VALUE_ENCRYPTION_KEK_MODE_REMOTE"))
        return;
    // A status the controller could not report counts as not obtained.
    for (const char* attribute : kInitialKeyStatuses) {
        // Each status is judged by itself: with one bad status and two obtained ones, a single
        // warning prints. Its text begins with a line feed, which sets it apart from the line
        // before.
        const std::string status = Raw(attribute);
        if (status != "ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_NOT_APPLICABLE" &&
            status != "ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_OBTAINED")
            show_.printer.PrintLine("\n   " + LookupCLIString(attribute) +
                                    " cannot be obtained. Please verify the network connectivity to the Remote Key "
                                    "Manager is setup correctly.");
    }
}

void ControllerListing::PrintDriverAndBus()
{
    TableLine("ATTR_NAME_DRIVER_NAME");
    TableLine("ATTR_NAME_DRIVER_VERSION");
    if (RaidMode() && controller_->IsAttributeTrue("ATTR_NAME_DRIVER_SUPPORTS_YARWICK"))
        TableLine("ATTR_NAME_DRIVER_SUPPORTS_YARWICK");
    // Shown only while the mode is on, so the listing has no line saying that it is off.
    if (Holds("ATTR_NAME_HBA_MODE_ENABLED", "ATTR_VALUE_HBA_MODE_ENABLED_TRUE"))
        TableLine("ATTR_NAME_HBA_MODE_ENABLED");
    PrintPciAddress();
    PrintPcieRate();
    if (Holds("ATTR_NAME_ENABLE_DISABLE_RIGHT_PHYS_SUPPORTED", "ATTR_VALUE_ENABLE_DISABLE_RIGHT_PHYS_SUPPORTED_TRUE"))
        TableLine("ATTR_NAME_RIGHT_PHYS_ENABLED");
}

void ControllerListing::PrintPciAddress()
{
    // Bus, device and function are needed together; if one is missing, no address prints. The
    // domain is optional and only selects the longer form further down.
    if (!Has("ATTR_NAME_PCI_BUS") || !Has("ATTR_NAME_PCI_DEVICE") || !Has("ATTR_NAME_PCI_FUNCTION"))
        return;
    static const char kHexDigits[] = "0123456789abcdef";
    const auto byte = [this](const char* attribute) {
        // The cast keeps the bits of a negative reading, so -1 becomes 255, which is ff in hex.
        return static_cast<unsigned char>(Common::StringToInt8(Raw(attribute)));
    };
    // The function is written as a single hex digit. The mask keeps the index inside kHexDigits
    // whatever the byte holds: 1 prints as 1, and 0x12 would print as 2.
    const std::string address = Common::ByteToHex(byte("ATTR_NAME_PCI_BUS")) + ":" +
                                Common::ByteToHex(byte("ATTR_NAME_PCI_DEVICE")) + "." +
                                kHexDigits[byte("ATTR_NAME_PCI_FUNCTION") & 0x0F];
    if (!Has("ATTR_NAME_PCI_DOMAIN")) {
        Indented(LookupCLIString("STR_PCI_ADDRESS") + ": " + address);
        return;
    }
    // Read as a signed number and cast back for printing, so -1 comes out as ffff. ToLower brings
    // the digits into the same case as kHexDigits.
    short domain = 0;
    Common::ParseInt16(Raw("ATTR_NAME_PCI_DOMAIN"), domain);
    Indented(LookupCLIString("STR_PCI_ADDRESS_WITH_DOMAIN") + ": " +
             Common::ToLower(Common::UInt16ToHex(static_cast<unsigned short>(domain))) + ":" + address);
}

void ControllerListing::PrintPcieRate()
{
    if (!Has("ATTR_NAME_PCIE_GEN") || !Has("ATTR_NAME_PCIE_WIDTH"))
        return;
    std::string generation;
    const unsigned laneRate = PcieLaneRate(Raw("ATTR_NAME_PCIE_GEN"), generation);
    const std::string width = Raw("ATTR_NAME_PCIE_WIDTH");
    // Stays "Unknown" when the generation is not one of the three known ones or the width reads as
    // 0; the line still prints with what is known.
    std::string rate = "Unknown";
    if (laneRate != 0) {
        const int lanes = Common::DecimalTextToInt(width);
        // Generation 3 on 8 lanes gives 985 * 8 = 7880.
        if (lanes != 0)
            rate = std::to_string(laneRate * static_cast<unsigned>(lanes));
    }
    // FormatString puts the generation in for <0>, the width for <1> and the rate for <2>, so the
    // order of the arguments has to match the table's text. The mapper reads the shared table,
    // which makes a local one cheap.
    const CLIStringMapper mapper;
    Indented(mapper.FormatString("STR_PCIE_DATA_RATE_EXPANDED", generation, width, rate));
}

void ControllerListing::PrintControllerMode()
{
    if (!Has("ATTR_NAME_CONTROLLER_MODE"))
        return;
    const std::string label = LookupCLIString("ATTR_NAME_CONTROLLER_MODE");
    // An HBA adapter in this mode is shown as "RAID Mode" instead of the table's text for the
    // value.
    if (Holds("ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_ORRIN_HBA") &&
        Holds("ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_ORRINARRAY"))
        Indented(label + ": RAID Mode");
    else
        TableLine("ATTR_NAME_CONTROLLER_MODE");
    // The label is used a second time: with "Controller Mode" the line reads "Controller Mode
    // Reboot: Required".
    Indented(label + (RebootRequired() ? " Reboot: Required" : " Reboot: Not Required"));
}

bool ControllerListing::RebootRequired()
{
    // Any one of three signs is enough, tried in turn: a port in the subtree whose mode was
    // changed, an active HBA mode, or a pending controller mode that differs from the current one.
    // Without a pending-mode attribute the last test gives false.
    Core::DeviceFinder ports(controller_);
    ports.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PORT"));
    ports.AddCriterion(Core::NamedAttribute("ATTR_NAME_PORT_MODE_CHANGED", "ATTR_VALUE_PORT_MODE_CHANGED_TRUE"));
    if (ports.FindFirst(Core::DeviceFinder::Subtree))
        return true;
    if (CMFacade::IsHbaModeActive(controller_))
        return true;
    // The two attributes use different value names for the same mode.
    return Has("ATTR_NAME_PENDING_CONTROLLER_MODE") &&
           CMFacade::AttributeNameToCLIParameter(Raw("ATTR_NAME_PENDING_CONTROLLER_MODE")) !=
               CMFacade::AttributeNameToCLIParameter(Raw("ATTR_NAME_CONTROLLER_MODE"));
}

void ControllerListing::PrintPowerAndIdentity()
{
    TableLine("ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SETTING");
    TableLine("ATTR_NAME_POWER_MODE_CONFIGURED");
    // The operational mode prints only when both modes are reported and differ, since otherwise it
    // would repeat the configured one.
    if (Has("ATTR_NAME_POWER_MODE_CONFIGURED") && Has("ATTR_NAME_POWER_MODE_OPERATIONAL") &&
        Raw("ATTR_NAME_POWER_MODE_CONFIGURED") != Raw("ATTR_NAME_POWER_MODE_OPERATIONAL"))
        TableLine("ATTR_NAME_POWER_MODE_OPERATIONAL");
    // This warning and the next two print only when they hold; a false one leaves no line.
    if (Holds("ATTR_NAME_POWER_MODE_WARNING_TEMPERATURE", "ATTR_VALUE_POWER_MODE_WARNING_TEMPERATURE_TRUE"))
        TableLine("ATTR_NAME_POWER_MODE_WARNING_TEMPERATURE");
    if (Holds("ATTR_NAME_POWER_MODE_WARNING_CHANGED_MODE", "ATTR_VALUE_POWER_MODE_WARNING_CHANGED_MODE_TRUE"))
        TableLine("ATTR_NAME_POWER_MODE_WARNING_CHANGED_MODE");
    if (Holds("ATTR_NAME_POWER_MODE_WARNING_CHANGED_DRIVE", "ATTR_VALUE_POWER_MODE_WARNING_CHANGED_DRIVE_TRUE"))
        TableLine("ATTR_NAME_POWER_MODE_WARNING_CHANGED_DRIVE");
    // Unlike the three before it, this warning is not tested for one value: whatever is reported
    // other than "not required" prints.
    if (Has("ATTR_NAME_POWER_MODE_WARNING_REBOOT") &&
        Raw("ATTR_NAME_POWER_MODE_WARNING_REBOOT") != "ATTR_VALUE_POWER_MODE_WARNING_REBOOT_NOT_REQUIRED")
        TableLine("ATTR_NAME_POWER_MODE_WARNING_REBOOT");

    TableLine("ATTR_NAME_HOST_SERIAL_NUMBER");
    TableLine("ATTR_NAME_CONTROLLER_LUSTREL_SUPPORTED");
    // The boot-controller line belongs to offline mode alone.
    if (IsOfflineMode())
        Line("Boot Controller: ", "ATTR_NAME_IS_BOOT_CONTROLLER");
}

void CShowOp::PrintBootVolume(DevicePtr device, const std::string& attributeName)
{
    // The label doubles as a filter: it stays empty for an attribute that is neither the primary
    // nor the secondary setting, and the method then prints nothing.
    std::string label;
    if (attributeName == "ATTR_NAME_BOOT_VOLUME_PRIMARY")
        label = "Primary Boot Volume: ";
    else if (attributeName == "ATTR_NAME_BOOT_VOLUME_SECONDARY")
        label = "Secondary Boot Volume: ";
    if (label.empty() || !device->HasAttribute(attributeName))
        return;
    const std::string identifier = device->GetValueFor(attributeName);
    // Tested before the search, because a setting with no volume chosen would otherwise match no
    // device and end as "Unknown".
    if (identifier == kNoBootVolume) {
        printer.PrintLine("   " + label + "None");
        return;
    }
    // Logical drives are tried first, then remote volumes, then physical drives, and the first
    // match gives the name. Physical drives are matched on a different attribute from the two
    // kinds of volume.
    std::string name;
    if (const auto volume =
            FindBootTarget(device, "ATTR_VALUE_TYPE_LOGICAL_DRIVE", "ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER", identifier))
        name = GetLogicalDriveName(volume, 0);
    else if (const auto remote = FindBootTarget(device, "ATTR_VALUE_TYPE_REMOTE_VOLUME",
                                                "ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER", identifier))
        name = GetLogicalDriveName(remote, 0);
    else if (const auto drive =
                 FindBootTarget(device, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "ATTR_NAME_DRIVE_UNIQUE_ID", identifier))
        name = GetPhysicalDriveName(drive, 0, true);
    else {
        // The identifier is printed even when no device carries it, so a setting that points at an
        // absent volume can still be recognised.
        printer.PrintLine("   " + label + "Unknown (" + identifier + ")");
        return;
    }
    printer.PrintLine("   " + label + name + " (" + identifier + ")");
}

} // namespace VWDCML_PRIVATE
