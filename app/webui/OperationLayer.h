#pragma once
// The front of the operation layer that the browser's RPC methods call: the
// device-type names, enumeration and selection, sort lists, allowed tasks,
// application variables, and the one-time registration and the shutdown.
// Nothing here reports in words: unknown names and ids give empty answers, a
// failed selection gives false. RegisterOPLOperations must run first.
#include "app/webui/SortRecords.h"

#include <string>
#include <utility>
#include <vector>

namespace VWDOPL {

// The twelve listed type names in their listed order.
std::vector<std::string> EnumerateAvailableDeviceTypes();
std::vector<std::string> EnumerateDevices(const std::string& typeName);
bool SelectDevice(const std::string& id);
bool SelectDevices(const std::vector<std::string>& ids);
// master: resets the device manager (the root becomes the master device).
void ClearDeviceSelection(bool master);
FilterInfo GetDeviceSortLists(const std::string& typeName);
// "OPLTaskConfiguration" for a controller configuration may run on, then
// always "OPLTaskDiagnostics".
std::vector<std::string> EnumerateAllowedDeviceTasks(const std::string& id);
std::vector<std::pair<std::string, std::string>> GetVariables();

// Only the first call has an effect. rescan: the browser interface (true) or
// the command line (false), which decides the bus rescans around top-level
// reenumerations.
void RegisterOPLOperations(const std::string& applicationName, bool consoleLog, bool offline, bool rescan);
// Switches off the LEDs lit until the application ends (or until another
// controller is selected); drops the device-model log's sinks when
// registration added the console one.
void ShutdownOPL();

// Makes Initialize and Uninitialize call the two above and the server's
// application requests reach the RPC methods; done when the layer is
// loaded, again by tests after they reset the hooks.
void InstallStartupHooks();

} // namespace VWDOPL

namespace VWDOPL_PRIVATE {

// The browser's type name of a device (or pseudo-device id); the device's
// raw ATTR_NAME_TYPE for kinds without one; empty for an unknown id.
std::string GetDeviceTypeName(const std::string& id);

} // namespace VWDOPL_PRIVATE
