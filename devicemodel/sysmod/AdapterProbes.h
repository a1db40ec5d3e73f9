#pragma once
// Small probes of the OS layer around adapter discovery and the boot-order
// table: does a node answer a storage property query, where does an adapter
// sit, and a copy of the legacy firmware area below 1 MiB.
#include <cstdint>
#include <optional>
#include <string>

#include "devicemodel/sysmod/DeviceAddress.h"
#include "platform/SetupApi.h"

namespace Interface::SysMod {

// Whether the node of field 4 knows the storage property (an "exists" query).
bool IsStoragePropertySupported(const DeviceAddressFields& fields, std::uint32_t propertyId);

// The location text of an adapter from the slot number ("UI number") its
// installation reports: "S:", "T:", "M:" or "C:" forms. Asks the registry
// whether the machine is cell-based only when the form depends on it.
std::string FormatAdapterLocationText(std::optional<std::uint32_t> uiNumber);

// Reads the element's UI number and writes its location text to field 5.
void GetAdapterLocationText(win::HDEVINFO set, win::SP_DEVINFO_DATA* element, DeviceAddressFields& fields);

// Copies `length` bytes of the legacy firmware region from physical address
// `start`; only the range 0xE0000 to 0xFFFFF can be read.
bool ReadLegacyBiosRegion(std::uint64_t start, std::uint8_t* output, std::uint32_t length);
// Forgets the looked-up firmware-table function (tests).
void ResetLegacyBiosLookupForTests();

} // namespace Interface::SysMod
