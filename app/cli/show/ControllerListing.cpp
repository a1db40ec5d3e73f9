/*
 * Prints one array controller for the show command, as a drive list, a short entry or a full
 * listing of its attributes. ShowController picks the form, and for the full one hands the device
 * to a ControllerListing, whose Print runs the sections in a fixed order. Sections ask the
 * controller about its attributes through Holds, Raw and Has, and write through Line, TableLine or
 * Indented, which end at the show operation's printer. Some early sections also store findings in
 * members that later sections read, so the order decides more than the layout.
 */
#include "app/cli/show/ControllerListing.h"

#include "app/cli/facade/CMFacade.h"
#include "app/cli/facade/DeviceQueries.h"
#include "app/cli/show/DisplayTexts.h"
#include "common/TextConversion.h"
#include "devicemodel/core/DeviceFinder.h"

namespace VWDCML_PRIVATE {

namespace {

// Used where text goes straight to the printer. Lines printed through PrintAttributeLine get their
// indentation from that call's arguments instead, so a change here does not move them.
const char* const kListingIndent = "   ";

const char* const kPredictiveSpareNote =
    "Note: Predictive Spare Activation Mode is enabled, physical drives that are in predictive failure state will "
    "not be available for use as data or spare drives.";

// Both attributes must hold: a controller that reports the mode as enabled but not as supported
// counts as inactive. The short and the full listing share this test, so they agree on when to
// show the note.
bool PredictiveSpareActive(const Core::DevicePtr& controller)
{
    return controller->HasAttributeWithValue("ATTR_NAME_PREDICTIVE_SPARE_REBUILD_SUPPORTED",
                                             "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_SUPPORTED_TRUE") &&
           controller->HasAttributeWithValue("ATTR_NAME_PREDICTIVE_SPARE_REBUILD",
                                             "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED");
}

// The NVRAM checksum states that need the user's attention; "OK" for the rest.
std::string NvramMessage(const std::string& checksumStatus)
{
    // The returned "OK" is also a marker: PrintStatus and PrintCablingAndPairing compare the
    // stored message with that exact text, so rewording it here alone would make healthy
    // controllers show an NVRAM problem. Unknown states and an empty string end up there as well.
    if (checksumStatus == "ATTR_VALUE_NVRAM_CHECKSUM_STATUS_NO_BOARD_ID")
        return "Board ID could not be read (Read-Only Table failed checksum test). Unrecoverable error.";
    if (checksumStatus == "ATTR_VALUE_NVRAM_CHECKSUM_STATUS_USING_BACKUP")
        return "Bootstrap NVRAM image failed checksum test, but a backup image was found and successfully restored. "
               "A system restart is needed.";
    if (checksumStatus == "ATTR_VALUE_NVRAM_CHECKSUM_STATUS_FAILED")
        return "Bootstrap NVRAM image failed checksum test and could not be restored. This error may or may not be "
               "recoverable. A firmware update might be able to correct the error.";
    return "OK";
}

bool RawIsOneOf(const std::string& text, std::initializer_list<const char*> values)
{
    // Whole strings are compared, case included, so a longer value that merely starts with a
    // listed one does not match.
    for (const char* value : values) {
        if (text == value)
            return true;
    }
    return false;
}

} // namespace

// The modes are tested in order of precedence: ssdInfo wins over detail, and the short entry is
// what remains when neither is set.
void CShowOp::ShowController(DevicePtr device)
{
    if (ssdInfo) {
        // In summary mode the controller's name is left out and only the drive lists below are
        // asked for.
        if (!ssdSummary)
            printer.PrintLine(GetCLIControllerName(device));
        // The two drive types are listed by separate calls, so 4Kn drives come after the others
        // rather than mixed in with them.
        PrintSsdDriveList(device, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE");
        PrintSsdDriveList(device, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN");
        return;
    }
    if (detail) {
        // A new listing object is made for each call, so the findings it stores while printing
        // cannot carry over from one controller to the next.
        ControllerListing(*this, device).Print();
        return;
    }

    printer.Print(GetCLIControllerName(device), 40);
    // The name above was printed without ending its line. Both branches must therefore end it, and
    // testing for an empty serial number avoids a bare pair of parentheses with only the label
    // inside.
    if (!device->GetValueFor("ATTR_NAME_CONTROLLER_SERIAL_NUMBER").empty()) {
        printer.Print("  (");
        // ShowSeparatorNone stands where other calls pass a line break, because the closing
        // parenthesis has to follow on the same line.
        PrintAttributeLine(device, "ATTR_NAME_CONTROLLER_SERIAL_NUMBER", "sn: ", ShowSeparatorNone, 0, 18);
        printer.PrintLine(")");
    } else {
        printer.PrintLine();
    }
    // After the whole controller line, so that the note does not cut the
    // serial number off the name it belongs to.
    if (configNotes && PredictiveSpareActive(device))
        printer.PrintLine(std::string("\n") + kPredictiveSpareNote + "\n");
    // The label carries three blanks of its own: these lines stand deeper
    // than the attribute lines of the full listing.
    static const std::pair<const char*, const char*> kLocations[] = {
        {"   Cabinet: ", "ATTR_NAME_CABINET"},       {"   Cell: ", "ATTR_NAME_CELL"},
        {"   IO Cabinet: ", "ATTR_NAME_IO_CABINET"}, {"   IO Bay: ", "ATTR_NAME_IO_BAY"},
        {"   IO Chassis: ", "ATTR_NAME_IO_CHASSIS"},
    };
    for (const auto& [label, attribute] : kLocations)
        PrintAttributeLine(device, attribute, label, "\n", 1, 0);
}

// Three steps prepare state for others. PrintStatus must run before PrintCablingAndPairing, which
// explains the stored NVRAM message. PrintRedundancyAndHardware must run before the logical drive
// test, PrintCache and PrintBackupPower, which use hasLogicalDrives_ and arrayControllers_. Moving
// a section ahead of its source makes it work on initial values without any error.
void ControllerListing::Print()
{
    // Set before any section runs, since PrintIdentity reads it directly and RaidMode reads it for
    // the rest.
    hbaMode_ = Holds("ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA");
    PrintHeadingAndNotes();
    PrintIdentity();
    PrintStatus();
    PrintRedundancyAndHardware();
    PrintFirmware();
    if (hasLogicalDrives_)
        PrintLogicalDriveSettings();
    if (RaidMode())
        PrintRaidModeSettings();
    PrintCache();
    PrintBackupPower();
    if (RaidMode()) {
        Line("Host Bus Adapter Port: ", "ATTR_NAME_HBA_PORT");
        Line("SATA NCQ Supported: ", "ATTR_NAME_NCQ_SUPPORTED");
    }
    PrintCablingAndPairing();
    PrintTemperatures();
    PrintPorts();

    PrintEncryption();
    PrintDriverAndBus();
    PrintControllerMode();
    PrintPowerAndIdentity();
    show_.PrintBootVolume(controller_, "ATTR_NAME_BOOT_VOLUME_PRIMARY");
    show_.PrintBootVolume(controller_, "ATTR_NAME_BOOT_VOLUME_SECONDARY");
}

// Each note has its own condition and none excludes another, so a controller can show several.
// They are printed without the listing indent, directly below the name.
void ControllerListing::PrintHeadingAndNotes()
{
    const CLIPrinter& printer = show_.printer;
    printer.PrintLine(GetCLIControllerName(controller_));
    if (PredictiveSpareActive(controller_))
        printer.PrintLine(std::string("\n") + kPredictiveSpareNote + "\n");
    // The second test looks for an explicit "not installed" value, so the advice rests on the
    // controller reporting the cache as absent, not merely on failing to report it as present.
    if (Holds("ATTR_NAME_FELDSPAR_CACHE_SUPPORTED", "ATTR_VALUE_FELDSPAR_CACHE_SUPPORTED_TRUE") &&
        Holds("ATTR_NAME_FELDSPAR_CACHE_INSTALLED", "ATTR_VALUE_FELDSPAR_CACHE_INSTALLED_FALSE"))
        printer.PrintLine("This controller supports optional write cache but none was detected. Adding write cache "
                          "will improve performance and enable the creation of RAID 5 volumes.");
    if (Holds("ATTR_NAME_FLASH_MEMORY_DETACHED", "ATTR_VALUE_FLASH_MEMORY_DETACHED_TRUE") &&
        Holds("ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_ORRIN_ARRAY"))
        printer.PrintLine("Cache Module flash memory is not installed. Unsupported Configuration: Cache Module "
                          "functionality is limited. Action: Install the flash memory to remove these limitations.");
    if (Holds("ATTR_NAME_SPLITCACHE_READ_ALLOCATION_ERROR", "ATTR_VALUE_SPLITCACHE_READ_ALLOCATION_ERROR_TRUE"))
        printer.PrintLine("Array Controller read cache was configured for this controller, but the system was unable "
                          "to allocate the requested system memory. The read cache memory is set to 0MB.");
    if (Holds("ATTR_NAME_ENCRYPTION_CONFIG_LOCKOUT", "ATTR_VALUE_ENCRYPTION_CONFIG_LOCKOUT_TRUE"))
        printer.PrintLine("Configuration is disabled on this controller because encryption is currently turned off.");
    if (Holds("ATTR_NAME_SSD_CACHING_NOBATTERY_WARNING", "ATTR_VALUE_SSD_CACHING_NOBATTERY_WARNING_TRUE"))
        printer.PrintLine(LookupCLIString("ATTR_VALUE_SSD_CACHING_NOBATTERY_WARNING_TRUE"));
    if (Has("ATTR_NAME_CACHE_LOGICAL_DRIVE_COUNT")) {
        int count = 0;
        // The test uses the function's return value; count is only there to satisfy the second
        // parameter and is not read afterwards. Compared as unsigned, any result other than 0
        // brings up the note.
        if (static_cast<unsigned>(Common::ParseInt32(Raw("ATTR_NAME_CACHE_LOGICAL_DRIVE_COUNT"), count)) > 0)
            printer.PrintLine(
                "QSN OrrinCache is currently enabled on this controller and certain operations are not available "
                "until QSN OrrinCache is disabled. These operations include, but are not limited to expansion, "
                "migration, and heal array. To disable QSN OrrinCache, delete the QSN OrrinCache array on the "
                "controller.");
    }
}

void ControllerListing::PrintIdentity()
{
    Line("Bus Interface: ", "ATTR_NAME_BUS_TYPE");
    Line("Cabinet: ", "ATTR_NAME_CABINET");
    Line("Cell: ", "ATTR_NAME_CELL");
    Line("IO Cabinet: ", "ATTR_NAME_IO_CABINET");
    Line("IO Bay: ", "ATTR_NAME_IO_BAY");
    Line("IO Chassis: ", "ATTR_NAME_IO_CHASSIS");
    Line("Slot: ", "ATTR_NAME_SLOT");
    Line("Serial Number: ", "ATTR_NAME_CONTROLLER_SERIAL_NUMBER");
    Line("Cache Serial Number: ", "ATTR_NAME_CONTROLLER_CACHE_SERIAL_NUMBER");

    // This asks hbaMode_ alone, not RaidMode(), so the additional check made through CMFacade has
    // no influence on this line.
    if (!hbaMode_ && Holds("ATTR_NAME_IS_VPX_SUPPORTED", "ATTR_VALUE_IS_VPX_SUPPORTED_TRUE"))
        Indented("RAID 6 (VPX) Status: Enabled");
    // Only the failed value reads as "Disabled"; any other value the attribute may hold is shown
    // as "Enabled". Without the attribute there is no line.
    if (Has("ATTR_NAME_VPX_ENABLER_STATUS"))
        Indented(
            std::string("RAID 6 (VPX) Enabler Status: ") +
            (Holds("ATTR_NAME_VPX_ENABLER_STATUS", "ATTR_VALUE_VPX_ENABLER_STATUS_FAILED") ? "Disabled" : "Enabled"));
}

void ControllerListing::PrintStatus()
{
    // A failed controller shows its own status; otherwise a damaged NVRAM
    // image outranks an OK status and is explained further down.
    if (!Holds("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_NOT_OK") && Has("ATTR_NAME_NVRAM_CHECKSUM_STATUS"))
        nvramMessage_ = NvramMessage(Raw("ATTR_NAME_NVRAM_CHECKSUM_STATUS"));
    // NvramMessage is not consulted for a failed controller or one without a checksum status. For
    // those, this test relies on nvramMessage_ having started out as "OK", which is what lets the
    // controller's own status through.
    if (nvramMessage_ == "OK")
        Line("Controller Status: ", "ATTR_NAME_STATUS");
    else
        Indented("Controller Status: Check the NVRAM status");
}

// Besides printing, this gathers the list of array controllers and the logical drive flag for
// later sections, so it cannot be dropped or made conditional as if it were output only.
void ControllerListing::PrintRedundancyAndHardware()
{
    Line("Redundancy State: ", "ATTR_NAME_REDUNDANT_STATE");
    Line("Redundancy Status: ", "ATTR_NAME_REDUNDANCY_STATUS");
    Line("Redundancy Mode: ", "ATTR_NAME_REDUNDANCY_MODE");

    Core::DeviceFinder finder(controller_);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"));
    // The check after the search tests for an empty list before it looks at the first entry, which
    // must not be dereferenced otherwise. It compares device pointers, so a controller already at
    // the head is not inserted a second time.
    finder.Find(arrayControllers_, Core::DeviceFinder::Subtree);
    // The controller heads the list even if a finder should pass it over.
    if (arrayControllers_.Begin() == arrayControllers_.End() || arrayControllers_.Begin()->get() != controller_.get())
        arrayControllers_.Insert(arrayControllers_.Begin(), controller_);
    // The count is compared as text and never converted. A missing attribute means no logical
    // drives, "0" means none too, and any other text, such as "2", switches on the settings that
    // depend on them.
    hasLogicalDrives_ = Has("ATTR_NAME_LOGICAL_DRIVE_COUNT") && Raw("ATTR_NAME_LOGICAL_DRIVE_COUNT") != "0";

    Line("Hardware Revision: ", "ATTR_NAME_HARDWARE_REVISION");
}

void ControllerListing::PrintFirmware()
{
    std::string label = LookupCLIString("ATTR_NAME_FIRMWARE_VERSION") + ": ";
    // One matching name or firmware family is enough to replace the table's label. The value
    // printed is the same firmware version attribute either way.
    if (Holds("ATTR_NAME_CONTROLLER_NAME", "ATTR_VALUE_CONTROLLER_NAME_PELORIN") ||
        Holds("ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY", "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_FELDSPAR") ||
        Holds("ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY", "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_CORVELL"))
        label = "RAID Stack Version: ";
    // When a build is known it is joined to the version with a hyphen: version "3.10" and build
    // "25" give "3.10-25". The joined text is no single attribute, which is why it goes through
    // Indented and not Line.
    if (Has("ATTR_NAME_FIRMWARE_BUILD"))
        Indented(label + Raw("ATTR_NAME_FIRMWARE_VERSION") + "-" + Raw("ATTR_NAME_FIRMWARE_BUILD"));
    else
        Line(label, "ATTR_NAME_FIRMWARE_VERSION");

    // The attribute name doubles as the key for its label, so adding a revision to this list also
    // needs a text for it in the string table.
    for (const char* attribute :
         {"ATTR_NAME_FELDSPAR_HBA_FIRMWARE_REV", "ATTR_NAME_FELDSPAR_HBA_MODE_OPTION_ROM_REV"}) {
        if (Has(attribute))
            Indented(LookupCLIString(attribute) + ": " + Raw(attribute));
    }
    // Held without a colon because the two branches below join label and value differently.
    const std::string romLabel = LookupCLIString("ATTR_NAME_FELDSPAR_OPTION_ROM_FW_REVISION");
    if (Has("ATTR_NAME_FELDSPAR_OPTION_ROM_FW_BUILD"))
        Indented(romLabel + ":" + Raw("ATTR_NAME_FELDSPAR_OPTION_ROM_FW_REVISION") + "-" +
                 Raw("ATTR_NAME_FELDSPAR_OPTION_ROM_FW_BUILD"));
    else
        Line(romLabel + ": ", "ATTR_NAME_FELDSPAR_OPTION_ROM_FW_REVISION");
}

void ControllerListing::PrintLogicalDriveSettings()
{
    Line("Rebuild Priority: ", "ATTR_NAME_REBUILD_PRIORITY");
    Line("Expand Priority: ", "ATTR_NAME_EXPAND_PRIORITY");
    PrintSurfaceScan();
    Line("Parallel Surface Scan Supported: ", "ATTR_NAME_PARALLEL_SURFACE_SCAN_SUPPORTED");
    // The two counts are shown only when the controller explicitly reports support; the support
    // line above is requested in either case.
    if (Raw("ATTR_NAME_PARALLEL_SURFACE_SCAN_SUPPORTED") == "ATTR_VALUE_PARALLEL_SURFACE_SCAN_SUPPORTED_TRUE") {
        Line("Current Parallel Surface Scan Count: ", "ATTR_NAME_CURRENT_PARALLEL_SURFACE_SCAN_COUNT");
        Line("Max Parallel Surface Scan Count: ", "ATTR_NAME_MAX_PARALLEL_SURFACE_SCAN_COUNT");
    }
    Line("Queue Depth: ", "ATTR_NAME_QUEUE_DEPTH");
    Line("Monitor and Performance Delay: ", "ATTR_NAME_MNP_DELAY");
    Line("Elevator Sort: ", "ATTR_NAME_ELEVATOR_SORT");
    Line("Degraded Performance Optimization: ", "ATTR_NAME_DEGRADED_PERFORMANCE_OPTIMIZATION");
    Line("Inconsistency Repair Policy: ", "ATTR_NAME_INCONSISTENCY_REPAIR_POLICY");
}

// There are three outcomes: no mode attribute shows a delay of 0 and "Disabled", a mode other than
// the explicit FALSE value shows the delay as not available, and FALSE leads on to the configured
// delay. Each prints exactly two lines, delay first and mode second.
void ControllerListing::PrintSurfaceScan()
{
    const std::string mode = LookupCLIString("ATTR_NAME_SURFACE_ANALYSIS_MODE_AGGRESSIVE") + ": ";
    if (!Has("ATTR_NAME_SURFACE_ANALYSIS_MODE_AGGRESSIVE")) {
        Indented("Surface Scan Delay: 0 secs");
        Indented(mode + "Disabled");
        return;
    }
    // The test is for "not FALSE" instead of TRUE, so an unexpected value is also shown as the
    // aggressive mode.
    if (Raw("ATTR_NAME_SURFACE_ANALYSIS_MODE_AGGRESSIVE") != "ATTR_VALUE_SURFACE_ANALYSIS_MODE_AGGRESSIVE_FALSE") {
        Indented("Surface Scan Delay: Not Available");
        Indented(mode + LookupCLIString("ATTR_VALUE_SURFACE_ANALYSIS_MODE_AGGRESSIVE_TRUE"));
        return;
    }
    // The extended delay is kept in tenths of a second; whole seconds show.
    std::string delay = "0";
    // The extended delay takes precedence, and the plain one is read only when it is missing. With
    // neither attribute the delay stays "0", which the mode line below turns into "Disabled".
    if (Has("ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED")) {
        int tenths = 0;
        // Integer division drops the remainder: 150 tenths give 15 seconds, while 5 tenths give 0
        // and so show the scan as disabled. The quotient needs a named variable because
        // UIntToString is handed its address.
        const std::uint32_t seconds =
            static_cast<std::uint32_t>(Common::ParseInt32(Raw("ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED"), tenths)) /
            10;
        delay = Common::UIntToString(&seconds);
    } else if (Has("ATTR_NAME_SURFACE_ANALYSIS_DELAY")) {
        // This attribute is shown as it stands, without the division by ten used for the extended
        // one.
        delay = Raw("ATTR_NAME_SURFACE_ANALYSIS_DELAY");
    }
    Indented("Surface Scan Delay: " + delay + " secs");
    // The comparison is textual, so only the exact string "0" counts as disabled.
    Indented(mode + (delay == "0" ? std::string("Disabled")
                                  : LookupCLIString("ATTR_VALUE_SURFACE_ANALYSIS_MODE_AGGRESSIVE_FALSE")));
}

// Print calls this only in RAID mode. Most settings here are tied to a separate capability
// attribute, so a setting the firmware does not claim to support is not listed even if it has a
// value.
void ControllerListing::PrintRaidModeSettings()
{
    if (Raw("ATTR_NAME_FIRMWARE_CAN_WAIT_FOR_CACHE_ROOM") == "ATTR_VALUE_FIRMWARE_CAN_WAIT_FOR_CACHE_ROOM_TRUE")
        Line("Wait for Cache Room: ", "ATTR_NAME_WAIT_FOR_CACHE_ROOM");
    if (Raw("ATTR_NAME_FIRMWARE_SUPPORTS_INCONSISTENCY_EVENT_NOTIFICATION_CONTROL") ==
        "ATTR_VALUE_FIRMWARE_SUPPORTS_INCONSISTENCY_EVENT_NOTIFICATION_CONTROL_TRUE")
        Line("Surface Analysis Inconsistency Notification: ",
             "ATTR_NAME_SURFACE_ANALYSIS_INCONSISTENCY_EVENT_NOTIFICATION");
    // Two capabilities are needed: the firmware must support the buffering and must also allow it
    // to be configured.
    if (Holds("ATTR_NAME_FIRMWARE_SUPPORTS_RAID1_WRITE_BUFFERING",
              "ATTR_VALUE_FIRMWARE_SUPPORTS_RAID1_WRITE_BUFFERING_TRUE") &&
        Holds("ATTR_NAME_FIRMWARE_SUPPORTS_CONFIGURING_RAID1_WRITE_BUFFERING",
              "ATTR_VALUE_FIRMWARE_SUPPORTS_CONFIGURING_RAID1_WRITE_BUFFERING_TRUE"))
        Line("Raid1 Write Buffering: ", "ATTR_NAME_RAID1_WRITE_BUFFERING");
    // Line always ends with a bare line break, so this calls PrintAttributeLine directly to put
    // the unit after the value.
    if (Raw("ATTR_NAME_BUS_TYPE") == "ATTR_VALUE_BUS_TYPE_PCI")
        show_.PrintAttributeLine(controller_, "ATTR_NAME_POST_PROMPT_TIMEOUT", "Post Prompt Timeout: ", " secs\n", 1,
                                 0);
}

void ControllerListing::PrintCache()
{
    Line("Cache Board Present: ", "ATTR_NAME_CACHE_BOARD_PRESENT");
    Line("Cache Status: ", "ATTR_NAME_CACHE_STATUS");
    TableLine("ATTR_NAME_CACHE_STATE");

    // The controller name must be one of these three and the split cache must be present. The flag
    // lets the read and write sizes appear even without logical drives; the cache ratio still
    // requires them.
    const bool splitCacheSizes =
        RawIsOneOf(Raw("ATTR_NAME_CONTROLLER_NAME"),
                   {"ATTR_VALUE_CONTROLLER_NAME_FELDSPAR_LSI", "ATTR_VALUE_CONTROLLER_NAME_FELDSPAR_AHCI",
                    "ATTR_VALUE_CONTROLLER_NAME_CORVELL"}) &&
        Holds("ATTR_NAME_HAS_SPLITCACHE", "ATTR_VALUE_HAS_SPLITCACHE_TRUE");
    if (hasLogicalDrives_)
        Line("Cache Ratio: ", "ATTR_NAME_CACHE_RATIO");
    if (hasLogicalDrives_ || splitCacheSizes) {
        Line("Read Cache Size: ", "ATTR_NAME_CACHE_SIZE_READ");
        Line("Write Cache Size: ", "ATTR_NAME_CACHE_SIZE_WRITE");
    }
    if (RaidMode())
        Line("Drive Write Cache: ", "ATTR_NAME_DRIVE_WRITE_CACHE");

    // Both branches print the same memory size attribute and differ only in the label: host bus
    // adapters take the string table's wording, other controllers call it the total cache size.
    if (Holds("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_HBA") ||
        Holds("ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_ORRIN_HBA"))
        TableLine("ATTR_NAME_CONTROLLER_MEMORY_SIZE");
    else
        Line("Total Cache Size: ", "ATTR_NAME_CONTROLLER_MEMORY_SIZE");
    Line("Total Cache Memory Available: ", "ATTR_NAME_CACHE_SIZE_TOTAL");

    if (RaidMode()) {
        if (Has("ATTR_NAME_NO_BATTERY_WRITE_CACHE"))
            Line("No-Battery Write Cache: ", "ATTR_NAME_NO_BATTERY_WRITE_CACHE");
        TableLine("ATTR_NAME_SSD_CACHING_RAID5_WRITEBACK_ENABLED");
        TableLine("ATTR_NAME_SSD_CACHING_VERSION");
    }
}

// Walks the whole list gathered earlier, not just controller_. The lines do not name their
// controller, so with several entries the order of the list is the only guide: the listed
// controller's own lines come first.
void ControllerListing::PrintBackupPower()
{
    for (const Core::DevicePtr& device : arrayControllers_) {
        const std::string source =
            device->GetValueFor("ATTR_NAME_VEDADIREVO_INSTALLED") == "ATTR_VALUE_VEDADIREVO_INSTALLED_TRUE"
                ? "Capacitors"
                : "Batteries";
        if (device->HasAttribute("ATTR_NAME_BATTERY_PACK_COUNT")) {
            const std::string count = device->GetValueFor("ATTR_NAME_BATTERY_PACK_COUNT");
            // A count of "0" hides the power source, since there is nothing to name, but the count
            // line is still printed and shows the 0.
            if (count != "0")
                Indented("Cache Backup Power Source: " + source);
            Indented("Battery/Capacitor Count: " + count);
        }
        if (device->HasAttribute("ATTR_NAME_BATTERY_STATUS")) {
            // Only recharging and failed are told apart; every other status value is shown as
            // "OK".
            const std::string status = device->GetValueFor("ATTR_NAME_BATTERY_STATUS");
            Indented(std::string("Battery/Capacitor Status: ") +
                     (status == "ATTR_VALUE_BATTERY_STATUS_NOT_FULLY_CHARGED" ? "Recharging"
                      : status == "ATTR_VALUE_BATTERY_STATUS_FAILED"          ? "Failed (Replace Batteries)"
                                                                              : "OK"));
        }
        // Each entry of the failed list gets its own line, so a list holding 0 and 1 yields
        // "Battery 1" and "Battery 2".
        if (device->HasAttribute("ATTR_NAME_BATTERY_FAILED_LIST")) {
            // Packs are counted from 0 by the controller and from 1 for the user.
            for (const Core::AttributeValue& pack : device->GetAttribute("ATTR_NAME_BATTERY_FAILED_LIST").ToList())
                Indented("Failed Battery Location: Battery " + CMFacade::OneBasedNumberText(pack.ToString()));
        }
    }
}

void ControllerListing::PrintCablingAndPairing()
{
    const CLIPrinter& printer = show_.printer;
    // Only direct children are examined, not the whole subtree, and the warning is repeated for
    // each enclosure that reports the cabling state.
    for (auto child = controller_->ChildrenBegin(); child != controller_->ChildrenEnd(); ++child) {
        if ((*child)->GetValueFor("ATTR_NAME_TYPE") == "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE" &&
            (*child)->HasAttributeWithValue("ATTR_NAME_MULTI_DOMAIN_STATUS",
                                            "ATTR_VALUE_MULTI_DOMAIN_STATUS_CABLING_NOT_RECOMMENDED")) {
            printer.Print(kListingIndent);
            printer.PrintLine(LookupCLIString("STR_WARN_NOT_RECOMMENDED_REDUNDANT_CABLING"));
        }
    }
    // The message was chosen in PrintStatus and is only read here. This is the explanation that
    // its "Check the NVRAM status" line points to.
    if (Has("ATTR_NAME_NVRAM_CHECKSUM_STATUS") && nvramMessage_ != "OK")
        Indented(LookupCLIString("ATTR_NAME_NVRAM_CHECKSUM_STATUS") + ": " + nvramMessage_);

    Core::DeviceFinder finder(controller_);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PAIRED_CONTROLLER"));
    // FindFirst yields a null pointer when there is no paired controller, and both lines are then
    // skipped. The attributes belong to the paired device, so Line, which is bound to controller_,
    // cannot be used.
    if (const Core::DevicePtr paired = finder.FindFirst(Core::DeviceFinder::Subtree)) {
        show_.PrintAttributeLine(paired, "ATTR_NAME_PAIRING_STATUS", "Controller Pairing Status: ", "\n", 1, 0);
        show_.PrintAttributeLine(paired, "ATTR_NAME_PAIRED_CONTROLLER_SERIAL_NUMBER",
                                 "Paired Controller Serial Number: ", "\n", 1, 0);
    }

    // Support decides whether the line appears at all; the enabled state only chooses the wording.
    // The mode is thus shown when it is off too, unlike the note in the heading.
    if (RaidMode() &&
        Holds("ATTR_NAME_PREDICTIVE_SPARE_REBUILD_SUPPORTED", "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_SUPPORTED_TRUE"))
        Indented(LookupCLIString("ATTR_NAME_SPARE_MODE") + ": " +
                 (Holds("ATTR_NAME_PREDICTIVE_SPARE_REBUILD", "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED")
                      ? "Activate on physical drive predictive failure"
                      : "Activate on physical drive failure (default)"));
}

void ControllerListing::PrintTemperatures()
{
    // These firmware families report no controller temperature of their own.
    if (!RawIsOneOf(Raw("ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY"),
                    {"ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_FELDSPAR", "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_CORVELL",
                     "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_OSTRAND",
                     "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_DUNMERE"}) &&
        Has("ATTR_NAME_CONTROLLER_TEMPERATURE"))
        Indented(LookupCLIString("ATTR_NAME_CONTROLLER_TEMPERATURE") +
                 " (C): " + Raw("ATTR_NAME_CONTROLLER_TEMPERATURE"));
    // The firmware family check above covers only the controller's own temperature. The cache
    // module and supercap readings depend solely on whether the attribute exists.
    if (Has("ATTR_NAME_CACHE_MODULE_TEMPERATURE"))
        Indented(LookupCLIString("ATTR_NAME_CACHE_MODULE_TEMPERATURE") +
                 " (C): " + Raw("ATTR_NAME_CACHE_MODULE_TEMPERATURE"));
    if (Has("ATTR_NAME_SUPERCAP_TEMPERATURE"))
        Indented(LookupCLIString("ATTR_NAME_SUPERCAP_TEMPERATURE") + "  (C): " + Raw("ATTR_NAME_SUPERCAP_TEMPERATURE"));
}

// With 8 ports in total, 8 internal and 0 external, the line shows 8 and the internal wording
// followed by "only". With 4 and 4 it shows the total and then both counts in parentheses.
void ControllerListing::PrintPorts()
{
    const std::string ports = LookupCLIString("ATTR_NAME_PORTS") + ": ";
    // Without an internal count there is no split to describe, so the total is printed alone.
    if (!Has("ATTR_NAME_PORTS_INTERNAL")) {
        Line(ports, "ATTR_NAME_PORTS");
        return;
    }
    const std::string internal = Raw("ATTR_NAME_PORTS_INTERNAL");
    const std::string external = Raw("ATTR_NAME_PORTS_EXTERNAL");
    const std::string total = Raw("ATTR_NAME_PORTS");
    const std::string internalText = LookupCLIString("ATTR_NAME_PORTS_INTERNAL");
    const std::string externalText = LookupCLIString("ATTR_NAME_PORTS_EXTERNAL");
    // The internal count is tested first, so if both counts were "0" the line would use the
    // external wording. The comparisons are textual, as the counts are never converted.
    if (internal == "0")
        Indented(ports + total + " " + externalText + " only");
    else if (external == "0")
        Indented(ports + total + " " + internalText + " only");
    else
        Indented(ports + total + " (" + internal + " " + internalText + " / " + external + " " + externalText + " )");
}

// The common route for one attribute of controller_ on a line of its own. Changing the trailing
// arguments here shifts nearly all attribute lines of the full listing, but not those that call
// PrintAttributeLine themselves.
void ControllerListing::Line(const std::string& label, const char* attribute)
{
    show_.PrintAttributeLine(controller_, attribute, label, "\n", 1, 0);
}

// For attributes whose label is looked up under the attribute's own name, which keeps the wording
// in the string table.
void ControllerListing::TableLine(const char* attribute)
{
    Line(LookupCLIString(attribute) + ": ", attribute);
}

// Prints whatever text it is given, with no attribute to check. A caller that builds text from an
// optional attribute must test Has first, or a label without a value could appear.
void ControllerListing::Indented(const std::string& text)
{
    show_.printer.PrintLine(kListingIndent + text);
}

bool ControllerListing::Holds(const char* attribute, const char* value) const
{
    return controller_->HasAttributeWithValue(attribute, value);
}

// Returns the stored value, not display text: either a number as text or an ATTR_VALUE_ name.
// Comparisons elsewhere depend on that form, and such a name should be looked up before it is
// shown.
std::string ControllerListing::Raw(const char* attribute) const
{
    return controller_->GetValueFor(attribute);
}

bool ControllerListing::Has(const char* attribute) const
{
    return controller_->HasAttribute(attribute);
}

// True only when neither the mode attribute nor CMFacade reports HBA mode. It is meaningful only
// after Print has set hbaMode_; when that is already true, the facade is not asked.
bool ControllerListing::RaidMode() const
{
    return !hbaMode_ && !CMFacade::IsHbaModeActive(controller_);
}

} // namespace VWDCML_PRIVATE
