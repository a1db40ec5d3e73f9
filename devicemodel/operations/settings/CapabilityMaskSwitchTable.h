#pragma once
// The fourteen process-wide feature switches that the capability-mask
// setting writes, in the order its parameter tree shows them. Each row names
// the switch, its two value texts and the accessors of the one flag that
// every reader of the switch reads.
#include <span>

namespace Operations {

struct CapabilityMaskSwitch {
    const char* name;
    const char* onValue;
    const char* offValue;
    bool (*isOn)();
    void (*set)(bool on);
};

std::span<const CapabilityMaskSwitch> CapabilityMaskSwitches();

// Tests: every switch of the table as at load.
void ResetAllCapabilityMaskSwitchesForTests();

} // namespace Operations
