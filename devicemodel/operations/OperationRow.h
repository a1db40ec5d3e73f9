#pragma once
// What the catalogue fixes for one operation class: the name text it answers,
// its kind, the reenumeration flags it is built with and the class name of
// its availability filter.
#include "devicemodel/core/DeviceOperation.h"

namespace Operations {

struct OperationRow {
    const char* name;
    int kind;
    int flags;
    // Empty for the default Core::NullFilter.
    const char* filter;
};

// Short forms for the catalogue tables.
inline constexpr int kKindRead = Core::DeviceOperation::KindRead;
inline constexpr int kKindWrite = Core::DeviceOperation::KindWrite;
inline constexpr int kKindDiscover = Core::DeviceOperation::KindDiscover;
inline constexpr int kKindAssociation = Core::DeviceOperation::KindAssociation;
// Runs in the reenumeration pass of its kind.
inline constexpr int kFlagsAutomatic = Core::DeviceOperation::FlagsAutomatic;
// Also runs again after the device's children.
inline constexpr int kFlagsAutomaticAndBottomUp = Core::DeviceOperation::FlagsAutomaticAndBottomUp;
// No pass runs it; only a caller does.
inline constexpr int kFlagsOnDemand = 0;

} // namespace Operations
