#pragma once
// The display texts every printer of the command line uses: string lookups,
// one attribute value as the user reads it, and a controller's display name
// (model, slot, blade bay, cabinet position and mode).
#include "common/SharedPtr.h"

#include <string>

namespace Core {
class Device;
}

namespace VWDCML_PRIVATE {

class CLIStringMapper;

// The global mapper's text of the identifier (the identifier when unknown).
std::string LookupCLIString(const std::string& identifier);

// The value of attribute `name` as printed: one-based numbers, sizes,
// minutes and percentages for the attributes that hold them, otherwise the
// table's text of the value (a value that is no identifier comes back
// unchanged). `deviceType` is the device's "ATTR_NAME_TYPE" value.
std::string GetAttributeValueText(const std::string& name, const std::string& value, const std::string& deviceType);
std::string FormatAttributeValueText(const std::string& name, const std::string& value, const std::string& deviceType,
                                     const CLIStringMapper& mapper);

// The display name of the controller of any device of the tree ("Unknown
// Controller" when none is above it).
std::string GetCLIControllerName(const Common::shared_ptr<Core::Device>& device);
std::string FormatCLIControllerName(const Common::shared_ptr<Core::Device>& device, const CLIStringMapper& mapper);
// A controller that locked up goes by its model, or by its kind ("Failed
// Controller") before it said what it is, and its slot: "Failed Controller
// in Slot 1". Empty without either, when nothing could tell it apart.
std::string GetFailedControllerName(const Core::Device& device);

// The nearest device, the given one included, that carries a controller
// name; the topmost device when none does.
Common::shared_ptr<Core::Device> FindControllerAncestor(const Common::shared_ptr<Core::Device>& device);

} // namespace VWDCML_PRIVATE
