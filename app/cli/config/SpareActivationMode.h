#pragma once
// The controller's spare activation mode as the command line offers it.
#include "app/cli/show/CLIPrinter.h"
#include "devicemodel/core/Device.h"

#include <string>

namespace VWDCML_PRIVATE {

// Prints the modes the controller offers, or why it offers none; changes
// nothing. A typed word other than "?" is refused with the modes under it.
void ShowSpareActivationModeOptions(const CLIPrinter& printer, const Core::DevicePtr& controller,
                                    const std::string& typed = "?");

} // namespace VWDCML_PRIVATE
