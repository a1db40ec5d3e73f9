#pragma once
// The help command: "help" alone prints the syntax overview, "help <topic>"
// the rows of one topic with its intro, and "help <words>" every row whose
// keywords hold all the words.
#include "app/cli/show/CLIPrinter.h"
#include "common/Map.h"
#include "devicemodel/core/Device.h"

#include <functional>
#include <string>

namespace VWDCML_PRIVATE {

// The fixed overview of the command language, line by line.
void PrintCliSyntax(const CLIPrinter& printer);

// The ten topic words and the keyword text that selects each topic's rows.
Common::map<std::string, std::string> BuildHelpTopics();

// Whether the controller of the implicit target's first device (the device
// itself when it is a controller, else its nearest named controller above)
// supports HBA mixed mode; false without a device.
bool SupportsHbaMixedMode(Core::DevicePtr firstTargetDevice);

// Answers the help line ("help" or its alias first, then the words). The
// implicit target is resolved only for a keyword search, through
// `firstImplicitTargetDevice`, which gives an empty pointer when there is
// no implicit target or it resolves to nothing; it must print nothing.
// A search that finds no row is reported through PrintError.
void RunHelpCommand(const std::string& helpLine, const CLIPrinter& printer,
                    const std::function<Core::DevicePtr()>& firstImplicitTargetDevice);

} // namespace VWDCML_PRIVATE
