#include "devicemodel/structures/dumpers/ControllerStatusTables.h"

namespace MaintenanceFlagTable {

constexpr const char* kMaintenanceFlags = "ATTR_NAME_MAINTENANCE_FLAGS";

constexpr FlagBitRow kRows[] = {
    {0, kMaintenanceFlags, "ATTR_VALUE_MAINTENANCE_FLAGS_BLINKING", nullptr, nullptr, nullptr},
    {1, kMaintenanceFlags, "ATTR_VALUE_MAINTENANCE_FLAGS_POWER_SUPPLY_LOAD_TEST_A_RUNNING", nullptr, nullptr, nullptr},
    {2, kMaintenanceFlags, "ATTR_VALUE_MAINTENANCE_FLAGS_POWER_SUPPLY_LOAD_TEST_B_RUNNING", nullptr, nullptr, nullptr},
};

} // namespace MaintenanceFlagTable

std::span<const FlagBitRow> MaintenanceFlagRows()
{
    return MaintenanceFlagTable::kRows;
}
