#pragma once
// What a controller's drive reports of its carrier's authentication, its
// encryption and the write-buffer modes it supports.
#include <cstdint>
#include <string>

namespace Sim {

struct DriveSecurity {
    std::uint8_t carrierAuthentication = 0; // 0: no authenticating carrier
    std::uint8_t driveAuthentication = 0;
    std::uint8_t carrierApplicationVersion = 0;
    std::uint8_t carrierBootloaderVersion = 0;
    bool encrypted = false;
    std::uint8_t encryptionFlags = 0; // key states, as the status byte holds them
    std::string encryptionKeyName;
    bool volatileKeys = false;
    bool volatileKeysBackup = false;
    std::uint8_t writeBufferModes = 0; // bits 2-5 of the misc flags
    std::uint64_t rekeyStartedAt = 0;  // file time a rekey was accepted; 0 none
    // File times a conversion to encrypted or back to plaintext was
    // accepted; 0 none (UnitConversion.h).
    std::uint64_t encodeStartedAt = 0;
    std::uint64_t decodeStartedAt = 0;
};

} // namespace Sim
