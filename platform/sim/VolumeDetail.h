#pragma once
// The parts of a logical drive's state that only its configuration, status,
// SSD-cache and erase answers show: split-mirror pairing and backup time,
// alignment and parity layout, rebuild and expansion progress, spare and
// encryption state, SSD-cache pair state, and the erase word. All default
// to the plain state (nothing in progress, no flags).
#include "platform/sim/CachingCounters.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Sim {

struct VolumeDetail {
    // Configuration (host writes of the configuration keep their own).
    std::uint8_t alignmentExponent = 0; // 2^(n + 9) bytes
    std::uint32_t otherSignature = 0; // split-mirror partner
    bool splitMirrorBackup = false;
    std::uint32_t backupTimestamp = 0; // packed date and time
    bool bootDisabled = false;
    bool stripeLockUp = false;
    std::uint8_t parityDistribution = 0;
    bool driveTypeMix = false;
    std::uint8_t cacheAlgorithm = 0;
    // Status.
    std::uint64_t blocksLeft = 0;
    // The size the host sees while the volume grows (0: its size): the old
    // one until the controller has moved the data.
    std::uint64_t hostBlocks = 0;
    // Grows each time the volume is created again over a failed one: the
    // host then reads a new, zeroed disk under the same identity.
    std::uint32_t contentsGeneration = 0;
    std::optional<std::uint16_t> rebuildingDrive;
    std::vector<std::uint16_t> replacementDrives;
    std::uint8_t spareStatus = 0;
    bool mediaExchanged = false;
    std::uint8_t expandFailure = 0;
    bool eraseFlag = false; // bUnitFlags bit 7
    std::uint8_t encryptionFlags = 0;
    std::uint8_t additionalEncryptionFlags = 0;
    std::uint64_t encodeStartedAt = 0;  // file time an encode was accepted; 0 none
    std::uint8_t redundantCablingFlags = 0;
    // SSD-cache pair.
    std::uint8_t cacheState = 1; // good
    std::uint32_t dirtyLines = 0;
    std::uint32_t startingDirtyLines = 0;
    std::uint8_t writePolicyReason = 0;
    std::optional<std::uint8_t> requestedWritePolicy; // else the current one
    CachingCounters cacheCounters;
    // Erase word of controllers beyond 32 logical drives.
    std::uint16_t eraseWord = 0;
    std::uint64_t erasedBlocks = 0; // not kept: a new process goes on from the word's percent
    // Drives the failure map still names although they work again; the
    // volume's configuration written back unchanged clears them.
    std::vector<std::uint16_t> staleFailedDrives;
    // Where a key-waiting volume's key can come from: the master key it was
    // made under elsewhere (a digest of its name), or the key manager's key
    // of that index.
    std::string foreignKeyDigest;
    std::optional<std::uint16_t> managerKey;
    // File time the volatile-key action of the additional flags began; 0 none.
    std::uint64_t volatileActionStartedAt = 0;
    std::uint64_t rekeyStartedAt = 0;  // file time a rekey was accepted; 0 none
    std::uint64_t decodeStartedAt = 0;  // file time a return to plaintext was accepted; 0 none
};

} // namespace Sim
