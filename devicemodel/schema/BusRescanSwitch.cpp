#include "devicemodel/schema/BusRescanSwitch.h"

#include <atomic>

namespace Schema {

namespace {

std::atomic<bool> busRescanEnabled{true};
std::atomic<bool> discoveryBusRescanEnabled{true};

} // namespace

bool IsBusRescanEnabled()
{
    return busRescanEnabled.load();
}

void SetBusRescanEnabled(bool enabled)
{
    busRescanEnabled.store(enabled);
}

bool IsDiscoveryBusRescanEnabled()
{
    return discoveryBusRescanEnabled.load();
}

void SetDiscoveryBusRescanEnabled(bool enabled)
{
    discoveryBusRescanEnabled.store(enabled);
}

} // namespace Schema
