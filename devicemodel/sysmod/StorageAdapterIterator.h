#pragma once
// The storage adapters for the discovery operations, in four lists: array
// controllers, CSMI host bus adapters, NVMe devices and other adapters.
// Array controllers are kept as such only when their board is known and
// admitted; the others of their boards are listed as plain adapters.
#include <string>

#include "devicemodel/sysmod/AddressLists.h"
#include "devicemodel/sysmod/StorageAdapterDiscovery.h"

namespace Interface::SysMod {

// The controller-board questions asked of the discovery layer above: the
// code name of a board (PCI subsystem identifier and PCI identifier, each as
// the unsigned decimal text of its 8 hexadecimal digits; empty when the
// board is unknown) and whether discovery admits a controller of that name.
struct ControllerAdmission {
    std::string (*findControllerName)(const std::string& subsystemId, const std::string& pciId) = nullptr;
    bool (*isDiscoveryAllowed)(const std::string& controllerName) = nullptr;
};
// Installed once by the discovery layer at start-up. Until then a board is
// known when the product data lists it, and every name is admitted.
void SetControllerAdmission(const ControllerAdmission& admission);
// Sets the hooks unless some were set already; true when it set them.
bool SetControllerAdmissionOnce(const ControllerAdmission& admission);
void ResetControllerAdmissionForTests();

class StorageAdapterIterator {
public:
    class IteratorDiscoveryPredicate : public Discovery::StorageAdapterDiscoveryPredicate {
    public:
        bool Classify(const DeviceAddressFields& fields, std::uint32_t& type) override;
    };

    // Runs the discovery through the command cache's adapter lists.
    StorageAdapterIterator();

    AddressList arrayControllers;
    AddressList csmiHbas;
    AddressList nvmeDevices;
    AddressList otherAdapters;
};

} // namespace Interface::SysMod
