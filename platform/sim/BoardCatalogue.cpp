/*
 * Turns a board's code name into its PCI identifiers, firmware family and marketing name, and
 * identifiers back into a code name. FindBoard completes the name's prefix, then tries the full
 * identifier rows, and only when none fits falls back to the board list, joined to the chip list
 * by firmware family. Nothing is cached here: a lookup walks the product data again.
 */
#include "platform/sim/BoardCatalogue.h"

#include "common/ProductData.h"

#include <cstdlib>
#include <cstring>
#include <map>

namespace Sim {

namespace PD = Common::ProductData;

namespace {

constexpr const char kNamePrefix[] = "ATTR_VALUE_CONTROLLER_NAME_";

std::string FullName(const std::string& codeName)
{
    // rfind limited to position 0 can match only at the start, so this is a prefix test.
    if (codeName.rfind(kNamePrefix, 0) == 0) {
        return codeName;
    }
    return kNamePrefix + codeName;
}

// Subsystem identifier -> name, a later entry replacing an earlier one.
std::map<std::string, std::string> BoardMap()
{
    std::map<std::string, std::string> map;
    for (const auto& board : PD::ControllerBoards()) {
        map[board.subsystemId] = board.controllerName;
    }
    return map;
}

} // namespace

std::optional<BoardInfo> FindBoard(const std::string& codeName)
{
    const std::string name = FullName(codeName);
    BoardInfo info;
    info.codeName = name;
    info.marketingName = MarketingNameOf(name);
    for (const auto& row : PD::ControllerFullIdRows()) {
        // Rows without a subsystem vendor are passed over; the first complete row of the name
        // wins.
        if (row.subsystemVendorId != 0 && name == row.controllerName) {
            info.family = row.firmwareFamily;
            info.pci.vendorId = row.pciVendorId;
            info.pci.deviceId = row.pciDeviceId;
            info.pci.subsystemVendorId = row.subsystemVendorId;
            info.pci.subsystemId = row.subsystemDeviceId;
            return info;
        }
    }
    const auto boards = BoardMap();
    for (const auto& board : PD::ControllerBoards()) {
        if (name != board.controllerName) {
            continue;
        }
        auto it = boards.find(board.subsystemId);
        if (it == boards.end() || it->second != name) {
            continue;  // this identifier was given to another board later on
        }
        // The identifier is decimal text holding both halves: "65538" is 0x00010002, so subsystem
        // vendor 1 and subsystem device 2.
        const unsigned long key = std::strtoul(board.subsystemId, nullptr, 10);
        info.family = board.firmwareFamily;
        info.pci.subsystemVendorId = static_cast<std::uint16_t>(key >> 16);
        info.pci.subsystemId = static_cast<std::uint16_t>(key & 0xFFFF);
        // The loop runs to the end: of several chips in one family the last gives the identifiers,
        // and with none they keep their initial values.
        for (const auto& chip : PD::ControllerChips()) {
            if (info.family == chip.firmwareFamily) {
                info.pci.vendorId = chip.pciVendorId;
                info.pci.deviceId = chip.pciDeviceId;
            }
        }
        return info;
    }
    return std::nullopt;
}

std::string FindCodeName(const PciIdentity& pci)
{
    return PD::FindControllerName(pci.subsystemVendorId, pci.subsystemId, pci.vendorId, pci.deviceId);
}

std::string MarketingNameOf(const std::string& codeName)
{
    for (const auto& row : PD::ControllerMarketingNames()) {
        if (codeName == row.controllerName) {
            return row.marketingName;
        }
    }
    return "Orrin Array";
}

} // namespace Sim
