#pragma once
// Tests the enclosure-processor operations share about the controller that
// owns a SEP (GetOwningControllerOrHba).
#include "devicemodel/core/Device.h"

namespace Operations {

inline bool IsHostBusAdapter(const Core::DevicePtr& owner)
{
    return owner && owner->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_HBA");
}

inline bool IsCsmiHostBusAdapter(const Core::DevicePtr& owner)
{
    return IsHostBusAdapter(owner) &&
           owner->HasAttributeWithValue("ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_CSMI_HBA");
}

} // namespace Operations
