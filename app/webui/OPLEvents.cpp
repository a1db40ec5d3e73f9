/*
 * Writes one line to the library log for an event of the operation layer. A change of master
 * device does more than log: it also moves the LED manager to the new device, so dropping that
 * call would change what the LEDs do. A kind without a case writes nothing.
 */
#include "app/webui/OPLEvents.h"

#include "app/client/LibLog.h"
#include "app/webui/OPLState.h"

#include <string>

namespace VWDOPL_PRIVATE {

namespace {

std::string JoinedIds(const std::vector<Core::DevicePtr>& devices)
{
    std::string ids;
    for (const Core::DevicePtr& device : devices) {
        // Looks at the text so far, not the position: A, empty, B gives "A, , B", while a leading
        // empty pointer leaves no trace.
        if (!ids.empty())
            ids += ", ";
        if (device)
            ids += device->GetValueFor("ATTR_NAME_UNIQUE_ID");
    }
    return ids;
}

} // namespace

void LogOPLEvent(const std::vector<Core::DevicePtr>& devices, OPLEvent kind)
{
    using VWDCLIENT_PRIVATE::LibLogAtLevel;
    switch (kind) {
    case kDevicesSelected:
        LibLogAtLevel(0, "OPL: Device(s) Selected (%d): %s", static_cast<int>(devices.size()),
                      JoinedIds(devices).c_str());
        break;
    case kDeviceReselected:
        LibLogAtLevel(0, "OPL: Device ReSelected");
        break;
    case kSelectionCleared:
        LibLogAtLevel(0, "OPL: Device Selection Cleared");
        break;
    case kMasterDeviceChanged:
        // An empty list means no master device, and the LED manager then ignores SetDuration.
        GetOPLState().ledManager.SetMasterDevice(devices.empty() ? Core::DevicePtr() : devices.front());
        LibLogAtLevel(0, "OPL: Master Device Changed");
        break;
    case kDetailsRequested:
        LibLogAtLevel(0, "OPL: Details Requested");
        break;
    case kDevicesEnumerated:
        LibLogAtLevel(0, "OPL: Devices Enumerated");
        break;
    case kOperationsEnumerated:
        LibLogAtLevel(0, "OPL: Operations Enumerated");
        break;
    case kFilterInfoRequested:
        LibLogAtLevel(0, "OPL: Filter Info Requested");
        break;
    }
}

} // namespace VWDOPL_PRIVATE
