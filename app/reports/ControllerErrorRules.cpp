// Error messages of an array controller: its state and cache state, the
// cache status, power mode, pending mode change, flash memory, NVRAM,
// disabled configuration, cache hardware and encryption.
#include "app/reports/ErrorRules.h"

namespace VWDRPL_PRIVATE {

namespace {

// The condition shared by the first two rule groups, cache state and controller state. It stands
// in the group entry rather than in the rows because it applies to all of their rows alike, which
// leaves a row's own second test free for something else, as the cache state rows need. With the
// status OK, a controller whose cache state is DISABLED_LOW_BATTERIES gets no message from either
// group, whatever its controller state. The other groups do not carry the condition, so they can
// still speak for that controller.
constexpr AttributeTest kStatusNotOk = {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_NOT_OK"};

// Each row pairs one cache state with the controller state CACHE_PROBLEM, so a cause is named only
// while the controller puts its trouble down to the cache. Cache state DISABLED_CABLE_ERROR with
// CACHE_PROBLEM and a status that is not OK matches the cable row; under another controller state
// it matches nothing here. A new row must repeat the second test, or it could speak beside a
// message from the controller state rows. The rows name different values of one attribute, so one
// reading matches at most one of them. Only the dirty-cache row is Critical.
const ErrorRule controllerCacheStateRows[] = {
    {{"ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_DISABLED_BATTERY_WAS_HOT_REMOVED"},
     "Caching: The batteries were hot-removed.",
     ErrorSeverity::Warning,
     {"ATTR_NAME_CONTROLLER_STATE", "ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM"}},
    {{"ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_DISABLED_CACHE_SIZE_MISMATCH"},
     "Caching: This controller has been set up to be a part of a redundant pair of controllers but the caching sizes "
     "are different on the two controllers. Make certain that both controllers are using cache modules with the same "
     "amount of cache memory installed.",
     ErrorSeverity::Warning,
     {"ATTR_NAME_CONTROLLER_STATE", "ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM"}},
    {{"ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_DISABLED_EXPAND_IN_PROGRESS"},
     "The cache for this controller is temporarily disabled since array expansion, logical drive migration, logical "
     "drive extension or any encryption-related transformation is currently in progress. Once this process completes, "
     "the cache will be re-enabled.",
     ErrorSeverity::Warning,
     {"ATTR_NAME_CONTROLLER_STATE", "ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM"}},
    {{"ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_DISABLED_DIRTY_FELDSPAR_CACHE"},
     "The write cache is currently disabled. Please restart the system and follow the boot-time prompts to re-enable "
     "the write cache on this controller.",
     ErrorSeverity::Critical,
     {"ATTR_NAME_CONTROLLER_STATE", "ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM"}},
    {{"ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_DISABLED_LOW_BATTERIES"},
     "Caching: The cache is disabled because the batteries are low.",
     ErrorSeverity::Warning,
     {"ATTR_NAME_CONTROLLER_STATE", "ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM"}},
    {{"ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_DISABLED_LOW_BATTERIES_ON_REDUNDANT_CONTROLLER"},
     "Caching: The cache is disabled because the batteries are low on the redundant controller.",
     ErrorSeverity::Warning,
     {"ATTR_NAME_CONTROLLER_STATE", "ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM"}},
    {{"ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_DISABLED_LOW_RESOURCES"},
     "This controller does not currently have sufficient resources to perform caching operations. Caching operations "
     "are temporarily suspended.",
     ErrorSeverity::Warning,
     {"ATTR_NAME_CONTROLLER_STATE", "ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM"}},
    {{"ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_DISABLED_READ_ERROR"},
     "The cache for this controller is disabled. There was an error reading data from the cache. Caching operations "
     "such as Expansion, Extension, and Migration are disabled.",
     ErrorSeverity::Warning,
     {"ATTR_NAME_CONTROLLER_STATE", "ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM"}},
    {{"ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_DISABLED_REQUIRES_REBOOT"},
     "The cache for this controller is temporarily disabled. The controller requires a reboot to enable the cache. "
     "Until the reboot happens, caching operations such as Expansion, Extension, and Migration are disabled.",
     ErrorSeverity::Warning,
     {"ATTR_NAME_CONTROLLER_STATE", "ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM"}},
    {{"ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_DISABLED_RUN_KDX"},
     "The cache is disabled for an unknown reason.",
     ErrorSeverity::Warning,
     {"ATTR_NAME_CONTROLLER_STATE", "ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM"}},
    {{"ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_DISABLED_SNAPSHOT_IN_PROGRESS"},
     "Caching: The cache for this controller is temporarily disabled since a snapshot is in progress. The controller "
     "requires a reboot to enable the cache. Until the reboot occurs, caching operations such as Expansion, Extension, "
     "and Migration are disabled.",
     ErrorSeverity::Warning,
     {"ATTR_NAME_CONTROLLER_STATE", "ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM"}},
    {{"ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_DISABLED_WRITE_ERROR"},
     "The cache for this controller is disabled. There was an error writing to the cache. Caching operations such as "
     "Expansion, Extension, and Migration are disabled.",
     ErrorSeverity::Warning,
     {"ATTR_NAME_CONTROLLER_STATE", "ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM"}},
    {{"ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_DISABLED_WRONG_BOARD"},
     "The cache on this controller contains data that does not correspond to this controller. Use of caching on this "
     "controller will result in data loss. To preserve this information, remove the cache module from this controller "
     "and reinstall it on the correct controller. To continue with data loss, perform one of the following: - For PCI "
     "and EISA controllers, reboot the system and follow the controller initialization instructions. - For RAID Array "
     "controllers, verify the caching settings and save the configuration. At least one logical drive must exist on "
     "the controller.",
     ErrorSeverity::Warning,
     {"ATTR_NAME_CONTROLLER_STATE", "ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM"}},
    {{"ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_DISABLED_VEDADIREVO_CAPACITOR_CHARGE_IS_LOW"},
     "The cache is disabled because the charge on the battery/capacitor is too low.",
     ErrorSeverity::Warning,
     {"ATTR_NAME_CONTROLLER_STATE", "ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM"}},
    {{"ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_DISABLED_VEDADIREVO_CAPACITOR_NOT_ATTACHED"},
     "The cache is disabled because there are no batteries/capacitors attached to the cache module.",
     ErrorSeverity::Warning,
     {"ATTR_NAME_CONTROLLER_STATE", "ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM"}},
    {{"ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_DISABLED_VEDADIREVO_BACKUP_OPERATION_FAILED"},
     "The cache is disabled because the backup operation to flash memory failed.",
     ErrorSeverity::Warning,
     {"ATTR_NAME_CONTROLLER_STATE", "ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM"}},
    {{"ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_DISABLED_VEDADIREVO_RESTORE_OPERATION_FAILED"},
     "The cache is disabled because the restore operation from flash memory failed.",
     ErrorSeverity::Warning,
     {"ATTR_NAME_CONTROLLER_STATE", "ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM"}},
    {{"ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_DISABLED_VEDADIREVO_HARDWARE_FAILURE"},
     "The cache is disabled because a flash memory or capacitor hardware failure has been detected.",
     ErrorSeverity::Warning,
     {"ATTR_NAME_CONTROLLER_STATE", "ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM"}},
    {{"ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_DISABLED_VEDADIREVO_CAPACITOR_CHARGE_FAILED"},
     "The cache is disabled because the battery/capacitor has failed to charge to an acceptable level.",
     ErrorSeverity::Warning,
     {"ATTR_NAME_CONTROLLER_STATE", "ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM"}},
    {{"ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_DISABLED_INCOMPATIBLE_CACHE_MODULE"},
     "The cache is disabled because an incompatible cache module is being used.",
     ErrorSeverity::Warning,
     {"ATTR_NAME_CONTROLLER_STATE", "ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM"}},
    {{"ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_DISABLED_CHARGER_FAILED"},
     "The cache is disabled because the charger circuit on the flash-backed write cache module has failed.",
     ErrorSeverity::Warning,
     {"ATTR_NAME_CONTROLLER_STATE", "ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM"}},
    {{"ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_ERROR_POSSIBLE_DATA_LOSS_FROM_LOW_BATT"},
     "The cache detected a possible data loss from low batteries.",
     ErrorSeverity::Warning,
     {"ATTR_NAME_CONTROLLER_STATE", "ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM"}},
    {{"ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_ERROR_DETECTED_RUN_KDX"},
     "An unknown cache error was detected.",
     ErrorSeverity::Warning,
     {"ATTR_NAME_CONTROLLER_STATE", "ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM"}},
    {{"ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_VALID_DATA_FOUND_IN_CACHE"},
     "This controller had valid data stored in its battery backed write cache the last time it was reset or was "
     "powered up.  This indicates that the system may not have been shut down gracefully.  The array controller has "
     "automatically written, or has attempted to write, this data to the drives.  This message will continue to be "
     "displayed until the next reset or power-cycle of the array controller.",
     ErrorSeverity::Warning,
     {"ATTR_NAME_CONTROLLER_STATE", "ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM"}},
    {{"ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_DISABLED_MODULE_NOT_SUPPORTED_BY_FIRMWARE"},
     "This controller's firmware is not backward compatible with the cache module revision.",
     ErrorSeverity::Warning,
     {"ATTR_NAME_CONTROLLER_STATE", "ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM"}},
    {{"ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_DISABLED_EXCESSIVE_ECC_ERRORS"},
     "The cache has been disabled due to a large number of ECC errors detected.",
     ErrorSeverity::Warning,
     {"ATTR_NAME_CONTROLLER_STATE", "ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM"}},
    {{"ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_DISABLED_EXCESSIVE_ECC_ERRORS_AT_POST"},
     "The cache has been disabled due to a large number of ECC errors detected while testing the cache during POST.",
     ErrorSeverity::Warning,
     {"ATTR_NAME_CONTROLLER_STATE", "ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM"}},
    {{"ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_DISABLED_ACCEL_BOARD_NOT_ATTACHED"},
     "The cache is disabled because the cache module is not attached.",
     ErrorSeverity::Warning,
     {"ATTR_NAME_CONTROLLER_STATE", "ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM"}},
    {{"ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_DISABLED_UNSUPPORTED_BATTERIES"},
     "The cache is disabled because one or more attached batteries are not supported by the currently running "
     "firmware.",
     ErrorSeverity::Warning,
     {"ATTR_NAME_CONTROLLER_STATE", "ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM"}},
    {{"ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_DISABLED_NOT_ENOUGH_BATTERIES"},
     "The cache is disabled because there are not enough batteries attached to the controller to ensure write-cache "
     "will be held without power for the required time period.",
     ErrorSeverity::Warning,
     {"ATTR_NAME_CONTROLLER_STATE", "ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM"}},
    {{"ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_DEGRADED_MODULE_RUNNING_AT_FAILSAFE_SPEED"},
     "The cache module is degraded and operating at failsafe speed.",
     ErrorSeverity::Warning,
     {"ATTR_NAME_CONTROLLER_STATE", "ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM"}},
    {{"ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_DISABLED_CABLE_ERROR"},
     "The cache module is disabled due to a cable error from the Orrin Storage Battery.",
     ErrorSeverity::Warning,
     {"ATTR_NAME_CONTROLLER_STATE", "ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM"}},
};

// The controller state alone picks the message here, and all rows are Critical. CACHE_PROBLEM has
// no row on purpose: a row for it would give such a controller a second message beside the one
// from the cache state rows. As the state is either CACHE_PROBLEM or something else, the two
// tables never match the same reading. It also means that a CACHE_PROBLEM whose cache state has no
// row above gets nothing from either table, so a new cache state value needs its row there, not
// here. A controller state that is not listed is passed over in the same way.
const ErrorRule controllerStateRows[] = {
    {{"ATTR_NAME_CONTROLLER_STATE", "ATTR_VALUE_CONTROLLER_STATE_UNSUPPORTED_ZMR_MODE"},
     "The controller is disabled because the cache module is not attached. Please re-attach the cache module to "
     "re-enable the controller.",
     ErrorSeverity::Critical},
    {{"ATTR_NAME_CONTROLLER_STATE", "ATTR_VALUE_CONTROLLER_STATE_NEED_UPDATED_STORAGEMOD_VERSION"},
     "Controller State: A logical drive was configured with a newer version of the Array Configuration tools than is "
     "currently running. Please obtain a newer version of the Array Configuration tools to configure or diagnose this "
     "controller.",
     ErrorSeverity::Critical},
    {{"ATTR_NAME_CONTROLLER_STATE", "ATTR_VALUE_CONTROLLER_STATE_CONTROLLER_COMMUNICATION_ERROR"},
     "The controller did not respond correctly to configuration commands. A hardware failure may have occurred.",
     ErrorSeverity::Critical},
    {{"ATTR_NAME_CONTROLLER_STATE", "ATTR_VALUE_CONTROLLER_STATE_HBA_HAS_NO_ACCESS_ID"},
     "Controller State: The HBA does not have an access ID. External SCSI array controllers that support SSP require "
     "HBAs to have an access ID.",
     ErrorSeverity::Critical},
    {{"ATTR_NAME_CONTROLLER_STATE", "ATTR_VALUE_CONTROLLER_STATE_OSTRAND_204_FIRMWARE_NEEDS_UPGRADE"},
     "The controller cannot be configured. FIRMWARE UPGRADE REQUIRED: The firmware running on this controller has a "
     "known potential for data loss that can occur while executing a surface analysis scan. This controller cannot be "
     "configured until the firmware is upgraded to version 2.08 or later.",
     ErrorSeverity::Critical},
    {{"ATTR_NAME_CONTROLLER_STATE", "ATTR_VALUE_CONTROLLER_STATE_INCOMPATIBLE_CACHE_MODULE_ATTACHED"},
     "Incompatible Cache Module attached to this controller. Access to all storage connected to this controller has "
     "been disabled. Replace the Cache Module to re-enable all storage.",
     ErrorSeverity::Critical},
    {{"ATTR_NAME_CONTROLLER_STATE", "ATTR_VALUE_CONTROLLER_STATE_UNSUPPORTED_CONTROLLER_MODE"},
     "The controller cannot be configured. The controller is operating in an unsupported mode.",
     ErrorSeverity::Critical},
};

// The cache status is a different attribute from the cache state, and its group has no status
// condition, so a general line can join a specific one: cache state DISABLED_LOW_BATTERIES,
// reported as a cache problem, matches its row above, and cache status TEMPORARILY_DISABLED
// matches the last row here as well. In the first row the empty braces only hold the place of the
// second test. The values are given by position and the guard comes after that test, so without
// the braces the guard would stand where the test belongs. The other two rows need no guard and go
// by the value alone.
const ErrorRule controllerCacheStatusRows[] = {
    {{"ATTR_NAME_CACHE_STATUS", "ATTR_VALUE_CACHE_STATUS_NOT_CONFIGURED"},
     "The cache for this controller is not enabled for any eligible logical drive.",
     ErrorSeverity::Warning,
     {},
     ErrorGuard::CacheNotEligible},
    {{"ATTR_NAME_CACHE_STATUS", "ATTR_VALUE_CACHE_STATUS_PERMANENTLY_DISABLED"},
     "The cache is permanently disabled.",
     ErrorSeverity::Critical},
    {{"ATTR_NAME_CACHE_STATUS", "ATTR_VALUE_CACHE_STATUS_TEMPORARILY_DISABLED"},
     "The cache is temporarily disabled.",
     ErrorSeverity::Warning},
};

// Three independent flags, each an attribute of its own, so one controller can match several rows:
// with the temperature flag and the changed-drive flag both TRUE, the first and the third row
// apply together. That is why the group entry carries false, while groups whose rows are
// alternatives of one attribute carry true. The reboot advice has its own table for the same
// reason, since its rows exclude one another and would not fit among independent flags. Only the
// temperature row is a Warning, because it tells of reduced performance; the other two merely note
// a change and are Info.
const ErrorRule controllerPowerModeRows[] = {
    {{"ATTR_NAME_POWER_MODE_WARNING_TEMPERATURE", "ATTR_VALUE_POWER_MODE_WARNING_TEMPERATURE_TRUE"},
     "The controller has crossed a critical temperature threshold and performance has been reduced to prevent damaging "
     "components.",
     ErrorSeverity::Warning},
    {{"ATTR_NAME_POWER_MODE_WARNING_CHANGED_MODE", "ATTR_VALUE_POWER_MODE_WARNING_CHANGED_MODE_TRUE"},
     "A new power mode was configured.",
     ErrorSeverity::Info},
    {{"ATTR_NAME_POWER_MODE_WARNING_CHANGED_DRIVE", "ATTR_VALUE_POWER_MODE_WARNING_CHANGED_DRIVE_TRUE"},
     "Drive configuration has changed while using configuration based power settings.",
     ErrorSeverity::Info},
};

// One attribute answers both whether a reboot is wanted and why, so at most one row matches and
// the group entry carries true. NO_REASON gives the bare statement, while the other two values say
// what the reboot would gain. The result is independent of the power mode rows: a changed mode
// together with REQUIRED_PERFORMANCE matches one row in each table, and the reader learns both
// that the mode is new and that a reboot will help. A value without a row, such as one that asks
// for no reboot, adds nothing to the report.
const ErrorRule controllerPowerModeRebootRows[] = {
    {{"ATTR_NAME_POWER_MODE_WARNING_REBOOT", "ATTR_VALUE_POWER_MODE_WARNING_REBOOT_REQUIRED_NO_REASON"},
     "The controller's configured power mode requires a reboot.",
     ErrorSeverity::Info},
    {{"ATTR_NAME_POWER_MODE_WARNING_REBOOT", "ATTR_VALUE_POWER_MODE_WARNING_REBOOT_REQUIRED_POWER_SAVINGS"},
     "A reboot will enable additional power savings.",
     ErrorSeverity::Info},
    {{"ATTR_NAME_POWER_MODE_WARNING_REBOOT", "ATTR_VALUE_POWER_MODE_WARNING_REBOOT_REQUIRED_PERFORMANCE"},
     "A reboot will enhance the controller's performance.",
     ErrorSeverity::Info},
};

// A mode change is pending when the mode the controller runs in disagrees with the HBA setting, so
// both tests of a row are needed. Mode HBA with HBA_MODE_ENABLED_FALSE matches the first row and
// announces RAID Mode; mode ORRINARRAY with HBA_MODE_ENABLED_TRUE matches the second and announces
// HBA Mode. When the two agree, as with mode HBA and the setting TRUE, the first row fails on its
// second test and the second row on its first, and nothing is said. Dropping a second test would
// announce a reboot change for every controller in that mode.
const ErrorRule controllerPendingModeRows[] = {
    {{"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA"},
     "The controller is in HBA Mode. Rebooting will enable RAID Mode.",
     ErrorSeverity::Warning,
     {"ATTR_NAME_HBA_MODE_ENABLED", "ATTR_VALUE_HBA_MODE_ENABLED_FALSE"}},
    {{"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_ORRINARRAY"},
     "The controller is in RAID Mode. Rebooting will enable HBA Mode.",
     ErrorSeverity::Warning,
     {"ATTR_NAME_HBA_MODE_ENABLED", "ATTR_VALUE_HBA_MODE_ENABLED_TRUE"}},
};

// A lone flag with no second test and no condition on its group, so a controller whose status is
// OK still gets the warning when its flash memory is detached. It is kept apart from the cache
// state rows because those need the controller state CACHE_PROBLEM, and limited cache functions
// should be told without it. A row has one text, so the finding, its consequence and the action
// are all written into that one message. The group entry carries false like the other flag groups,
// which suits a further flag added here as an attribute of its own.
const ErrorRule controllerFlashMemoryRows[] = {
    {{"ATTR_NAME_FLASH_MEMORY_DETACHED", "ATTR_VALUE_FLASH_MEMORY_DETACHED_TRUE"},
     "Cache Module flash memory is not installed. Unsupported Configuration: Cache Module functionality is limited. "
     "Action: Install the flash memory to remove these limitations.",
     ErrorSeverity::Warning},
};

// Alternatives of one checksum result, so at most one row matches. NO_BOARD_ID concerns the
// read-only table, while the other two concern the bootstrap image and differ in whether a backup
// could replace it. USING_BACKUP is reported although the image was restored, because a restart is
// still needed; FAILED means that no restore worked and is Critical. The group has no status
// condition, so a restored image is told even for a controller whose status is OK. A value without
// a row here, such as one for a passed check, gives no message.
const ErrorRule controllerNvramRows[] = {
    {{"ATTR_NAME_NVRAM_CHECKSUM_STATUS", "ATTR_VALUE_NVRAM_CHECKSUM_STATUS_NO_BOARD_ID"},
     "NVRAM Error: Board ID could not be read (Read-Only Table failed checksum test). Unrecoverable error.",
     ErrorSeverity::Warning},
    {{"ATTR_NAME_NVRAM_CHECKSUM_STATUS", "ATTR_VALUE_NVRAM_CHECKSUM_STATUS_USING_BACKUP"},
     "NVRAM Error: Bootstrap NVRAM image failed checksum test, but a backup image was found and successfully restored. "
     "A system restart is needed.",
     ErrorSeverity::Warning},
    {{"ATTR_NAME_NVRAM_CHECKSUM_STATUS", "ATTR_VALUE_NVRAM_CHECKSUM_STATUS_FAILED"},
     "NVRAM Error: Bootstrap NVRAM image failed checksum test and could not be restored. This error may or may not be "
     "recoverable. A firmware update might be able to correct the error.",
     ErrorSeverity::Critical},
};

// The last row turns its test round: with the guard AttributeNotValue it applies when the status
// is anything but OK, which makes it the catch-all for values that have no row. A known status
// such as MAX_PDRIVES_REACHED is not OK either, so it satisfies the last row as well as its own;
// the catch-all must therefore stay behind the specific rows, and new values go above it. The
// empty braces there hold the place of the unused second test. Every text warns that a
// configuration change can cost existing data, and a new row should keep that warning.
const ErrorRule controllerDisabledConfigRows[] = {
    {{"ATTR_NAME_CONTROLLER_DISABLED_CONFIG_STATUS",
      "ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_HAS_UNSUPPORTED_CONFIG"},
     "The array controller has an unsupported configuration. You may reconfigure the controller, but the existing "
     "configuration and data will be overwritten and potentially lost.",
     ErrorSeverity::Warning},
    {{"ATTR_NAME_CONTROLLER_DISABLED_CONFIG_STATUS",
      "ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_MAX_VOLUMES_REACHED"},
     "The array controller contains more logical drives than are supported in the current configuration. Any "
     "configuration command (e.g. logical drive creation, array expansion, etc.) or modification to the controller "
     "will result in the loss of all existing data on the disabled volume(s).",
     ErrorSeverity::Warning},
    {{"ATTR_NAME_CONTROLLER_DISABLED_CONFIG_STATUS",
      "ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_MAX_PDRIVES_REACHED"},
     "The array controller has a configuration that requires more physical drives than are currently supported. You "
     "may reconfigure the controller, but the existing configuration and data will be overwritten and potentially "
     "lost.",
     ErrorSeverity::Warning},
    {{"ATTR_NAME_CONTROLLER_DISABLED_CONFIG_STATUS",
      "ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_NOT_BACKWARDS_COMPATIBLE"},
     "The array controller contains a volume that was created with a different version of controller firmware and is "
     "not backward-compatible with the current version of firmware. You may reconfigure the controller, but the "
     "existing configuration and data will be overwritten and potentially lost.",
     ErrorSeverity::Warning},
    {{"ATTR_NAME_CONTROLLER_DISABLED_CONFIG_STATUS",
      "ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_HAS_UNSUPPORTED_PARITY_RAID"},
     "The array controller contains one or more logical drives with a RAID level that is not supported in the current "
     "configuration. Any configuration command (e.g. logical drive creation, array expansion, etc.) or modification to "
     "the controller will result in the loss of all existing data on the disabled volume(s).",
     ErrorSeverity::Warning},
    {{"ATTR_NAME_CONTROLLER_DISABLED_CONFIG_STATUS",
      "ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_EXPANDER_FOUND_ON_ZMR"},
     "The array controller is connected to a SAS expander which is not supported due to a missing cache module, out of "
     "date firmware, or unsupported configuration. Access to the storage may be disabled. If access to the storage is "
     "available, making any configuration change will lead to potential data loss on those logical drives.",
     ErrorSeverity::Warning},
    {{"ATTR_NAME_CONTROLLER_DISABLED_CONFIG_STATUS",
      "ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_HAS_EXCEEDED_ZMR_MAX_VOLUMES"},
     "The array controller is operating without a cache module and contains more logical drives than are supported in "
     "the current configuration. Any configuration command (e.g. logical drive creation, array expansion, etc.) or "
     "modification to the controller will result in the loss of all existing data on the disabled volume(s).",
     ErrorSeverity::Warning},
    {{"ATTR_NAME_CONTROLLER_DISABLED_CONFIG_STATUS",
      "ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_BAD_VOLUME_POS_ON_ZMR"},
     "The array controller is operating without a cache module and has a bad volume position. Any configuration "
     "command (e.g. logical drive creation, array expansion, etc.) or modification to the controller will result in "
     "the loss of all existing data on the disabled volume(s).",
     ErrorSeverity::Warning},
    {{"ATTR_NAME_CONTROLLER_DISABLED_CONFIG_STATUS",
      "ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_HAS_UNSUPPORTED_ZMR_RAID"},
     "The array controller is operating without a cache module and contains one or more logical drives with a RAID "
     "level that is not supported in the current configuration. Any configuration command (e.g. logical drive "
     "creation, array expansion, etc.) or modification to the controller will result in the loss of all existing data "
     "on the disabled volume(s).",
     ErrorSeverity::Warning},
    {{"ATTR_NAME_CONTROLLER_DISABLED_CONFIG_STATUS",
      "ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_BAD_DRIVE_INDEX_ON_ZMR"},
     "The array controller is operating without a cache module and has an invalid physical drive connection. Any "
     "configuration command (e.g. logical drive creation, array expansion, etc.) or modification to the controller "
     "will result in the loss of all existing data on the disabled volume(s).",
     ErrorSeverity::Warning},
    {{"ATTR_NAME_CONTROLLER_DISABLED_CONFIG_STATUS", "ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_OK"},
     "The array controller has an unknown disabled configuration status message. Any configuration command (e.g. "
     "logical drive creation, array expansion, etc.) or modification to the controller will result in the loss of all "
     "existing data on the disabled volume(s).",
     ErrorSeverity::Warning,
     {},
     ErrorGuard::AttributeNotValue},
};

// Separate findings about cache hardware, each from its own flag, so several can apply to one
// controller and the group entry carries false. The first row needs both tests: support alone
// would also match controllers that already have the write cache, and the missing cache alone
// would match those that cannot take one. Supported TRUE with installed FALSE matches; supported
// TRUE with installed TRUE does not. The second row asks about RAID 5 volumes that already exist
// without a cache module, whereas the first only suggests what a cache would make possible, so
// neither replaces the other.
const ErrorRule controllerCacheHardwareRows[] = {
    {{"ATTR_NAME_FELDSPAR_CACHE_SUPPORTED", "ATTR_VALUE_FELDSPAR_CACHE_SUPPORTED_TRUE"},
     "This controller supports optional write cache but none was detected. Adding write cache will improve performance "
     "and enable the creation of RAID 5 volumes.",
     ErrorSeverity::Warning,
     {"ATTR_NAME_FELDSPAR_CACHE_INSTALLED", "ATTR_VALUE_FELDSPAR_CACHE_INSTALLED_FALSE"}},
    {{"ATTR_NAME_CONTROLLER_HAS_R5_WITHOUT_CACHE", "ATTR_VALUE_CONTROLLER_HAS_R5_WITHOUT_CACHE_TRUE"},
     "RAID 5 Logical Volume detected without a cache module. Performance will be degraded.",
     ErrorSeverity::Warning},
    {{"ATTR_NAME_SPLITCACHE_READ_ALLOCATION_ERROR", "ATTR_VALUE_SPLITCACHE_READ_ALLOCATION_ERROR_TRUE"},
     "Array Controller read cache was configured for this controller, but the system was unable to allocate the "
     "requested system memory. The read cache memory is set to 0MB.",
     ErrorSeverity::Warning},
    {{"ATTR_NAME_SSD_CACHING_NOBATTERY_WARNING", "ATTR_VALUE_SSD_CACHING_NOBATTERY_WARNING_TRUE"},
     "Warning: Missing or failed battery/capacitor. A OrrinCache with write-back cache write policy has been detected "
     "with No Battery Write Cache enabled. To prevent data loss caused by a power outage, connect a battery/capacitor "
     "as soon as possible.",
     ErrorSeverity::Warning},
};

// Mostly independent findings, so the group entry carries false and a failed self test can be told
// beside a key mismatch. The first row reports disabled encryption only where a crypto officer
// password is set; a controller without one does not match, so encryption that is merely off is
// not reported by this row. Three rows read the same key status attribute, two Critical and one
// Warning, and differ by value, so one reading matches at most one of them. Their value names
// leave out the IKEK_CONTROLLER_KEY part of the attribute name and must be spelled as they stand.
const ErrorRule controllerEncryptionRows[] = {
    {{"ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET", "ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_TRUE"},
     "Encryption is disabled for the array controller.",
     ErrorSeverity::Warning,
     {"ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_FALSE"}},
    {{"ATTR_NAME_ENCRYPTION_SELFTEST_STATUS", "ATTR_VALUE_ENCRYPTION_SELFTEST_STATUS_FAILED"},
     "The array controller failed ASIC encryption self tests.",
     ErrorSeverity::Critical},
    {{"ATTR_NAME_ENCRYPTION_CSP_NVRAM_STATUS", "ATTR_VALUE_ENCRYPTION_CSP_NVRAM_STATUS_FAILED"},
     "The array controller failed to detect CSP NVRAM",
     ErrorSeverity::Critical},
    {{"ATTR_NAME_ENCRYPTION_RTC_SRAM_STATUS", "ATTR_VALUE_ENCRYPTION_RTC_SRAM_STATUS_FAILED"},
     "The array controller failed to detect RTC SRAM.",
     ErrorSeverity::Critical},
    {{"ATTR_NAME_ENCRYPTION_REASON_RTF", "ATTR_VALUE_ENCRYPTION_REASON_RTF_CORRUPT_CSP_NVRAM"},
     "The array controller has corrupted CSP NVRAM.",
     ErrorSeverity::Critical},
    {{"ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_BAD_BOOT_PASSWORD",
      "ATTR_VALUE_ENCRYPTION_LDRIVES_DISABLED_BAD_BOOT_PASSWORD_TRUE"},
     "Encrypted logical drives are disabled because the controller password did not match.",
     ErrorSeverity::Critical},
    {{"ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_IKEK_MISMATCH",
      "ATTR_VALUE_ENCRYPTION_LDRIVES_DISABLED_IKEK_MISMATCH_TRUE"},
     "Encrypted logical drives are disabled due to master key mismatch.",
     ErrorSeverity::Critical},
    {{"ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK_CONTROLLER_KEY", "ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_NOT_FOUND"},
     "The remote key manager indicated that the key manager was not found.",
     ErrorSeverity::Critical},
    {{"ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK_CONTROLLER_KEY",
      "ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_CONNECTION_ERROR"},
     "The key was not obtained from the remotes key manager because of a connection error.",
     ErrorSeverity::Critical},
    {{"ATTR_NAME_ENCRYPTION_HAS_SUSPENDED_BOOT_PASSWORD", "ATTR_VALUE_ENCRYPTION_HAS_SUSPENDED_BOOT_PASSWORD_TRUE"},
     "The controller password is suspended.",
     ErrorSeverity::Warning},
    {{"ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED", "ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_TRUE"},
     "The controller is locked because a valid password has not been entered.",
     ErrorSeverity::Warning},
    {{"ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK_CONTROLLER_KEY",
      "ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_NEEDED_BUT_NOT_REQUESTED"},
     "The key is needed but has not been requested from the remote key manager.",
     ErrorSeverity::Warning},
};

// The state rows speak only for a controller whose status is not OK; a
// cache problem is told by the cache state alone.
const ErrorRuleGroup controllerGroups[] = {
    {"cache state", true, controllerCacheStateRows, kStatusNotOk},
    {"controller state", true, controllerStateRows, kStatusNotOk},
    {"cache status", true, controllerCacheStatusRows},
    {"power mode", false, controllerPowerModeRows},
    {"power mode reboot", true, controllerPowerModeRebootRows},
    {"pending mode change", true, controllerPendingModeRows},
    {"flash memory", false, controllerFlashMemoryRows},
    {"NVRAM checksum", true, controllerNvramRows},
    {"disabled configuration", true, controllerDisabledConfigRows},
    {"cache hardware", false, controllerCacheHardwareRows},
    {"encryption", false, controllerEncryptionRows},
};

} // namespace

// Hands out the groups for an array controller, whose entries tie each table to a label, a flag
// and, for the first two, the shared status condition. The flag is true for the tables whose rows
// are alternatives of one attribute and false for those made of separate flags, so a row that
// tests a new attribute belongs in a table marked false or in one of its own. A new table has no
// effect until it has an entry in the group array, and it must be defined before that array, which
// refers to it by name.
ErrorRuleGroups ControllerErrorRules()
{
    // The group array and the row tables live at namespace scope and so last until the program
    // ends. Whatever the returned object refers to therefore stays valid for the caller, which
    // would not hold if the array were moved into this function as a plain local. The tables are
    // constant, so the answer is the same at each call and depends on no controller; the
    // attributes are compared later, by whoever applies the rules.
    return controllerGroups;
}

} // namespace VWDRPL_PRIVATE
