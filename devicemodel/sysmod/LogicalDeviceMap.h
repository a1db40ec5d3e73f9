#pragma once
// The logical devices of one controller for one discovery pass: external
// logical devices in a list, local logical drives by number. Filled through
// the cached query of the command entry points.
#include <cstdint>
#include <string>

#include "devicemodel/sysmod/AddressLists.h"

namespace Interface::SysMod {

class ConcreteSCSIDevice;

class LogicalDeviceMap {
public:
    using iterator = LogicalDriveAddressMap::iterator;

    explicit LogicalDeviceMap(const ConcreteSCSIDevice& transport);
    explicit LogicalDeviceMap(const std::string& controllerAddress);

    const AddressList& ExternalDevices() const { return externalDevices_; }
    const LogicalDriveAddressMap& LocalDrives() const { return localDrives_; }

    // The local logical drive of that number; one the controller did not
    // report is added with its "BMIC:" address. End() when none can be.
    iterator Find(std::uint16_t number);
    iterator End() { return localDrives_.End(); }

private:
    AddressList externalDevices_;
    LogicalDriveAddressMap localDrives_;
    std::string controllerAddress_;
};

} // namespace Interface::SysMod
