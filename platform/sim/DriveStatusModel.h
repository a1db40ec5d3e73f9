#pragma once
// What a controller's drive reports beyond identity and size: health flags,
// firmware minimum, redundant paths, and a running erase or sanitize.
#include "platform/sim/DriveSecurityModel.h"
#include "platform/sim/EnclosureModel.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Sim {

// An erase the controller runs on the drive, as its erase-state word shows it.
struct ControllerErase {
    std::uint8_t state = 2;    // 1 queued, 2 erasing, 3 completed, 4 failed, 5 aborted
    std::uint8_t pattern = 0;  // bits 3-7 of the word: pattern, or method with a sanitize pattern
    std::uint8_t percent = 0;
    // Not kept with the state: a new process goes on from `percent`.
    std::uint64_t erasedBlocks = 0;
};

// A sanitize that ended failed leaves the drive in failure mode until it is
// allowed out: after an unrestricted sanitize by the exit command, after a
// restricted one not at all.
enum class SanitizeFailure : std::uint8_t { None, Restricted, Unrestricted };

struct DriveStatusDetails {
    bool stamped = true;
    bool failedByPredictiveSpare = false;  // failed with reason 55
    bool predictiveFailure = false;
    bool ncqEnabled = true;                // SATA drives are NCQ capable
    std::uint8_t tvxSupport = 0;           // 0: supported or not asked
    bool unsupportedConfiguration = false;
    bool rapidParityInitialization = true;
    std::string minimumFirmware;
    bool maskedFromHba = false;            // holds configuration metadata
    bool waitingForRescan = false;         // inserted; the controller finds it at its next rescan (WaitingDrives.h)
    std::uint8_t logicalBlocksPerPhysicalBlock = 0;  // a power of two: 3 on 512e drives
    RedundantPaths paths;                  // empty: the box's paths
    std::optional<ControllerErase> erase;
    std::optional<std::uint8_t> sanitizingPercent;  // a sanitize the drive runs itself
    std::uint64_t sanitizedBlocks = 0;              // not kept: a new process goes on from the percent
    bool sanitizeFails = false;         // described: every sanitize of the drive ends failed
    bool sanitizeUnrestricted = false;  // the running sanitize was started unrestricted
    SanitizeFailure sanitizeFailure = SanitizeFailure::None;
    DriveSecurity security;
    std::optional<std::uint8_t> connectorMode;  // DriveConnectorMode.h
};

} // namespace Sim
