#include "app/webui/ControllerModeSwitches.h"

#include <iterator>

namespace VWDOPL_PRIVATE {

namespace {

constexpr const char* kHbaMode = "ATTR_VALUE_CONTROLLER_MODE_HBA";
constexpr const char* kArrayMode = "ATTR_VALUE_CONTROLLER_MODE_ORRINARRAY";
constexpr const char* kMixedMode = "ATTR_VALUE_CONTROLLER_MODE_MIXED";
constexpr const char* kUnknownMode = "ATTR_VALUE_CONTROLLER_MODE_UNKNOWN";

enum class Condition {
    HbaEnabled,
    HbaNotEnabled,
    HbaOffMixedOn,
    HbaOnMixedOn
};

struct ModeRow {
    const char* mode;
    Condition condition;
    bool adapter;
    const char* first;
    const char* second; // null for one entry
};

// A known mode whose state matches no row offers no switch.
constexpr ModeRow kModeRows[] = {
    {kHbaMode, Condition::HbaEnabled, false, "OPERATION_WRITE_ENABLE_ORRINARRAY", nullptr},
    {kHbaMode, Condition::HbaEnabled, true, "OPERATION_WRITE_ENABLE_RAID", nullptr},
    {kHbaMode, Condition::HbaNotEnabled, false, "OPERATION_WRITE_ENABLE_ORRINARRAY_CANCEL", nullptr},
    {kHbaMode, Condition::HbaNotEnabled, true, "OPERATION_WRITE_ENABLE_RAID_CANCEL", nullptr},
    {kArrayMode, Condition::HbaNotEnabled, false, "OPERATION_WRITE_ENABLE_HBA", nullptr},
    {kArrayMode, Condition::HbaNotEnabled, true, "OPERATION_WRITE_ENABLE_HBA_RAID", nullptr},
    {kArrayMode, Condition::HbaEnabled, false, "OPERATION_WRITE_ENABLE_HBA_CANCEL", nullptr},
    {kArrayMode, Condition::HbaEnabled, true, "OPERATION_WRITE_ENABLE_HBA_RAID_CANCEL", nullptr},
    {kMixedMode, Condition::HbaOffMixedOn, false, "OPERATION_WRITE_ENABLE_ORRINARRAY", "OPERATION_WRITE_ENABLE_HBA"},
    {kMixedMode, Condition::HbaOffMixedOn, true, "OPERATION_WRITE_ENABLE_RAID", "OPERATION_WRITE_ENABLE_HBA_RAID"},
    {kUnknownMode, Condition::HbaOnMixedOn, false, "OPERATION_WRITE_ENABLE_ORRINARRAY", "OPERATION_WRITE_ENABLE_HBA"},
    {kUnknownMode, Condition::HbaOnMixedOn, true, "OPERATION_WRITE_ENABLE_RAID", "OPERATION_WRITE_ENABLE_HBA_RAID"},
};

struct SwitchValueRow {
    const char* operation;
    const char* value;
};

// Switches into HBA mode (or cancelling a pending switch out of it) enable
// it; the others disable it.
constexpr SwitchValueRow kSwitchValues[] = {
    {"OPERATION_WRITE_ENABLE_ORRINARRAY_CANCEL", "ATTR_VALUE_HBA_MODE_ENABLE"},
    {"OPERATION_WRITE_ENABLE_HBA", "ATTR_VALUE_HBA_MODE_ENABLE"},
    {"OPERATION_WRITE_ENABLE_HBA_RAID", "ATTR_VALUE_HBA_MODE_ENABLE"},
    {"OPERATION_WRITE_ENABLE_RAID_CANCEL", "ATTR_VALUE_HBA_MODE_ENABLE"},
    {"OPERATION_WRITE_ENABLE_ORRINARRAY", "ATTR_VALUE_HBA_MODE_DISABLE"},
    {"OPERATION_WRITE_ENABLE_HBA_CANCEL", "ATTR_VALUE_HBA_MODE_DISABLE"},
    {"OPERATION_WRITE_ENABLE_HBA_RAID_CANCEL", "ATTR_VALUE_HBA_MODE_DISABLE"},
    {"OPERATION_WRITE_ENABLE_RAID", "ATTR_VALUE_HBA_MODE_DISABLE"},
};

bool Holds(Condition condition, const ControllerModeState& state)
{
    switch (condition) {
    case Condition::HbaEnabled:
        return state.hbaEnabled;
    case Condition::HbaNotEnabled:
        return !state.hbaEnabled;
    case Condition::HbaOffMixedOn:
        return !state.hbaEnabled && state.mixedEnabled;
    case Condition::HbaOnMixedOn:
        return state.hbaEnabled && state.mixedEnabled;
    }
    return false;
}

bool IsKnownMode(const std::string& mode)
{
    return mode == kHbaMode || mode == kArrayMode || mode == kMixedMode || mode == kUnknownMode;
}

} // namespace

std::vector<std::string> ControllerModeSwitches(const ControllerModeState& state)
{
    if (!IsKnownMode(state.mode))
        return {"OPERATION_WRITE_SET_HBA_MODE"};
    for (const ModeRow& row : kModeRows) {
        if (state.mode != row.mode || row.adapter != state.adapter || !Holds(row.condition, state))
            continue;
        std::vector<std::string> entries{row.first};
        if (row.second != nullptr)
            entries.emplace_back(row.second);
        return entries;
    }
    return {};
}

std::string ModeSwitchValue(const std::string& operation)
{
    for (const SwitchValueRow& row : kSwitchValues) {
        if (operation == row.operation)
            return row.value;
    }
    return std::string();
}

} // namespace VWDOPL_PRIVATE
