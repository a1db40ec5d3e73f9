/*
 * Decides whether a controller has a pseudo device of the given kind; a null controller or one in
 * HBA mode has none.
 */
#include "app/webui/PseudoDeviceKind.h"

namespace VWDOPL_PRIVATE {

bool PseudoDeviceKind(Core::DevicePtr controller, const std::string& kind)
{
    if (!controller ||
        controller->HasAttributeWithValue("ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA") ||
        controller->HasAttributeWithValue("ATTR_NAME_HBA_MODE_ENABLED", "ATTR_VALUE_HBA_MODE_ENABLED_TRUE"))
        return false;
    // A missing adapter type passes here, whereas encryption needs its attribute present and true.
    if (kind == "cache")
        return !controller->HasAttributeWithValue("ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_ORRIN_HBA");
    if (kind == "encryption")
        return controller->HasAttributeWithValue("ATTR_NAME_ENCRYPTION_SUPPORTED",
                                                 "ATTR_VALUE_ENCRYPTION_SUPPORTED_TRUE");
    return false;
}

} // namespace VWDOPL_PRIVATE
