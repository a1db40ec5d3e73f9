#include "devicemodel/operations/discovery/ControllerIdentityTables.h"

#include "common/TextConversion.h"
#include "devicemodel/operations/discovery/ControllerDiscoveryMask.h"

namespace Operations {

namespace {

struct BoardMaps {
    ControllerBoardIdTable::IdentifierMap identifiers;
    // Controller name to firmware family.
    Common::map<std::string, std::string> families;
};

BoardMaps& TheBoardMaps()
{
    static BoardMaps maps;
    return maps;
}

// Filled on the first lookup that finds them empty; read-only afterwards.
BoardMaps& BuiltBoardMaps()
{
    BoardMaps& maps = TheBoardMaps();
    if (maps.identifiers.Size() == 0) {
        for (const Common::ProductData::ControllerBoard& board : Common::ProductData::ControllerBoards()) {
            maps.identifiers[board.subsystemId] = board.controllerName;
            maps.families[board.controllerName] = board.firmwareFamily;
        }
        maps.families[Common::ProductData::kGenericControllerName] = Common::ProductData::kUnknownFirmwareFamily;
    }
    return maps;
}

// Decimal text to a 32-bit identifier: leading blanks and a sign allowed,
// digits up to the first other character, wrapping at 32 bits.
std::uint32_t DecimalIdentifier(const std::string& text)
{
    long long value = 0;
    Common::ParseInt64(text, value);
    return static_cast<std::uint32_t>(value);
}

} // namespace

std::span<const Common::ProductData::ControllerFullId> ControllerFullIdTable::Rows()
{
    std::span<const Common::ProductData::ControllerFullId> rows = Common::ProductData::ControllerFullIdRows();
    std::size_t count = 0;
    while (count < rows.size() && rows[count].subsystemVendorId != 0)
        ++count;
    return rows.first(count);
}

std::string ControllerFullIdTable::FindNameByIds(std::uint32_t subsystemId, std::uint32_t deviceId)
{
    for (const Common::ProductData::ControllerFullId& row : Rows()) {
        if (row.subsystemVendorId == (subsystemId >> 16) && row.pciVendorId == (deviceId >> 16) &&
            row.pciDeviceId == (deviceId & 0xFFFF) && row.subsystemDeviceId == (subsystemId & 0xFFFF))
            return row.controllerName;
    }
    return std::string();
}

std::string ControllerFullIdTable::FindFamilyByName(const std::string& controllerName)
{
    for (const Common::ProductData::ControllerFullId& row : Rows()) {
        if (controllerName == row.controllerName)
            return row.firmwareFamily;
    }
    return std::string();
}

std::string ControllerBoardIdTable::FindControllerName(const std::string& subsystemId, const std::string& deviceId)
{
    BoardMaps& maps = BuiltBoardMaps();
    std::string name = ControllerFullIdTable::FindNameByIds(DecimalIdentifier(subsystemId), DecimalIdentifier(deviceId));
    if (!name.empty())
        return name;
    auto found = maps.identifiers.FindConst(subsystemId);
    if (found != maps.identifiers.End())
        return found->second;
    if (IsGenericControllerMode())
        return Common::ProductData::kGenericControllerName;
    return std::string();
}

std::string ControllerBoardIdTable::FindFirmwareFamily(const std::string& controllerName)
{
    BoardMaps& maps = BuiltBoardMaps();
    if (controllerName.empty())
        return std::string();
    std::string family = ControllerFullIdTable::FindFamilyByName(controllerName);
    if (!family.empty())
        return family;
    auto found = maps.families.FindConst(controllerName);
    return found != maps.families.End() ? found->second : std::string();
}

const ControllerBoardIdTable::IdentifierMap& ControllerBoardIdTable::GetIdentifierMap()
{
    return BuiltBoardMaps().identifiers;
}

void ControllerBoardIdTable::ResetForTests()
{
    TheBoardMaps() = BoardMaps();
}

} // namespace Operations
