#pragma once
// The property lists of a storage enclosure (or internal drive cage), an
// array and an enclosure processor. Mode "RIS" (the REST tree) lists every
// row; any other mode text is the show condition.
#include "app/startup/PropertyRows.h"

namespace VWDCOMMON {

// The firmware levels an enclosure processor reports for its parts, in
// display order.
inline constexpr int kSubcomponentVersionCount = 28;
extern const char* const kSubcomponentVersionNames[kSubcomponentVersionCount];

PropertyList GetEnclosureProperties(Core::DevicePtr enclosure, std::string mode);
PropertyList GetArrayProperties(Core::DevicePtr array, std::string mode);
PropertyList GetSEPProperties(Core::DevicePtr sep, std::string mode);

} // namespace VWDCOMMON
