#pragma once
// The controller's store of deferred drive-firmware packages: the drive
// formats it runs ("0101" SAS, "0102" SAS and SATA; empty: none), the
// segments of a package being collected, and per drive a package queued for
// the next boot with the record the host reads back.
#include <cstdint>
#include <string>
#include <vector>

namespace Sim {

struct DeferredPackage {
    std::uint16_t drive = 0;
    std::vector<std::uint8_t> package;  // checked when queued
    bool queued = false;                // runs at the next power-on
    std::vector<std::uint8_t> record;   // status and request blocks, 156 bytes
};

struct DeferredUpdates {
    std::string ddffVersion;
    // Collection in progress (lost with the power).
    std::uint16_t collectingDrive = 0;
    std::uint8_t segmentCount = 0;
    std::uint8_t segmentsCollected = 0;
    std::vector<std::uint8_t> collected;
    std::vector<DeferredPackage> packages;
};

} // namespace Sim
