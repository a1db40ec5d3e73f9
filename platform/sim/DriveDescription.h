#pragma once
// The fields that describe one drive, tape drive or enclosure processor in
// a machine description, shared by the controllers' and the host bus
// adapters' readers (and the controllers' state writer).
#include "platform/sim/JsonFields.h"
#include "platform/sim/MachineModel.h"

#include <string>
#include <vector>

namespace Sim {

// The keys each reader below reads; a caller adds its own placement keys.
std::vector<const char*> DriveFieldNames(std::initializer_list<const char*> more);
std::vector<const char*> TapeFieldNames(std::initializer_list<const char*> more);

// Reads identity, size and health of a drive. `key` seeds the generated
// serial number; `sasAddress` is used when the description gives none.
void ReadDriveFields(const nlohmann::json& value, const std::string& path, const std::string& key,
                     std::uint64_t sasAddress, PhysicalDrive& drive);
nlohmann::json WriteDriveFields(const PhysicalDrive& drive);

// The "configurationArea" of a controller's drive: true for the defaults (32
// blocks at the end of the drive, content made from the controller's state)
// or an object with "startBlock", "blocks", "unreadable" and "content" (hex).
ConfigurationArea ReadConfigurationArea(const nlohmann::json& value, const std::string& path,
                                        const PhysicalDrive& drive);
nlohmann::json WriteConfigurationArea(const ConfigurationArea& area);

void ReadTapeFields(const nlohmann::json& value, const std::string& path, const std::string& key,
                    std::uint64_t sasAddress, TapeDrive& tape);
nlohmann::json WriteTapeFields(const TapeDrive& tape);

Enclosure ReadEnclosureDescription(const nlohmann::json& value, const std::string& path, const std::string& key,
                                   std::uint64_t sasAddress);

// A SCSI product identification of 16 characters: shorter texts are padded
// with blanks, longer ones refused.
std::string ProductIdField(const nlohmann::json& value, const std::string& path, const char* key,
                           const std::string& fallback);

} // namespace Sim
