/*
 * Serves a fixed table that pairs device type names with their places in the list of available
 * types.
 */
#include "app/webui/DeviceTypeNames.h"

namespace VWDOPL {

namespace {

// Row order is not list order: "TypeConfiguredDrive" (8) stands before "TypeUnassignedDrive" (6).
// The non-zero places run from 1 to 12 without repeats.
constexpr DeviceTypeName kNames[] = {
    {"TypeOrrinArrayController", 1}, {"TypeHostBusAdapter", 2},
    {"TypeStorageEnclosure", 0},     {"TypeTapeDrive", 0},
    {"TypeLogicalArray", 3},         {"TypeLogicalDrive", 4},
    {"TypeSolidStateDevice", 5},     {"TypeConfiguredDrive", 8},
    {"TypeUnassignedDrive", 6},      {"TypeAssignedDrive", 7},
    {"TypePhysicalDrive", 0},        {"TypeLogicalDrivePartition", 0},
    {"TypePhysicalDevices", 0},      {"TypeCacheManager", 9},
    {"TypeControllerCache", 0},      {"TypeCache", 0},
    {"TypeOrrinCache", 11},          {"TypeOrrinCacheArray", 10},
    {"TypeEncryptionManager", 12},   {"TypePort", 0},
};

} // namespace

std::span<const DeviceTypeName> DeviceTypeNames()
{
    return kNames;
}

} // namespace VWDOPL
