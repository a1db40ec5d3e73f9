#pragma once
// The host's switch of the controller cache (0xC2: flush, then keep or
// disable the cache) and the recovery of a failed cache module (0xC3), with
// how both show in the cache configuration and in the description.
#include "platform/sim/ControllerCommands.h"
#include "platform/sim/JsonFields.h"
#include "platform/sim/MachineModel.h"

#include <cstdint>
#include <string>

namespace Sim {

// A failed module disables the cache for good, the host's switch until the
// host enables it again; a disable the description names itself stays first.
void ApplyCacheModuleState(const CacheModuleState& module, CacheDisable& disabled, std::uint16_t& code);

// bCacheSupportFlags bit 5: the firmware can recover a failed module.
std::uint8_t CacheModuleSupportFlags(const CacheModuleState& module);

// The cache block's "module" object: "failed", "recoverable",
// "disabledByHost".
void ReadCacheModuleState(const nlohmann::json& cache, const std::string& path, CacheModuleState& out);
void WriteCacheModuleState(const CacheModuleState& module, nlohmann::json& cache);

void AddCacheModuleHandlers(ControllerHandlerTable& table);

} // namespace Sim
