#pragma once
// The steps of the physical-drive read, one group of attributes each. They
// read the drive's PHYSICAL_DRIVE_STATUS, the owning controller and
// attributes that earlier steps of the same run published on the drive.
#include "devicemodel/core/Device.h"
#include "devicemodel/operations/read/PhysicalDriveStatusFields.h"
#include "devicemodel/schema/PhysicalDrive.h"

#include <cstdint>
#include <string>

namespace Operations {

class Sanitize;

// "ATTR_NAME_PORT_MODE" value of a connector-mode code; 3 and above unknown.
std::string PortModeValue(std::uint8_t code);

// Masked-from-HBA flag, exposure to the operating system, and on controllers
// with mixed mode the unique identifier, port mode and connectors.
void PublishExposureAndConnectors(Schema::PhysicalDrive& drive, const Core::DevicePtr& controller,
                                  const PhysicalDriveStatusFields& status);
// "ATTR_NAME_PORT", "ATTR_NAME_BOX" and "ATTR_NAME_BAY".
void PublishPortBoxBay(Schema::PhysicalDrive& drive, const Core::DevicePtr& controller,
                       const PhysicalDriveStatusFields& status);
// The redundant paths as a list of maps, on controllers with multi-path
// support; fewer than two paths remove the list.
void PublishMultiDomainPaths(Schema::PhysicalDrive& drive, const Core::DevicePtr& controller,
                             const PhysicalDriveStatusFields& status);

// The sanitize methods the drive supports, with their estimated times.
void PublishSanitizeCapabilities(Schema::PhysicalDrive& drive, const Sanitize& sanitize,
                                 const PhysicalDriveStatusFields& status);
// A sanitize the drive runs by itself: true, with the erase attributes and
// "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS" published, when one is running.
bool PublishDriveLevelErase(Schema::PhysicalDrive& drive, const Core::DevicePtr& controller, Sanitize& sanitize);
// The controller's erase state of the drive; nothing when the controller
// gives none.
void PublishControllerErase(Schema::PhysicalDrive& drive);

// Status, erase state, identity, firmware, temperatures and capacity from a
// successful identify.
void PublishStatusAndIdentity(Schema::PhysicalDrive& drive, const Core::DevicePtr& owningController,
                              const Core::DevicePtr& controller, const PhysicalDriveStatusFields& status,
                              Sanitize& sanitize);
// After a failed identify: FAILED, or FAILED_DUE_TO_PSA for the code of a
// predictive spare activation.
void PublishFailedStatus(Schema::PhysicalDrive& drive, const PhysicalDriveStatusFields& status);
// "ATTR_NAME_BOOT_TARGET" for a drive that is one of the controller's boot volumes.
void PublishBootTarget(Schema::PhysicalDrive& drive, const Core::DevicePtr& controller);

// The minimum good firmware revision of a drive (trimmed texts), with the
// one model that reports none for its early revisions.
std::string MinimumGoodFirmware(const std::string& model, const std::string& revision,
                                const std::string& reportedMinimum);
// Whether the revision is below the minimum, compared byte for byte.
bool NeedsFirmwareUpdate(const std::string& revision, const std::string& minimum);
// The drive's rotational speed rounded to the nearest hundred, half up.
std::uint32_t RoundedRotationalSpeed(std::uint32_t rpm);

// Where the drive sits relative to the controller's memory, on the one model
// whose internal bays 6 and 7 differ; NONE elsewhere.
std::string GetLocationHint(const Core::DevicePtr& controller, const Core::AttributeSource& drive);

} // namespace Operations
