#include "devicemodel/schema/CapabilityMaskSwitches.h"

#include <atomic>

namespace Schema {

namespace {

std::atomic<bool> encryptionSupport{true};
std::atomic<bool> sanitizeSupport{true};
std::atomic<bool> orrinCacheSupport{true};
std::atomic<bool> orrinPathSupport{true};
std::atomic<bool> experimentalFeatures{false};

} // namespace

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

bool IsExperimentalFeaturesEnabled()
{
    return experimentalFeatures.load();
}

void SetExperimentalFeaturesEnabled(bool enabled)
{
    experimentalFeatures.store(enabled);
}

void ResetCapabilityMaskSwitchesForTests()
{
    for (std::atomic<bool>* flag : {&encryptionSupport, &sanitizeSupport, &orrinCacheSupport, &orrinPathSupport})
        flag->store(true);
    experimentalFeatures.store(false);
}

} // namespace Schema
