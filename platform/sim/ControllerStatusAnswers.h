#pragma once
// The parts of a controller's answers that come from its cache health,
// encryption engine, power warnings and host identity, and how the
// description names them.
#include "platform/sim/JsonFields.h"
#include "platform/sim/MachineModel.h"

#include <cstdint>
#include <string>

namespace Sim {

class StructureBlock;

// IDENTIFY CONTROLLER: encryption support, status and mode, the power modes
// offered, and the alternate surface-delay algorithm.
void FillStatusIdentity(StructureBlock& identify, const ArrayController& controller);
// CACHE_CONFIG_STATUS: cache flags and disable code, one bit per battery,
// the size shift and the cache's configuration and support flags.
void FillCacheHealth(StructureBlock& status, const Cache& cache);
// SUBSYSTEM_PARAMETERS: host serial number, port name and the host-bus-
// adapter firmware and option-ROM texts.
void FillSubsystemIdentity(StructureBlock& subsystem, const ArrayController& controller);
// One encryption status sense; a controller without encryption answers zeros.
void FillEncryptionStatus(StructureBlock& answer, const ArrayController& controller, std::uint32_t subCode);

// The description keys read here: the cache block's health keys and the
// controller's "alternateSurfaceDelay", "powerWarnings", "hostSerialNumber"
// and "encryption".
void ReadCacheHealth(const nlohmann::json& cache, const std::string& path, Cache& out);
void ReadControllerStatus(const nlohmann::json& controller, const std::string& path, ArrayController& out);
void WriteCacheHealth(const Cache& cache, nlohmann::json& out);
void WriteControllerStatus(const ArrayController& controller, nlohmann::json& out);

} // namespace Sim
