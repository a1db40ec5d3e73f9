#pragma once
// The coded values of the logical drive information read and their
// attribute-value texts. Codes without a row read as the fallback the
// caller gives (the tables' comments name it).
#include "devicemodel/schema/ValueTextTable.h"

#include <cstdint>
#include <span>

namespace Operations {

// Erase word bits 0-2 (fallback ERASING); bits 5-7 (fallback PATTERN_2).
std::span<const Schema::CodeText> LogicalDriveEraseStatusTexts();
std::span<const Schema::CodeText> LogicalDriveErasePatternTexts();

// bParityShiftFactor (fallback UNKNOWN) and bParityDistributionMode & 3.
std::span<const Schema::CodeText> ParityShiftTexts();
std::span<const Schema::CodeText> ParityDistributionTexts();

// SSD caching of one volume; each falls back to its UNKNOWN text.
std::span<const Schema::CodeText> LUCacheStateTexts();
std::span<const Schema::CodeText> CacheWritePolicyTexts();
std::span<const Schema::CodeText> CacheWritePolicyRequestedTexts();
std::span<const Schema::CodeText> CacheWritePolicyStatusTexts();
std::span<const Schema::CodeText> CacheAlgorithmTexts();

// One yes/no attribute per bit of a status byte.
struct FlagBit {
    const char* attribute;
    std::uint8_t mask;
};

// bEncryptionFlags bits 1-5, then bAdditionalEncryptionFlags bits 0-1.
std::span<const FlagBit> EncryptionStateFlags();
std::span<const FlagBit> VolatileKeyFlags();
// (bAdditionalEncryptionFlags >> 2) & 7 (fallback NO_OP).
std::span<const Schema::CodeText> VolatileKeyStatusTexts();

// bSpareStatus bits 0-5, and bits 6-7 with predictive spare rebuild.
std::span<const FlagBit> VolumeSpareStatusFlags();
std::span<const FlagBit> PredictiveSpareRebuildFlags();

} // namespace Operations
