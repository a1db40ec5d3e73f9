/*
 * A fixed table that pairs an attribute name and one of its values with the words a report shows
 * for them, handed out whole as a read-only span. The name and the value together form the key:
 * ATTR_VALUE_INTERFACE_SAS_SSD reads "SAS Solid State" under ATTR_NAME_META_VALUE but "SAS SSD"
 * under ATTR_NAME_INTERFACE. No such pair occurs twice, so a lookup by both gives the same answer
 * whichever end it starts from; a new row should keep it so. The macros only shorten the rows of
 * the large groups and are undefined again right after the table.
 */
#include "app/reports/ReportTextTables.h"

#include <iterator>

namespace VWDRPL_PRIVATE {

namespace {

// Rows of one group share the name and the start of the value.
// clang-format off
#define CACHE_DISABLE(suffix, text) {"ATTR_NAME_CACHE_DISABLE_CODE", "ATTR_VALUE_CACHE_DISABLE_CODE_" suffix, text}
// The compiler joins neighbouring string literals, so the suffix has to be a literal itself:
// "MDC_SUPPORTED" becomes "ATTR_VALUE_CONTROLLER_FLAG_MDC_SUPPORTED", while a variable in its
// place would not compile. Long texts split over several lines are joined the same way, with
// nothing put between the pieces. The blank between two words must therefore stand inside one of
// the quotes, as in "operations that " followed by "require more"; without it the report would
// show the two words run together.
#define CONTROLLER_FLAG(suffix, text) {"ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_" suffix, text}
// A flag known for both controllers and devices needs a row in each group, since the stem differs:
// PHY_TO_PHY_MAP_IS_SUPPORTED reads "Firmware supports the PHY to PHY map" for a controller and
// "PHY To PHY Map Supported" for a device. Opposite states are separate values with their own
// rows, such as SMART_PREDICTIVE_FAILURE_ENABLED and SMART_PREDICTIVE_FAILURE_DISABLED; the table
// has no means to negate a text. A missing flag thus says nothing about its opposite, and a new
// pair of states needs two rows.
#define DEVICE_FLAG(suffix, text) {"ATTR_NAME_DEVICE_FLAG", "ATTR_VALUE_DEVICE_FLAG_" suffix, text}
// The group is wider than its name: besides interchanged cables it covers moved drives, access
// control conflicts, cleared spare settings and volumes that are not supported. The stem of the
// value decides where a row belongs, not its subject. Two of the texts add in brackets that the
// list of devices or volumes is incomplete, "(some devices are not shown)" and "(some logical
// volumes couldn't be added)"; this is the part that tells a reader why something is absent, so it
// should survive any rewording.
#define SWAPPED_CABLE(suffix, text) {"ATTR_NAME_SWAPPED_CABLE_FLAG", "ATTR_VALUE_SWAPPED_CABLE_FLAG_" suffix, text}
// Unlike its neighbours this macro takes the whole value and puts no stem before it, because the
// group mixes structure names such as "MNP_STATUS" with field names such as "bCPURev", which share
// no beginning. Several values may have the same text: the four values ending in _LOCAL_NVRAM all
// read "Controller NVRAM", so a text cannot be turned back into its value. The texts of
// dwPowerModeOperational and dwPowerModeConfigured are also the first column of the eight
// power-mode rows at the end of the table, so rewording one of them means changing its four rows
// there too.
#define NAME(value, text) {"ATTR_NAME_NAME", value, text}
// The texts of this group are single words without blanks, such as "ArrayController", where the
// other groups use phrases. They cannot be worked out from the suffix by rule: EVENT_LOG_ENTRY
// reads "LogEntry", and HBA, PHY and SEP keep their capitals. They give the kind of a device,
// while ReportDeviceName builds the name of one particular device from the same type values, so a
// new device type may need an entry in both places.
#define TYPE(suffix, text) {"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_" suffix, text}
// clang-format on

const ReportDisplayTextRow kDisplayTextRows[] = {
    CACHE_DISABLE("PERMANENT_DISABLE_CACHE_READ_ERROR",
                  "Cache is disabled because data could not be read from the cache"),
    CACHE_DISABLE("PERMANENT_DISABLE_CACHE_WRITE_ERROR",
                  "Cache is disabled because data could not be written to the cache"),
    CACHE_DISABLE("PERMANENT_DISABLE_DISABLED_UNTIL_NEXT_SET_CONFIG",
                  "Cache is disabled until the next configuration change"),
    CACHE_DISABLE("PERMANENT_DISABLE_ECC_ERRORS_DETECTED_AT_POST",
                  "Cache is disabled because ECC errors were detected during the power-on self test"),
    CACHE_DISABLE("PERMANENT_DISABLE_ECC_ERROR_MAX_REACHED",
                  "Cache is disabled because the number of cache lines experiencing excessive ECC errors has reached "
                  "a preset limit"),
    CACHE_DISABLE("PERMANENT_DISABLE_MIRROR_COMPARE_TEST_FAILURE",
                  "Cache is disabled because the cache mirror compare test failed"),
    CACHE_DISABLE("TEMPORARY_DISABLE_ACCELERATOR_NOT_ATTACHED",
                  "Cache is temporarily disabled because the cache module is not attached"),
    CACHE_DISABLE("TEMPORARY_DISABLE_BATTERY_LOW_VOLTAGE", "Cache is temporarily disabled due to low battery voltage"),
    CACHE_DISABLE("TEMPORARY_DISABLE_CONFIG_SIGNATURE_MISMATCH",
                  "Cache is temporarily disabled because the configuration signature of the cache does not match "
                  "the controller's"),
    CACHE_DISABLE("TEMPORARY_DISABLE_EXPAND_OPERATION",
                  "Cache is temporarily disabled during a capacity expansion operation"),
    CACHE_DISABLE("TEMPORARY_DISABLE_FLUSH_DISABLE_COMMAND",
                  "Cache is temporarily disabled by the Flush/Disable Posted-Write Cache command"),
    CACHE_DISABLE("TEMPORARY_DISABLE_LOW_RESOURCES", "Cache is temporarily disabled due to low controller resources"),
    CACHE_DISABLE("TEMPORARY_DISABLE_PENALIZE_CONFIGURED_AS_BOOT_CONTROLLER",
                  "Cache is temporarily disabled because the Orrin Array Tessel EM is configured as a boot controller, "
                  "which is not a recommended configuration"),
    CACHE_DISABLE("TEMPORARY_DISABLE_REDUNDANT_BATTERY_LOW_VOLTAGE",
                  "Cache is temporarily disabled due to low battery voltage on the redundant controller"),
    CACHE_DISABLE("TEMPORARY_DISABLE_REDUNDANT_CACHE_SIZE_MISMATCH",
                  "Cache is temporarily disabled because the cache sizes of the redundant controllers do not match"),
    CACHE_DISABLE("TEMPORARY_DISABLE_REDUNDANT_CONTROLLER_CACHE_FAILURE",
                  "Cache is temporarily disabled due to a failure in the redundant controller's cache"),
    CACHE_DISABLE("TEMPORARY_DISABLE_SNAPSHOT_OPERATION", "Cache is temporarily disabled during a snapshot operation"),

    CONTROLLER_FLAG("BIG_MAPS_SUPPORTED", "Firmware supports the new big drive assignment maps (128 bits) as well as "
                                          "the big physical drive numbering (0x80+)"),
    CONTROLLER_FLAG("BOOT_BLOCK_INSTALLED", "Boot block flash ROM installed"),
    CONTROLLER_FLAG("CONTROLLER_LOCKUP_OCCURED", "A controller lockup has occurred"),
    CONTROLLER_FLAG("DAISY_CHAIN_SUPPORTED", "Firmware supports daisy-chained storage enclosures"),
    CONTROLLER_FLAG("DEFERRED_DRIVE_FW_UPDATES_SUPPORTED", "Firmware supports deferred drive firmware updates"),
    CONTROLLER_FLAG("DIAGNOSTIC_MODE", "Controller is running in diagnostic mode"),
    CONTROLLER_FLAG("EXPAND_32MB_FIX", "Firmware has been upgraded to support capacity expansion operations that "
                                       "require more than 65535 sectors (32 MiB) to be relocated per expand iteration"),
    CONTROLLER_FLAG("EXTENDED_PHYSICAL_DRIVE_MAPS_SUPPORTED", "Firmware supports extended physical drive maps"),
    CONTROLLER_FLAG("GREATER_THAN_2TB_VOLUMES_SUPPORTED", "Firmware supports logical volumes larger than 2 TiB"),
    CONTROLLER_FLAG("INTELLIGENT_DAUGHTER_BOARD_ATTACHED", "Orrin Array Tessel daughter board attached"),
    CONTROLLER_FLAG("INTELLIGENT_DAUGHTER_BOARD_FIRMWARE_MISMATCH",
                    "Firmware upgrade required on either Orrin Array Tessel or Orrin Array Tessel EM in Orrin Array "
                    "Tessel 4-channel configuration"),
    CONTROLLER_FLAG("INTELLIGENT_DAUGHTER_BOARD_FIRMWARE_MISMATCH_2", "Orrin Array Tessel firmware upgrade required"),
    CONTROLLER_FLAG("MDC_SUPPORTED", "Firmware supports MDC"),
    CONTROLLER_FLAG("MMR_CONTROLLER", "This is an MMR controller"),
    CONTROLLER_FLAG("MORE_THAN_7_SUPPORTED", "Firmware supports 15 drives per SCSI bus"),
    CONTROLLER_FLAG("PHY_TO_PHY_MAP_IS_SUPPORTED", "Firmware supports the PHY to PHY map"),
    CONTROLLER_FLAG("RAID_WITH_PARITY_NOT_SUPPORTED", "RAID levels with parity are not supported"),
    CONTROLLER_FLAG("SAS_OBDR_SUPPORTED", "This is a SAS controller that supports OBDR"),
    CONTROLLER_FLAG("SAS_REORDER_LUNS_SUPPORTED", "This is a SAS controller that supports reordering of LUNs"),
    CONTROLLER_FLAG("SAS_SUPPORTED", "This is a SAS controller"),
    CONTROLLER_FLAG("SNAPSHOTS_SUPPORTED", "Firmware supports snapshots"),
    CONTROLLER_FLAG("SPLIT_MIRRORS_SUPPORTED", "Firmware supports splitting mirrored arrays"),

    DEVICE_FLAG("DISK_DRIVE_PRESENT", "Drive Present And Operational"),
    DEVICE_FLAG("DT_CLOCKING_MODE", "DT Clocking Mode"),
    DEVICE_FLAG("MNP_SINCE_FACTORY_RECORDS_SMART_PREDICTIVE_FAILURES",
                "SMART Predictive Failure Errors Are Recorded In The Factory MP Data For This Drive"),
    DEVICE_FLAG("MNP_SINCE_POWER_RECORDS_SMART_PREDICTIVE_FAILURES",
                "SMART Predictive Failure Errors Are Recorded In The Since Power-On MP Data For This Drive"),
    DEVICE_FLAG("PHY_TO_PHY_MAP_IS_SUPPORTED", "PHY To PHY Map Supported"),
    DEVICE_FLAG("QAS_IS_ENABLED", "QAS Enabled"),
    DEVICE_FLAG("QAS_IS_SUPPORTED", "QAS Supported"),
    DEVICE_FLAG("SMART_PREDICTIVE_FAILURE_DISABLED", "SMART Predictive Failure Disabled"),
    DEVICE_FLAG("SMART_PREDICTIVE_FAILURE_ENABLED", "SMART Predictive Failure Enabled"),
    DEVICE_FLAG("SMART_PREDICTIVE_FAILURE_NOT_SUPPORTED", "SMART Predictive Failure Not Supported"),
    DEVICE_FLAG("SMART_PREDICTIVE_FAILURE_SUPPORTED", "SMART Predictive Failure Supported"),
    DEVICE_FLAG("SMART_REPORTS_OVERHEAT", "Overheat Notification in SMART Log"),
    DEVICE_FLAG("ST_CLOCKING_MODE", "ST Clocking Mode"),
    DEVICE_FLAG("SUPPORTS_DT_AND_ST_CLOCKING", "Supports DT And ST Clocking"),
    DEVICE_FLAG("SUPPORTS_ONLY_DT_CLOCKING", "Supports Only DT Clocking"),
    DEVICE_FLAG("SUPPORTS_PACKETIZED_SCSI", "Packetized SCSI"),
    DEVICE_FLAG("SUPPORTS_SCSI_ARBITRATION_FAIRNESS", "SCSI Arbitration Fairness"),
    DEVICE_FLAG("ULTRA2_SCSI_TRANSFERS_ENABLED", "Ultra2 SCSI Transfers Enabled"),
    DEVICE_FLAG("ULTRA_SCSI_TRANSFERS_ENABLED", "Ultra SCSI Transfers Enabled"),
    DEVICE_FLAG("WIDE_SCSI_DOWN_SHIFTED_TO_NARROW_SCSI", "Wide SCSI Down Shifted to Narrow SCSI"),
    DEVICE_FLAG("WIDE_SCSI_TRANSFERS_ENABLED", "Wide SCSI Transfers Enabled"),

    {"ATTR_NAME_EXPAND_DISABLE_CODE", "ATTR_VALUE_EXPAND_DISABLE_CODE_RAM_ALLOCATION_FAILED", "RAM allocation failed"},
    {"ATTR_NAME_EXPAND_DISABLE_CODE", "ATTR_VALUE_EXPAND_DISABLE_CODE_WCXC_FATAL_CACHE_BITS", "WCXC fatal cache bits"},

    {"ATTR_NAME_LAST_FAILURE_REASON", "ATTR_VALUE_LAST_FAILURE_REASON_CHIM_HUNG_BUS", "CHIM Bus Is Hung"},
    {"ATTR_NAME_LAST_FAILURE_REASON", "ATTR_VALUE_LAST_FAILURE_REASON_CHIM_SCAN_FAILED", "CHIM Bus Scan Failed"},
    {"ATTR_NAME_LAST_FAILURE_REASON", "ATTR_VALUE_LAST_FAILURE_REASON_ERROR_ERASING_RIS", "Error Erasing RIS"},
    {"ATTR_NAME_LAST_FAILURE_REASON", "ATTR_VALUE_LAST_FAILURE_REASON_ERROR_SAVING_RIS", "Error Saving RIS"},
    {"ATTR_NAME_LAST_FAILURE_REASON", "ATTR_VALUE_LAST_FAILURE_REASON_INVALID_TARGET_TSH", "Invalid Target TSH"},

    {"ATTR_NAME_META_VALUE", "ATTR_VALUE_INTERFACE_PARALLEL", "Parallel SCSI"},
    {"ATTR_NAME_META_VALUE", "ATTR_VALUE_INTERFACE_SAS", "SAS"},
    {"ATTR_NAME_META_VALUE", "ATTR_VALUE_INTERFACE_SAS_LOGICAL", "SAS Logical"},
    {"ATTR_NAME_META_VALUE", "ATTR_VALUE_INTERFACE_SAS_SSD", "SAS Solid State"},
    {"ATTR_NAME_META_VALUE", "ATTR_VALUE_INTERFACE_SATA", "SATA"},
    {"ATTR_NAME_META_VALUE", "ATTR_VALUE_INTERFACE_SATA_LOGICAL", "SATA Logical"},
    {"ATTR_NAME_META_VALUE", "ATTR_VALUE_INTERFACE_SATA_SSD", "SATA Solid State"},
    {"ATTR_NAME_META_VALUE", "ATTR_VALUE_INTERFACE_NVME", "NVMe Solid State"},
    {"ATTR_NAME_META_VALUE", "ATTR_VALUE_INTERFACE_UNKNOWN", "Unknown"},

    // Structure names: the titles of the report's structure blocks, by which
    // the text report scanner finds some sections.
    NAME("RINDLE_LOCAL_NVRAM", "Controller NVRAM"),
    NAME("TAMBER_LOCAL_NVRAM", "Controller NVRAM"),
    NAME("TOBRIN_LOCAL_NVRAM", "Controller NVRAM"),
    NAME("DUNMERE_LOCAL_NVRAM", "Controller NVRAM"),
    NAME("CONFIGURATION_DATA", "OrrinArray Configuration Metadata"),
    NAME("ERASE_STATE", "Sense Erase Progress"),
    NAME("IDENTIFY_LOGICAL_DRIVE", "Logical Drive Identification"),
    NAME("LOGICAL_DRIVE_CONFIG", "Logical Drive Configuration"),
    NAME("MNP_PARAMETER_CONTROL", "Monitor and Performance Parameter Control"),
    NAME("MNP_STATUS", "MNP Status"),
    NAME("SENSE_MNP_STATISTICS", "Monitor and Performance Statistics"),
    NAME("SENSE_MNP_VIOLATIONS", "Monitor and Performance Violations"),
    NAME("SUBSYSTEM_PARAMETERS", "SubSystem Parameters"),
    NAME("SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG", "Serial SCSI Physical Drive Error Log"),
    NAME("ORRIN_SSD_WEAR_GAUGE", "OrrinSSD Wear Gauge"),
    NAME("MIRROR_DRIVE_PAIR_INFO", "Mirror/Parity Group Information"),
    NAME("VPD_PAGE_80", "VPD Page 80 - Serial Number"),
    NAME("VPD_PAGE_83", "VPD Page 83 - Array Information"),

    // Structure field names.
    NAME("bBatteryPICRev", "Battery PIC Revision"),
    NAME("bBuffer", "RIS Hex Dump"),
    NAME("bCPURev", "CPU Revision"),
    NAME("bCmdListVerification", "Command List Verification"),
    NAME("bCurrentRedMode", "Current Redundancy Mode"),
    NAME("bEPICRev", "EPIC Revision"),
    NAME("bPDPIRev", "PDPI Revision"),
    NAME("bPPCtoPCI", "PPC to PCI"),
    NAME("bPPCtoPCIBridgeStatus", "PPC to PCI Bridge Status"),
    NAME("bRedCtlrModesSupported", "Redundant Controller Modes Supported"),
    NAME("bRedCtlrStatus", "Redundant Controller Status"),
    NAME("bRedOperationFailureReason", "Redundancy Operation Failure Reason"),
    NAME("bScsiStatus", "SCSI Status"),
    NAME("bWCXCRev", "WCXC Revision"),
    NAME("bXBoardHostI2CAutorev", "XBoard Host I2C Autorev"),
    NAME("dwCurrentLunOwnership", "Current LUN Ownership"),
    NAME("dwPreferredLunOwnership", "Preferred LUN Ownership"),
    NAME("internalPortInfo", "Internal Port Info"),
    NAME("externalPortInfo", "External Port Info"),
    NAME("additionalInternalPortInfo", "Additional Internal Port Info"),
    NAME("additionalExternalPortInfo", "Additional External Port Info"),
    NAME("qwBIGTotalBlockCount", "Big Total Block Count"),
    NAME("sRAMFirmwareRev", "RAM Firmware Revision"),
    NAME("sROMFirmwareRev", "ROM Firmware Revision"),
    NAME("sROMInactiveRev", "ROM Inactive Revision"),
    NAME("wDaughterboardSizeInMB", "Cache Size In MiB"),
    NAME("dwMaximumSafeFullStripeSizeMB", "Maximum Safe Full Stripe Size MiB"),
    NAME("wTotalMemorySize", "Total Cache Memory Size"),
    NAME("wTotalAvailableMemorySize", "Total Controller Memory Size"),
    NAME("sOptionRomFWRev", "Option ROM Version"),
    NAME("wOptionRomFWBuild", "Option ROM Build"),
    NAME("sHBAFirmwareRev", "HBA Firmware Version"),
    NAME("sHBAModeOptionROMRev", "HBA Mode Option ROM Version"),
    NAME("bSenseCode", "ASC"),
    NAME("bQualifier", "ASCQ"),
    NAME("dwPowerModeOperational", "Pending Power Mode"),
    NAME("dwPowerModeConfigured", "Current Power Mode"),

    {"ATTR_NAME_NVRAM_LOAD_STATUS", "ATTR_VALUE_NVRAM_LOAD_STATUS_NVRAM_FAILURE", "NVRAM Failure"},

    {"ATTR_NAME_STAMPED", "ATTR_VALUE_STAMPED_NO", "Not Stamped For Monitoring"},
    {"ATTR_NAME_STAMPED", "ATTR_VALUE_STAMPED_YES", "Stamped For Monitoring"},

    {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_CRITICAL", "Critical"},
    {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_INFORMATIONAL", "Informational"},
    {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_WARNING", "Warning"},

    SWAPPED_CABLE("ACL_DATA_LUN_CONFLICT", "An access control data LUN conflict was detected"),
    SWAPPED_CABLE("CABLES_INTERCHANGED", "Cables appear to be interchanged"),
    SWAPPED_CABLE("DEVICE_TABLE_OVERFLOWED", "The device table has overflowed (some devices are not shown)"),
    SWAPPED_CABLE("DRIVE_MOVEMENT_DETECTED", "Drive movement was detected"),
    SWAPPED_CABLE("DRIVE_MOVEMENT_OF_DRIVE_WITH_UNSUPPORTED_CONFIGURATION_INFORMATION_FORMAT",
                  "A drive whose configuration information is in an unsupported format was moved"),
    SWAPPED_CABLE("DRIVE_MOVEMENT_TO_CONTROLLER_WITH_FEWER_DRIVES_SUPPORTED",
                  "Drives were moved to a controller that supports fewer drives"),
    SWAPPED_CABLE("INSUFFICIENT_ACL_RESOURCES", "Insufficient resources for access control"),
    SWAPPED_CABLE("LOGICAL_DRIVE_ADDED_FROM_DRIVE_MOVEMENT", "A logical volume was added from moved drives"),
    SWAPPED_CABLE("MAXIMUM_LOGICAL_DRIVE_COUNT_EXCEEDED_FROM_DRIVE_MOVEMENT",
                  "The maximum logical volume count has been exceeded during logical volume addition (some logical "
                  "volumes couldn't be added)"),
    SWAPPED_CABLE("PHYSICAL_DRIVE_WITH_UNSUPPORTED_VPX_DRIVE_DETECTED",
                  "A drive array which had an VPX volume on it was moved to a controller that does not support VPX"),
    SWAPPED_CABLE("SPARE_DRIVE_SETTINGS_CLEARED", "Spare drive settings were cleared"),
    SWAPPED_CABLE("UNSUPPORTED_VPX_DRIVE_DETECTED", "A drive with an unsupported VPX volume was detected"),
    SWAPPED_CABLE("UNSUPPORTED_DRIVE_MOVEMENT", "Unsupported drive movement was detected"),
    SWAPPED_CABLE("UNSUPPORTED_DRIVE_MOVEMENT_WHILE_EXPANDING",
                  "Drive rearrangement is attempted while expand is running (an unsupported operation)"),

    TYPE("ARRAY", "Array"),
    TYPE("ARRAY_CONTROLLER", "ArrayController"),
    TYPE("DISK_EXTENT", "DiskExtent"),
    TYPE("DRIVE_CAGE", "DriveCage"),
    TYPE("EVENT_LOG", "EventLog"),
    TYPE("EVENT_LOG_ENTRY", "LogEntry"),
    TYPE("HBA", "HBA"),
    TYPE("INITIATOR", "Initiator"),
    TYPE("LOGICAL_DRIVE", "LogicalDrive"),
    TYPE("MOD_ROOT", "ModRoot"),
    TYPE("PHY", "PHY"),
    TYPE("PHYSICAL_DRIVE", "PhysicalDrive"),
    TYPE("PHYSICAL_DRIVE4KN", "PhysicalDrive4Kn"),
    TYPE("NON_ORRINARRAY_PHYSICAL_DRIVE", "NonOrrinArrayPhysicalDrive"),
    TYPE("SEP", "SEP"),
    TYPE("STORAGE_ENCLOSURE", "StorageEnclosure"),
    TYPE("STORAGE_SYSTEM", "StorageSystem"),
    TYPE("TAPE_DRIVE", "TapeDrive"),
    TYPE("EXPANDER", "Expander"),

    {"ATTR_NAME_VARIATION", "ATTR_VALUE_VARIATION_MNP_SINCE_FACTORY", "Since Factory"},
    {"ATTR_NAME_VARIATION", "ATTR_VALUE_VARIATION_MNP_SINCE_RESET", "Since Reset"},
    {"ATTR_NAME_VARIATION", "ATTR_VALUE_VARIATION_MNP_SINCE_FACTORY_CACHED", "Since Factory - Cached Values"},
    {"ATTR_NAME_VARIATION", "ATTR_VALUE_VARIATION_MNP_SINCE_RESET_CACHED", "Since Reset - Cached Values"},
    {"ATTR_NAME_VARIATION", "ATTR_VALUE_VARIATION_MNP_PARAMETER_CONTROL_CACHED", "Cached Values"},
    {"ATTR_NAME_VARIATION", "ATTR_VALUE_VARIATION_SERIAL_SCSI_DRIVE_LOG_CACHED", "Cached Values"},

    // The same values read differently under ATTR_NAME_META_VALUE above.
    {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SATA", "SATA"},
    {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS", "SAS"},
    {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS_SSD", "SAS SSD"},
    {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SATA_SSD", "SATA SSD"},
    {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_NVME", "NVMe SSD"},
    {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SEP", "SEP"},

    {"ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_CSMI_HBA", "QSN Vexar Host Bus Adapter"},
    {"ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_GENERIC_HBA", "Generic or chipset Host Bus Adapter"},
    {"ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_NVME", "NVMe"},

    // Keyed by the display texts of the two power-mode fields, not by an
    // attribute name: they match only when a caller passes that text.
    {"Pending Power Mode", "ATTR_VALUE_POWER_MODE_INVALID", "Invalid"},
    {"Pending Power Mode", "ATTR_VALUE_POWER_MODE_LOW", "Min Power"},
    {"Pending Power Mode", "ATTR_VALUE_POWER_MODE_LOW_AUTOMATED", "Balanced"},
    {"Pending Power Mode", "ATTR_VALUE_POWER_MODE_PERFORMANT", "Max Performance"},
    {"Current Power Mode", "ATTR_VALUE_POWER_MODE_INVALID", "Invalid"},
    {"Current Power Mode", "ATTR_VALUE_POWER_MODE_LOW", "Min Power"},
    {"Current Power Mode", "ATTR_VALUE_POWER_MODE_LOW_AUTOMATED", "Balanced"},
    {"Current Power Mode", "ATTR_VALUE_POWER_MODE_PERFORMANT", "Max Performance"},
};

#undef CACHE_DISABLE
#undef CONTROLLER_FLAG
#undef DEVICE_FLAG
#undef SWAPPED_CABLE
#undef NAME
#undef TYPE

} // namespace

// Gives access to the rows without copying them. The array has static storage, so the span stays
// usable after the call and may be kept, and its elements are const, so a caller can read the rows
// but not change them. The rows come in source order, which is grouped for the reader and not
// sorted; a binary search would not work on them. There is no default row either: a caller has to
// decide itself what to show for a name and value that are not listed.
std::span<const ReportDisplayTextRow> ReportDisplayTextRows()
{
    // The count is taken from the array type, so adding or removing a row needs no number changed
    // here. This works only while kDisplayTextRows is visible as an array with its initializer;
    // std::size does not accept a pointer.
    return {kDisplayTextRows, std::size(kDisplayTextRows)};
}

} // namespace VWDRPL_PRIVATE
