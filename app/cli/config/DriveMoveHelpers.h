#pragma once
// What the move of an array and the move of a logical drive share: walking
// an operation's capability tree, finding an offered device, and the
// question about drives of mixed sizes.
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/Device.h"

#include <string>

namespace VWDCML_PRIVATE {

inline constexpr char kSameSizeDrivesQuestion[] =
    "To avoid wasting drive capacity, select physical drives that are the same size for the new array. Continue "
    "(y/n)?";

// Calls `visit` with each direct sub-capability of `node`, in order.
template <class Visit>
void ForEachSubCapability(const Common::shared_ptr<Core::Capability>& node, Visit visit)
{
    for (auto it = node->SubCapabilitiesBegin(); it != node->SubCapabilitiesEnd(); ++it)
        visit(*it);
}

// The first device that has the attribute with that value, or empty.
inline Core::DevicePtr FirstDeviceWithValue(const Core::DeviceList& devices, const std::string& name,
                                            const std::string& value)
{
    for (const Core::DevicePtr& device : devices) {
        if (device->HasAttributeWithValue(name, value))
            return device;
    }
    return Core::DevicePtr();
}

} // namespace VWDCML_PRIVATE
