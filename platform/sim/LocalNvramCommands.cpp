// The controller-local NVRAM (opcode 0x43): the 1024-byte layout on the
// boards that keep it, the 8192-byte one on the families of the later
// generation, refused elsewhere. Its fields repeat what the controller
// reports of itself; the error log and the port settings stay zero.
#include "common/ProductData.h"
#include "platform/sim/BoardCatalogue.h"
#include "platform/sim/ByteFields.h"
#include "platform/sim/ControllerCommands.h"
#include "platform/sim/ControllerWorldWideId.h"
#include "platform/sim/StructureBlock.h"

#include <algorithm>
#include <string>

namespace Sim {

namespace {

const char* const kDunmereFamilies[] = {
    "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_DUNMERE",
    "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_BRANNOCK",
    "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_CADDOW",
    "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_VARROW",
};

// The layout's dictionary name, or empty when the controller keeps none.
std::string LocalNvramLayout(const Adapter& adapter, std::uint32_t boardId)
{
    const auto tamber = Common::ProductData::TamberBoardIds();
    if (std::find(tamber.begin(), tamber.end(), Common::ProductData::SwapWordHalves(boardId)) != tamber.end()) {
        return "TAMBER_LOCAL_NVRAM";
    }
    const auto board = FindBoard(adapter.controller->codeName);
    if (board && std::find(std::begin(kDunmereFamilies), std::end(kDunmereFamilies), board->family) !=
                     std::end(kDunmereFamilies)) {
        return "DUNMERE_LOCAL_NVRAM";
    }
    return {};
}

ControllerReply SenseLocalNvram(Adapter& adapter, const ControllerRequest& request)
{
    // The identification as the controller answers it, overrides included.
    const ControllerReply identify = ControllerHandlers().at({0x11, false})(adapter, request);
    const StructureBlock id("IDENTIFY_CONTROLLER", identify.data);
    const auto boardId = static_cast<std::uint32_t>(id.Get("dwBoardID"));
    const std::string layout = LocalNvramLayout(adapter, boardId);
    if (layout.empty()) {
        return ControllerReply::Invalid(0x20);
    }
    StructureBlock b(layout);
    b.Set("dwBoardID", boardId);
    b.Set("dwGlobalConfigurationSignature", id.Get("dwConfigurationSignature"));
    b.Set(layout == "TAMBER_LOCAL_NVRAM" ? "dwConfigurationSignature[0]" : "dwConfigurationSignature1[0]",
          id.Get("dwConfigurationSignature"));
    b.Set("bPCISlot", id.Get("bPCISlot"));
    b.SetText("sCurrentHostSerialNumber", adapter.controller->hostSerialNumber);
    b.SetBytes("bWWIDNumber", Bytes::BigBytes(ControllerWorldWideId(adapter)));
    return ControllerReply::Data(std::move(b.Bytes()));
}

} // namespace

void AddLocalNvramHandlers(ControllerHandlerTable& table)
{
    table[{0x43, false}] = SenseLocalNvram;
}

} // namespace Sim
