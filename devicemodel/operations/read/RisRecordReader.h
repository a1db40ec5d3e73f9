#pragma once
// The record an array controller keeps on each drive it configured, in the
// drive's reserved information area: which controller created it and where
// that controller had the drive.
#include "devicemodel/core/Device.h"
#include "devicemodel/schema/IdentifyPhysicalDrive.h"
#include "devicemodel/schema/PhysicalDrive.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Operations {

class RisRecordReader {
public:
    // Reads no more than this many blocks whatever the drive reports; the
    // record needs fewer than 48.
    static constexpr std::uint32_t kMaximumBlocks = 2048;

    // Identifies the drive and reads its reserved area.
    explicit RisRecordReader(Schema::PhysicalDrive& drive);

    bool IsValid() const { return valid_; }
    std::string GetCreatingControllerSerialNumber() const;
    std::uint8_t GetCreatingDriveBox() const;
    std::uint8_t GetCreatingDriveBay() const;
    std::uint8_t GetCreatingDriveIndex() const { return index_; }

    // The checks of a record as read; a record too short for a check fails it.
    static bool IsValidRecord(std::span<const std::uint8_t> record);

private:
    void Load();
    bool ReadReservedArea();

    bool valid_ = false;
    std::uint8_t index_ = 0;
    Schema::PhysicalDrive& drive_;
    Core::DevicePtr controller_;
    Schema::PhysicalDriveStatusBuffer status_;
    std::vector<std::uint8_t> record_;
};

} // namespace Operations
