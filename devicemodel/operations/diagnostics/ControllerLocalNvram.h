#pragma once
// The controller-local NVRAM that two controller generations keep (board
// identifier, configuration signatures, error log, host serial numbers, port
// settings, checksum), in the controller's diagnostic tree: member by member
// and as a raw dump. The generations differ in the block's layout.
#include "devicemodel/core/AttributeComposite.h"

#include <cstdint>
#include <string>

namespace Core {
class DeviceOperation;
}
namespace Interface::SysMod {
class BMICDevice;
}

namespace Operations {

enum class LocalNvramLayout : std::uint8_t {
    None,
    Tamber, // TAMBER_LOCAL_NVRAM, 1024 bytes
    Dunmere, // DUNMERE_LOCAL_NVRAM, 8192 bytes
};

// Never for the TVX_KESTLE family; else Tamber for a board whose identifier
// (dwBoardID, 0 when unknown) is one of the Tamber boards; else Dunmere for
// the DUNMERE, BRANNOCK, CADDOW and VARROW families; else none. The board
// decides before the family.
LocalNvramLayout ChooseLocalNvramLayout(const std::string& firmwareFamily, std::uint32_t boardId);

// Reads the layout's block and records its structure with, last, the
// member "bNVRAMRawHexDump" holding the layout's size in bytes; or the
// command's error structure. Bytes the controller did not return read as
// zero. Nothing for LocalNvramLayout::None.
void DumpLocalNvram(Core::DeviceOperation& operation, Interface::SysMod::BMICDevice& transport,
                    const Core::SharedAttributeComposite& root, LocalNvramLayout layout);

} // namespace Operations
