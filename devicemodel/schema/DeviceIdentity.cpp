/*
 * Builds unique identifiers by putting an ancestor's identifier before the device's own key and
 * text.
 */
#include "devicemodel/schema/DeviceIdentity.h"

#include "devicemodel/structures/OwningController.h"

namespace Schema {

std::string ControllerPrefixedId(Core::Device& device, const std::string& key, const std::string& text)
{
    if (device.HasParent()) {
        // The search starts at the parent, so the device is not taken for its own owner. A null
        // result falls back to the unprefixed text.
        if (Core::DevicePtr controller = GetOwningControllerOrHba(device.GetParent()))
            return controller->GetUniqueId() + key + text;
    }
    return key + text;
}

std::string ParentPrefixedId(Core::Device& device, const std::string& key, const std::string& text)
{
    if (device.HasParent()) {
        if (Core::DevicePtr parent = device.GetParent())
            return parent->GetUniqueId() + key + text;
    }
    return key + text;
}

} // namespace Schema
