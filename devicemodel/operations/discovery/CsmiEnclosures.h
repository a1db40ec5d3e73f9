#pragma once
// The storage enclosures behind a CSMI host bus adapter, rebuilt from the
// SAS addresses its devices report: each expander with an enclosure
// processor that answers is an enclosure, numbered by the expander's depth
// below the adapter, carrying its processor and the drives of its group.
#include "devicemodel/core/Device.h"

#include <string>

namespace Operations {

// Keys of a CSMI device address: its own (the CSMI number of field 21 as
// two hexadecimal digits, then the SAS address text) and its parent's (the
// same from field 24).
std::string CsmiOwnKey(const std::string& address);
std::string CsmiParentKey(const std::string& address);
// Field 24 names no expander: the device hangs from the adapter itself.
bool IsAttachedToAdapter(const std::string& address);

// Hands each enclosure to the adapter. A processor that does not answer
// INQUIRY is skipped; a group without one yields no enclosure, but the
// expanders below it are still visited.
void DiscoverCsmiStorageEnclosures(Core::DevicePublisher& publisher, Core::Device& adapter);

} // namespace Operations
