/*
 * Carries a drive's optional connector mode from its JSON description to the model, back again,
 * and into a status structure. Without the key the mode stays unset, so nothing is written back
 * and the status field is left as it was.
 */
#include "platform/sim/DriveConnectorMode.h"

#include "platform/sim/StructureBlock.h"

namespace Sim {

namespace {

// Indexed by the stored mode, so the order must match the reader's choice list.
constexpr const char* kModes[] = {"raid", "hba", "mixed"};

} // namespace

void ReadDriveConnectorMode(const nlohmann::json& description, const std::string& path, DriveStatusDetails& details)
{
    if (Json::Has(description, kDriveConnectorModeField))
        details.connectorMode = static_cast<std::uint8_t>(
            Json::GetChoice(description, path, kDriveConnectorModeField, {"raid", "hba", "mixed"}, "raid"));
}

void WriteDriveConnectorMode(const DriveStatusDetails& details, nlohmann::json& description)
{
    if (details.connectorMode && *details.connectorMode < 3)
        description[kDriveConnectorModeField] = kModes[*details.connectorMode];
}

void FillDriveConnectorMode(StructureBlock& status, const DriveStatusDetails& details)
{
    if (details.connectorMode)
        status.Set("bConnectorMode", *details.connectorMode);
}

} // namespace Sim
