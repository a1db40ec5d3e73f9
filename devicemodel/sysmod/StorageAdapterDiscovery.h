#pragma once
// Storage-adapter discovery: every present storage-port device of the
// machine, classified by its driver (array controller, CSMI host bus
// adapter, NVMe device, other adapter) and described by a device address
// filled from the device installation, the registry and the driver.
#include <cstdint>
#include <string>

#include "devicemodel/sysmod/AddressLists.h"
#include "devicemodel/sysmod/DeviceAddress.h"

namespace Interface::SysMod::Discovery {

enum EnStorageAdapterType : std::uint32_t {
    CISS_ARRAY_CONTROLLER = 0,
    AAC_ARRAY_CONTROLLER = 1,
    PQI_ARRAY_CONTROLLER = 2,
    CSMI_HBA = 3,
    NVME_DEVICE = 4,
    DUMB_HBA = 5,
};

// Decides whether discovery takes an adapter, and as which type. The base
// takes every adapter as a plain one (DUMB_HBA).
class StorageAdapterDiscoveryPredicate {
public:
    virtual ~StorageAdapterDiscoveryPredicate() = default;
    // `fields` as filled so far: identifiers (0, 1), node (3, 4), service (11).
    virtual bool Classify(const DeviceAddressFields& fields, std::uint32_t& type);
};

// The adapter type of a driver service (upper case); false for a service
// the table does not know.
bool FindDriverType(const std::string& service, std::uint32_t& type);
inline constexpr std::size_t kDriverTableRowCount = 13;
// Empties the driver table; the next discovery or lookup fills it (tests).
void ResetDriverTableForTests();

} // namespace Interface::SysMod::Discovery

namespace Interface::SysMod {

// Transport address of a controller of the PQI driver: its controller
// commands and its SCSI commands both travel the CSMI pass-through to SAS
// address zero.
inline constexpr const char* kPqiControllerTransportAddress = "CSMI:0:0000000000000000";

// Appends one address text per accepted adapter to the list of its kind
// (array controllers, CSMI host bus adapters, NVMe devices, others) and
// returns how many were appended. The lists are not emptied first.
std::uint32_t DiscoverStorageAdapters(AddressList& arrayControllers, AddressList& csmiHbas, AddressList& nvmeDevices,
                                      AddressList& otherAdapters,
                                      Discovery::StorageAdapterDiscoveryPredicate& predicate);

} // namespace Interface::SysMod
