#include "devicemodel/schema/BusRescanSwitch.h"

#include <atomic>

namespace Schema {

namespace {

std::atomic<bool> busRescanEnabled{true};

} // namespace

bool IsBusRescanEnabled()
{
    return busRescanEnabled.load();
}

void SetBusRescanEnabled(bool enabled)
{
    busRescanEnabled.store(enabled);
}

} // namespace Schema
