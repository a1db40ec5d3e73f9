#pragma once
// Steps of the physical-drive read that follow the interface: drive and
// carrier authentication, the solid-state wear gauge, encryption state,
// write-buffer modes, the controller's per-drive statistics and the record
// the creating controller left on the drive.
#include "devicemodel/core/Device.h"
#include "devicemodel/operations/read/PhysicalDriveStatusFields.h"
#include "devicemodel/schema/PhysicalDrive.h"

#include <cstdint>
#include <optional>

namespace Operations {

// What a wear level and the power-on hours say about the drive's remaining life.
struct WearEstimate {
    std::uint32_t remainingDays = 0;
    bool within56Days = false;
    const char* utilizationWarning = ""; // an ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_ value
};

// The estimate for `used` percent of endurance after `hours`; none when the
// drive tripped its wear-out alarm, reports no wear or no hours.
std::optional<WearEstimate> EstimateWearOut(double used, std::uint64_t hours, bool wearOutTrip);

// Publishes the estimate attributes, or removes them when there is none:
// a value from an earlier run would describe a state the drive no longer reports.
void PublishWearEstimate(Core::AttributeSubscriber& drive, const std::optional<WearEstimate>& estimate);

// Removes every wear attribute but "ATTR_NAME_EXINFO_SUPPORTED".
void RemoveWearFigures(Core::AttributeSubscriber& drive);

// Each step checks the controller's support itself; `controller` may be empty.
void PublishAuthentication(Schema::PhysicalDrive& drive, const Core::DevicePtr& controller,
                           const PhysicalDriveStatusFields& status);
void PublishWearGauge(Schema::PhysicalDrive& drive, const Core::DevicePtr& controller,
                      const PhysicalDriveStatusFields& status);
void PublishEncryption(Schema::PhysicalDrive& drive, const Core::DevicePtr& controller,
                       const PhysicalDriveStatusFields& status);
void PublishWriteBufferModes(Schema::PhysicalDrive& drive, const PhysicalDriveStatusFields& status);

// The controller's error and activity counters of a stamped drive; a failed
// command leaves the earlier values.
void PublishMNPStatistics(Schema::PhysicalDrive& drive, const PhysicalDriveStatusFields& status);

// With the record switch on: which controller created the drive's record,
// and whether the record is valid.
void PublishCreatingController(Schema::PhysicalDrive& drive);

} // namespace Operations
