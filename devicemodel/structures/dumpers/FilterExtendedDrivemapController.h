#pragma once
// Whether a device's controller keeps extended drive maps: the dumpers decode
// the extended parts of a structure only when it does.
#include "devicemodel/core/Filter.h"

class FilterExtendedDrivemapController : public Core::Filter {
public:
    // Judged by the first array controller in the device and its subtree;
    // unavailable, with the reason
    // "ATTR_VALUE_UNAVAILABLE_REASON_EXTENDED_DRIVEMAP_NOT_SUPPORTED", when
    // there is none or it keeps no extended maps.
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};
