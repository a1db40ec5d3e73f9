#pragma once
// From the PCI identifiers of an array-controller board to its controller
// name ("ATTR_VALUE_CONTROLLER_NAME_...") and firmware family
// ("ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_..."). Boards known by all four
// identifiers are looked up first; the rest by their subsystem identifier.
// The name decides whether a board is managed at all; the family decides how
// its firmware version reads and what the controller can do.
#include "common/Map.h"
#include "common/ProductData.h"

#include <cstdint>
#include <span>
#include <string>

namespace Operations {

class ControllerFullIdTable {
public:
    // The rows before the terminating one.
    static std::span<const Common::ProductData::ControllerFullId> Rows();
    // The first row whose four identifiers match; empty when none. Each
    // identifier is (vendor id << 16) + device id, of the board and of its
    // subsystem.
    static std::string FindNameByIds(std::uint32_t subsystemId, std::uint32_t deviceId);
    // The family of the first row with that name; empty when none.
    static std::string FindFamilyByName(const std::string& controllerName);
};

class ControllerBoardIdTable {
public:
    using IdentifierMap = Common::map<std::string, std::string>;

    // Both identifiers as unsigned decimal text. Empty when the board is not
    // known, unless generic-controller mode gives it the generic name.
    static std::string FindControllerName(const std::string& subsystemId, const std::string& deviceId);
    static std::string FindFirmwareFamily(const std::string& controllerName);

    // Subsystem identifier text to controller name, in key order; where an
    // identifier was entered twice the later entry holds.
    static const IdentifierMap& GetIdentifierMap();

    // Tests: the maps are built again on the next lookup.
    static void ResetForTests();
};

} // namespace Operations
