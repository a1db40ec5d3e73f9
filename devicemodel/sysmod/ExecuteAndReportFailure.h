#pragma once
// How operations send controller and SCSI commands: only while their result
// is still a success, and on failure with the raw status and its translated
// status text written into the result.
#include "common/SharedPtr.h"

namespace Core {
class Device;
class OperationReturn;
} // namespace Core

namespace Interface::SysMod {

class BmicCommand;
class ScsiCommand;
class BMICDevice;
class SCSIDevice;

// Each returns true when the result was already a failure (nothing is sent)
// or the command succeeded, and false when this send failed.
bool ExecuteBmicAndReportFailure(BmicCommand& command, Core::Device& device,
                                 Core::OperationReturn& result);
bool ExecuteBmicAndReportFailure(BmicCommand& command, const Common::shared_ptr<Core::Device>& device,
                                 Core::OperationReturn& result);
bool ExecuteBmicAndReportFailure(BmicCommand& command, BMICDevice* transport,
                                 Core::OperationReturn& result);

bool ExecuteScsiAndReportFailure(ScsiCommand& command, Core::Device& device,
                                 Core::OperationReturn& result);
bool ExecuteScsiAndReportFailure(ScsiCommand& command, const Common::shared_ptr<Core::Device>& device,
                                 Core::OperationReturn& result);
bool ExecuteScsiAndReportFailure(ScsiCommand& command, SCSIDevice* transport,
                                 Core::OperationReturn& result);

} // namespace Interface::SysMod
