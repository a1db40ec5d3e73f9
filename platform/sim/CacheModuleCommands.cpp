/*
 * Keeps two marks on a controller's cache module, a hardware failure and the host's switch-off,
 * which the command handlers change and the cache configuration reports. The handlers touch only
 * these flags, through an adapter whose controller must be set; ApplyCacheModuleState turns the
 * flags into a disable state and its code. The JSON pair loads and saves the same flags and leaves
 * a module in its default state out of the description.
 */
#include "platform/sim/CacheModuleCommands.h"

#include "devicemodel/structures/StructureFieldAccess.h"

namespace Sim {

namespace {

// wCacheDisableCode values.
constexpr std::uint16_t kDisabledByHostCommand = 2;
constexpr std::uint16_t kModuleHardwareFailure = 29;
constexpr std::uint8_t kRecoverModuleSupported = 0x20;
constexpr const char* kModuleKey = "module";

// FLUSH_DISABLE_CACHE: wDisableFlag 1 turns the cache off after the flush,
// 0 flushes and (re-)enables it. The simulated cache holds no data, so the
// flush itself is immediate.
ControllerReply FlushDisableCache(Adapter& adapter, const ControllerRequest& request)
{
    const auto flag = Structures::ReadField("FLUSH_DISABLE_CACHE", "wDisableFlag", request.dataOut);
    // A flag that cannot be read is refused like one above 1, and before the board is looked at,
    // so bad data gets 0x26 even where no cache board is present.
    if (!flag || *flag > 1) {
        return ControllerReply::Invalid(0x26, 0x02); // parameter value invalid
    }
    Cache& cache = adapter.controller->cache;
    if (!cache.boardPresent) {
        return ControllerReply::Invalid(0x20); // no cache to flush
    }
    const bool disable = *flag == 1;
    // Compared before the assignment below: a repeated flag, such as 1 on a cache already switched
    // off, still succeeds but passes false to Done.
    const bool changed = cache.health.module.disabledByHost != disable;
    cache.health.module.disabledByHost = disable;
    return ControllerReply::Done(changed);
}

ControllerReply RecoverCacheModule(Adapter& adapter, const ControllerRequest&)
{
    CacheModuleState& module = adapter.controller->cache.health.module;
    if (!adapter.controller->cache.boardPresent || !module.recoverable) {
        return ControllerReply::Invalid(0x20); // not supported here
    }
    const bool changed = module.failed;
    // Clears the failure alone: a cache the host has also switched off then goes from code 29 to
    // code 2 instead of coming back enabled.
    module.failed = false;
    return ControllerReply::Done(changed);
}

} // namespace

void ApplyCacheModuleState(const CacheModuleState& module, CacheDisable& disabled, std::uint16_t& code)
{
    if (disabled != CacheDisable::No) {
        return;
    }
    // With both marks set the failure wins; with neither, the caller's state and code stay as they
    // were.
    if (module.failed) {
        disabled = CacheDisable::Permanently;
        code = kModuleHardwareFailure;
    } else if (module.disabledByHost) {
        disabled = CacheDisable::Temporarily;
        code = kDisabledByHostCommand;
    }
}

std::uint8_t CacheModuleSupportFlags(const CacheModuleState& module)
{
    return module.recoverable ? kRecoverModuleSupported : 0;
}

void ReadCacheModuleState(const nlohmann::json& cache, const std::string& path, CacheModuleState& out)
{
    if (!Json::Has(cache, kModuleKey)) {
        return;
    }
    const nlohmann::json& m = cache.at(kModuleKey);
    const std::string p = Json::Join(path, kModuleKey);
    Json::ExpectObject(m, p, {"failed", "recoverable", "disabledByHost"});
    out.failed = Json::GetBool(m, p, "failed", false);
    out.recoverable = Json::GetBool(m, p, "recoverable", true);
    out.disabledByHost = Json::GetBool(m, p, "disabledByHost", false);
}

void WriteCacheModuleState(const CacheModuleState& module, nlohmann::json& cache)
{
    // These defaults must agree with the fallbacks in ReadCacheModuleState, since a module equal
    // to them is not written at all.
    const CacheModuleState plain;
    if (module.failed == plain.failed && module.recoverable == plain.recoverable &&
        module.disabledByHost == plain.disabledByHost) {
        return;
    }
    cache[kModuleKey] = {
        {"failed", module.failed}, {"recoverable", module.recoverable}, {"disabledByHost", module.disabledByHost}};
}

void AddCacheModuleHandlers(ControllerHandlerTable& table)
{
    table[{0xC2, true}] = FlushDisableCache;
    table[{0xC3, true}] = RecoverCacheModule;
}

} // namespace Sim
