/*
 * Stores each capability switch in an atomic flag of its own, with a getter that loads it and a
 * setter that stores it. The flags are independent: setting one never changes another, and no
 * getter combines two of them. A reader that needs several switches loads them one by one, so a
 * change made in between can show in some of them and not in others.
 */
#include "devicemodel/schema/CapabilityMaskSwitches.h"

#include <atomic>

namespace Schema {

namespace {

// The starting values here are repeated in ResetCapabilityMaskSwitchesForTests. A switch that is
// added, or whose starting value changes, must be updated in both places, or tests run after a
// reset differ from a fresh process.
std::atomic<bool> encryptionSupport{true};
std::atomic<bool> sanitizeSupport{true};
std::atomic<bool> orrinCacheSupport{true};
std::atomic<bool> orrinPathSupport{true};
std::atomic<bool> anySepFlash{true};
std::atomic<bool> experimental{false};
std::atomic<bool> controllerInfoRead{false};
std::atomic<bool> tkv{false};
std::atomic<bool> offline{false};
std::atomic<bool> acousticDebug{false};
std::atomic<bool> yarwickDebug{false};
std::atomic<bool> scripting{false};
std::atomic<bool> scriptingSplitJoin{false};

} // namespace

bool IsExperimentalCapabilityMaskEnabled()
{
    return experimental.load();
}

void SetExperimentalCapabilityMaskEnabled(bool enabled)
{
    experimental.store(enabled);
}

bool IsTkvCapabilityMaskEnabled()
{
    return tkv.load();
}

void SetTkvCapabilityMaskEnabled(bool enabled)
{
    tkv.store(enabled);
}

bool IsOfflineCapabilityMaskEnabled()
{
    return offline.load();
}

void SetOfflineCapabilityMaskEnabled(bool enabled)
{
    offline.store(enabled);
}

bool IsAcousticDebugCapabilityMaskEnabled()
{
    return acousticDebug.load();
}

void SetAcousticDebugCapabilityMaskEnabled(bool enabled)
{
    acousticDebug.store(enabled);
}

bool IsYarwickDebugCapabilityMaskEnabled()
{
    return yarwickDebug.load();
}

void SetYarwickDebugCapabilityMaskEnabled(bool enabled)
{
    yarwickDebug.store(enabled);
}

bool IsScriptingCapabilityMaskEnabled()
{
    return scripting.load();
}

void SetScriptingCapabilityMaskEnabled(bool enabled)
{
    scripting.store(enabled);
}

bool IsScriptingSplitJoinCapabilityMaskEnabled()
{
    return scriptingSplitJoin.load();
}

// Separate from the plain scripting switch: turning this one on leaves
// IsScriptingCapabilityMaskEnabled as it was.
void SetScriptingSplitJoinCapabilityMaskEnabled(bool enabled)
{
    scriptingSplitJoin.store(enabled);
}

bool IsAnySepFlashCapabilityMaskEnabled()
{
    return anySepFlash.load();
}

void SetAnySepFlashCapabilityMaskEnabled(bool enabled)
{
    anySepFlash.store(enabled);
}

bool IsControllerInfoReadEnabled()
{
    return controllerInfoRead.load();
}

void SetControllerInfoReadEnabled(bool enabled)
{
    controllerInfoRead.store(enabled);
}

bool IsEncryptionSupportEnabled()
{
    return encryptionSupport.load();
}

void SetEncryptionSupportEnabled(bool enabled)
{
    encryptionSupport.store(enabled);
}

bool IsSanitizeSupportEnabled()
{
    return sanitizeSupport.load();
}

void SetSanitizeSupportEnabled(bool enabled)
{
    sanitizeSupport.store(enabled);
}

bool IsOrrinCacheSupportEnabled()
{
    return orrinCacheSupport.load();
}

void SetOrrinCacheSupportEnabled(bool enabled)
{
    orrinCacheSupport.store(enabled);
}

bool IsOrrinPathSupportEnabled()
{
    return orrinPathSupport.load();
}

void SetOrrinPathSupportEnabled(bool enabled)
{
    orrinPathSupport.store(enabled);
}

void ResetCapabilityMaskSwitchesForTests()
{
    // The switches that start on. The flags are reached by pointer because atomics cannot be
    // copied into the list.
    for (std::atomic<bool>* flag : {&encryptionSupport, &sanitizeSupport, &orrinCacheSupport, &orrinPathSupport,
                                    &anySepFlash})
        flag->store(true);
    // The switches that start off. The reset goes flag by flag, so a thread reading meanwhile can
    // see a mixture of old and reset values.
    for (std::atomic<bool>* flag : {&experimental, &controllerInfoRead, &tkv, &offline, &acousticDebug, &yarwickDebug,
                                    &scripting, &scriptingSplitJoin})
        flag->store(false);
}

} // namespace Schema
