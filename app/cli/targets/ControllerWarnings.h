#pragma once
// Why configuration of a controller is disabled, and which of its drives
// belong to a logical drive the current configuration cannot support.
#include "app/cli/show/CLIPrinter.h"
#include "devicemodel/core/Device.h"

namespace VWDCML_PRIVATE {

// The question configuration commands ask when the warnings apply.
inline constexpr char kExistingDataQuestion[] =
    "Any previously existing data on the logical drive may not be valid or recoverable. Continue? (y/n) ";

// Prints the unsupported drives and, with `printReason`, the reason;
// answers whether the controller has either.
bool PrintControllerConfigurationWarnings(const CLIPrinter& printer, const Core::DevicePtr& controller,
                                          bool printReason);

} // namespace VWDCML_PRIVATE
