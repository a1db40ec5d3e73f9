#pragma once
// The controller's spare activation mode as the command line offers it.
#include "app/cli/show/CLIPrinter.h"
#include "devicemodel/core/Device.h"

namespace VWDCML_PRIVATE {

// Prints the modes the controller offers, or why it offers none; changes
// nothing.
void ShowSpareActivationModeOptions(const CLIPrinter& printer, const Core::DevicePtr& controller);

} // namespace VWDCML_PRIVATE
