#pragma once
// Performs the controller-wide setting operations again after a change of
// the configuration (a controller's last logical drive or array deleted, the
// configuration cleared, a logical drive created): controller parameters,
// advanced parameters, spare mode and array accelerator, each run by name
// when the controller offers it.
#include "common/SharedPtr.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/core/OperationReturn.h"

namespace Operations {

// Which values the settings get.
enum class ReappliedSettings {
    // Each operation's own defaults: for a controller that has just become
    // configured or unconfigured.
    Defaults,
    // The values the controller reports now: for a controller that stays
    // configured, whose settings the user chose.
    CurrentValues,
};

// The result becomes that of the controller parameters, then of the
// advanced parameters; a failure there ends the routine (the caller then
// changes nothing). With `predictiveSpareStep` on a controller in
// predictive spare rebuild mode, the RAID 0 volumes' spare maps are cleared
// and the controller reenumerated before the spare mode runs. The spare mode
// and the accelerator do not change the result.
void ReapplyControllerSettings(Core::OperationReturn& result, const Common::shared_ptr<Core::Device>& controller,
                               bool predictiveSpareStep, ReappliedSettings values = ReappliedSettings::Defaults);

// The arguments that select, for every parameter of the operation's tree on
// the device that has no argument yet, the value marked current (and below
// it, its own parameters' current values). A parameter without a current
// value, or whose current value is empty, gets no argument.
void AddCurrentValueArguments(Core::DeviceOperation& operation, const Common::shared_ptr<Core::Device>& device);

} // namespace Operations
