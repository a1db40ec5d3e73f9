#include "devicemodel/sysmod/LogicalDeviceMap.h"

#include "devicemodel/sysmod/CommandEntryPoints.h"
#include "devicemodel/sysmod/ConcreteTransports.h"

namespace Interface::SysMod {

LogicalDeviceMap::LogicalDeviceMap(const ConcreteSCSIDevice& transport)
    : LogicalDeviceMap(transport.GetScsiAddress()) {}

LogicalDeviceMap::LogicalDeviceMap(const std::string& controllerAddress) : controllerAddress_(controllerAddress) {
    GetLogicalDevices(controllerAddress_, externalDevices_, localDrives_);
}

LogicalDeviceMap::iterator LogicalDeviceMap::Find(std::uint16_t number) {
    iterator found = localDrives_.Find(number);
    if (found != localDrives_.End())
        return found;
    FindLogicalDevice(controllerAddress_, number, localDrives_);
    return localDrives_.Find(number);
}

} // namespace Interface::SysMod
