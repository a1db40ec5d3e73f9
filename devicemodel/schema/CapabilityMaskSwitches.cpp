#include "devicemodel/schema/CapabilityMaskSwitches.h"

#include <atomic>

namespace Schema {

namespace {

std::atomic<bool> encryptionSupport{true};
std::atomic<bool> sanitizeSupport{true};
std::atomic<bool> orrinCacheSupport{true};
std::atomic<bool> orrinPathSupport{true};
std::atomic<bool> experimental{false};
std::atomic<bool> controllerInfoRead{false};

} // namespace

bool IsExperimentalEnabled()
{
    return experimental.load();
}

void SetExperimentalEnabled(bool enabled)
{
    experimental.store(enabled);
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
    for (std::atomic<bool>* flag : {&encryptionSupport, &sanitizeSupport, &orrinCacheSupport, &orrinPathSupport})
        flag->store(true);
    experimental.store(false);
    controllerInfoRead.store(false);
}

} // namespace Schema
