#include "devicemodel/operations/diagnostics/ControllerLocalNvram.h"

#include "common/ProductData.h"
#include "devicemodel/structures/DecodedEntries.h"
#include "devicemodel/structures/ValueText.h"
#include "devicemodel/structures/dumpers/StructureDumpFrame.h"
#include "devicemodel/sysmod/ControllerCommand.h"

#include <algorithm>

namespace Operations {

// Named rather than unnamed: unity builds join the visits' files.
namespace LocalNvramDetail {

constexpr const char* kKestleFamily = "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TVX_KESTLE";
constexpr const char* kDunmereFamilies[] = {
    "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_DUNMERE",
    "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_BRANNOCK",
    "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_CADDOW",
    "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_VARROW",
};

bool IsTamberBoard(std::uint32_t boardId)
{
    const auto boards = Common::ProductData::TamberBoardIds();
    return std::find(boards.begin(), boards.end(), Common::ProductData::SwapWordHalves(boardId)) != boards.end();
}

// Both layouts share opcode 0x43, so the first read on a controller fixes
// the transfer size of later ones; a larger remembered size grows the buffer,
// which comes zero-filled, so no earlier heap contents can show behind a
// short answer.
template <class Trait>
void ReadLayout(Core::DeviceOperation& operation, Interface::SysMod::BMICDevice& transport,
                const Core::SharedAttributeComposite& root, const char* structure)
{
    Interface::SysMod::SenseControllerCommand<Trait> command(0);
    const Core::SharedAttributeComposite entry = SendAndDumpStructure(operation, transport, command, structure, root);
    if (!entry)
        return;
    const auto& data = command.Data();
    const std::uint64_t shown = std::min<std::uint64_t>(Trait::kSize, data.Size());
    AddHandBuiltMember(entry, "bNVRAMRawHexDump", "BYTE []", static_cast<unsigned long long>(Trait::kSize),
                       static_cast<unsigned char>(0), FormatByteValues(data.Bytes(), shown));
}

} // namespace LocalNvramDetail

LocalNvramLayout ChooseLocalNvramLayout(const std::string& firmwareFamily, std::uint32_t boardId)
{
    using namespace LocalNvramDetail;
    if (firmwareFamily == kKestleFamily)
        return LocalNvramLayout::None;
    if (IsTamberBoard(boardId))
        return LocalNvramLayout::Tamber;
    for (const char* family : kDunmereFamilies)
        if (firmwareFamily == family)
            return LocalNvramLayout::Dunmere;
    return LocalNvramLayout::None;
}

void DumpLocalNvram(Core::DeviceOperation& operation, Interface::SysMod::BMICDevice& transport,
                    const Core::SharedAttributeComposite& root, LocalNvramLayout layout)
{
    using namespace LocalNvramDetail;
    namespace SysMod = Interface::SysMod;
    switch (layout) {
    case LocalNvramLayout::Tamber:
        ReadLayout<SysMod::TamberLocalNVRAMTrait>(operation, transport, root, "TAMBER_LOCAL_NVRAM");
        break;
    case LocalNvramLayout::Dunmere:
        ReadLayout<SysMod::DunmereLocalNVRAMTrait>(operation, transport, root, "DUNMERE_LOCAL_NVRAM");
        break;
    case LocalNvramLayout::None:
        break;
    }
}

} // namespace Operations
