#pragma once
// The command entry points of the OS layer, one per kind of command. The
// transports call them with their device's address text. Controller and
// SCSI reads may be answered from the read cache (CommandCacheControl.h);
// everything else goes to the dispatch by address. Beside them, the
// discovery queries (adapters, attached devices, logical devices, disks),
// held in the same cache while it is on.
//
// The cache state is process-wide and taken under one lock; no lock is held
// while a command travels to the device.
#include <cstdint>
#include <string>

#include "devicemodel/sysmod/AddressLists.h"
#include "devicemodel/sysmod/CommandRequestDeclarations.h"

namespace Interface::SysMod {

namespace Discovery {
class StorageAdapterDiscoveryPredicate;
}

// Each returns true when the command was carried or answered from the cache.
bool SendBMIC(const std::string& address, Command::BMICRequest& request, bool bypassCache, bool noCacheStore);
bool SendSCSI(const std::string& address, Command::SCSIRequest& request, bool bypassCache, bool noCacheStore);
bool SendSMP(const std::string& address, Command::SMPRequest& request);
bool SendATA(const std::string& address, Command::ATARequest& request);
bool SendNVME(const std::string& address, Command::NVMERequest& request);
bool SendCSMI(const std::string& address, Command::CSMIParameterBlock& block);
bool SendLogicalIO(const std::string& address, Command::LogicalIORequest& request);

// A bus rescan of the adapter at the address.
bool RescanBus(const std::string& address);

// How many commands that are not reads (CommandReads.h) have gone down since
// the process started, whatever their answers, through every entry point
// above: a command a device may take is counted before it goes, so one whose
// answer is lost counts too. Work that wants to know whether it sent a
// change compares the count before and after it; a change another thread
// sends meanwhile counts too.
std::uint64_t ChangeCommandsSent();
// Counts a change that reaches the machine by another road than the entry
// points above (a variable of the system firmware written).
void CountChangeSent();

// The devices behind a controller or adapter, by device-kind code.
void GetAttachedDevices(const std::string& address, AttachedDeviceLists& devices);
// A controller's external logical devices and local logical drives.
void GetLogicalDevices(const std::string& address, AddressList& external, LogicalDriveAddressMap& local);
// The operating-system disks behind an adapter.
void GetAdapterDevices(const std::string& address, AddressList& disks);
// The same, returned by value.
AddressList GetAdapterDeviceAddresses(const std::string& adapterAddress);

// One device a map lacks, never cached: the "BMIC:" address of a local
// logical drive, and the fallback address of a physical device.
void FindLogicalDevice(const std::string& address, std::uint16_t number, LogicalDriveAddressMap& local);
void GetPhysicalDeviceAddress(const std::string& address, std::uint16_t number, AddressList& list);

// The storage adapters in four lists (array controllers, CSMI host bus
// adapters, NVMe devices, others). While the cache is on, the first
// discovery is held for the life of the process and later callers get its
// result whatever predicate they pass.
void GetStorageAdapters(AddressList& arrayControllers, AddressList& csmiHbas, AddressList& nvmeDevices,
                        AddressList& otherAdapters, Discovery::StorageAdapterDiscoveryPredicate& predicate);

} // namespace Interface::SysMod
