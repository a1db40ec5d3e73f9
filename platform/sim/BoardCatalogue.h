#pragma once
// The simulated machine's view of the product data: what a board of a given
// code name looks like on the PCI bus and how it is sold.
#include "platform/sim/MachineModel.h"

#include <optional>
#include <string>

namespace Sim {

struct BoardInfo {
    std::string codeName;  // "ATTR_VALUE_CONTROLLER_NAME_..."
    std::string family;    // "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_..."
    std::string marketingName;
    PciIdentity pci;  // identifiers only; no location
};

// A board by code name, with or without the "ATTR_VALUE_CONTROLLER_NAME_"
// prefix; nothing when the product data does not know it.
std::optional<BoardInfo> FindBoard(const std::string& codeName);

// The code name that the product data gives these identifiers (full rows
// first, then the subsystem identifier); empty when none.
std::string FindCodeName(const PciIdentity& pci);

// The marketing name of a code name; "Orrin Array" when it has none.
std::string MarketingNameOf(const std::string& codeName);

} // namespace Sim
