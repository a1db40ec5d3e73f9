/*
 * Holds two independent process-wide flags and passes rescan requests to a controller's SCSI
 * interface. RescanControllerBus obeys the first flag alone and does not look at the discovery
 * flag.
 */
#include "devicemodel/schema/BusRescanSwitch.h"

#include "devicemodel/sysmod/TransportInterfaces.h"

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

void RescanControllerBus(const Core::DevicePtr& controller)
{
    if (IsBusRescanEnabled() && controller) {
        // A device without the SCSI interface is skipped silently, and the result of RescanBus is
        // not passed on.
        if (auto* scsi = dynamic_cast<Interface::SysMod::SCSIDevice*>(controller.get()))
            scsi->RescanBus();
    }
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
