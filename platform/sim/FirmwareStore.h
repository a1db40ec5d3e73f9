#pragma once
// What a device's firmware store holds beside the revision it runs: the
// revision it boots when the running one was activated without being saved,
// and an image saved for deferred activation, which runs at its activation
// or at the next power-on. Both persist with the device's state.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace Sim {

struct FirmwareStore {
    std::optional<std::string> saved;
    std::optional<std::string> staged;
};

// How a drive reports its microcode handling: the VERSION byte of its
// standard INQUIRY data and the ACTIVATE_MICROCODE field of its Extended
// INQUIRY Data page.
struct MicrocodeReport {
    std::uint8_t inquiryVersion = 0x06;  // SPC-4
    std::uint8_t activateMicrocode = 1;  // activated before the last WRITE BUFFER completes
};

// "inquiryVersion" and "activateMicrocode" (0 to 3) of a drive; written only
// where they differ from the defaults.
void ReadMicrocodeReport(const nlohmann::json& device, const std::string& path, MicrocodeReport& report);
void WriteMicrocodeReport(const MicrocodeReport& report, nlohmann::json& device);

// Power-on: a staged revision becomes the running one ("stagedFirmware").
void ReadFirmwareStore(const nlohmann::json& device, const std::string& path, std::string& firmware,
                       FirmwareStore& slots);
// "firmware" is the revision the device boots; "stagedFirmware" when one waits.
void WriteFirmwareStore(const std::string& firmware, const FirmwareStore& slots, nlohmann::json& device);

} // namespace Sim
