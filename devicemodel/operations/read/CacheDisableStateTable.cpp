// Why a controller reports its cache disabled, as the cache state it shows.
// Codes without a row (9, 11, 14 to 16, 19, above 33) ask for a diagnostic run.
#include "devicemodel/operations/read/ControllerCacheAttributes.h"

namespace Operations {

namespace {

#define STATE(x) "ATTR_VALUE_CACHE_STATE_DISABLED_" #x

constexpr CacheDisableState kCacheDisableStates[] = {
    {0, STATE(WRONG_BOARD), true},
    {1, STATE(LOW_BATTERIES), false},
    {2, STATE(REQUIRES_REBOOT), false},
    {3, STATE(LOW_RESOURCES), false},
    {4, STATE(ACCEL_BOARD_NOT_ATTACHED), false},
    {5, STATE(EXPAND_IN_PROGRESS), false},
    {6, STATE(SNAPSHOT_IN_PROGRESS), false},
    {7, STATE(LOW_BATTERIES_ON_REDUNDANT_CONTROLLER), false},
    {8, STATE(CACHE_SIZE_MISMATCH), false},
    {10, STATE(VPX_ENABLER_MISSING), false},
    {12, STATE(VEDADIREVO_CAPACITOR_CHARGE_IS_LOW), false},
    {13, STATE(VEDADIREVO_FLASH_MEMORY_ERASING), false},
    {17, STATE(READ_ERROR), true},
    {18, STATE(WRITE_ERROR), true},
    {20, STATE(EXCESSIVE_ECC_ERRORS), false},
    {21, STATE(EXCESSIVE_ECC_ERRORS_AT_POST), false},
    {22, STATE(BATTERY_WAS_HOT_REMOVED), false},
    {23, STATE(NOT_ENOUGH_BATTERIES), false},
    {24, STATE(MODULE_NOT_SUPPORTED_BY_FIRMWARE), false},
    {25, STATE(UNSUPPORTED_BATTERIES), false},
    {26, STATE(VEDADIREVO_CAPACITOR_NOT_ATTACHED), false},
    {27, STATE(VEDADIREVO_BACKUP_OPERATION_FAILED), false},
    {28, STATE(VEDADIREVO_RESTORE_OPERATION_FAILED), false},
    {29, STATE(VEDADIREVO_HARDWARE_FAILURE), false},
    {30, STATE(VEDADIREVO_CAPACITOR_CHARGE_FAILED), false},
    {31, STATE(INCOMPATIBLE_CACHE_MODULE), false},
    {32, STATE(CHARGER_FAILED), false},
    {33, STATE(CABLE_ERROR), false},
};

#undef STATE

} // namespace

std::span<const CacheDisableState> CacheDisableStates()
{
    return kCacheDisableStates;
}

} // namespace Operations
