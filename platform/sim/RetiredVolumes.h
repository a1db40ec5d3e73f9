#pragma once
// Deleted logical drives whose blocks stay on the drives until something
// else is laid over them. The data of a logical drive is kept under its
// identity, so a volume configured again with the layout of a retired one
// takes over its identity and reads its blocks; any other new volume gets an
// identity no retired volume has, and reads zeros.
#include "platform/sim/JsonFields.h"
#include "platform/sim/MachineModel.h"

#include <string>

namespace Sim {

// Before the controller forgets the logical drive.
void RetireLogicalDrive(ArrayController& controller, std::uint16_t number);
// For a new logical drive whose layout is set: the identity of the retired
// volume with the same drives, offset, level, strip and size (which is then
// no longer retired); else a fresh one. Retired volumes whose blocks the
// new one covers are gone.
void AdoptRetiredIdentity(ArrayController& controller, LogicalDrive& created);

// The controller's "retiredVolumes" in the saved state.
void ReadRetiredVolumes(const nlohmann::json& c, const std::string& path, ArrayController& controller);
void WriteRetiredVolumes(const ArrayController& controller, nlohmann::json& c);

} // namespace Sim
