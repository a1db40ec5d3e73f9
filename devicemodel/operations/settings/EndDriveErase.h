#pragma once
// Ends the erase of a drive or volume and returns it to use: the word 2 for
// it in the erase request (0xE4). A volume was handed to its erase by bit 1
// of bBIOSDisableFlag; that bit is cleared again, and the spare map of a
// volume that shares its array cleared with it, before the host rescans.
#include "devicemodel/core/Device.h"
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/OperationReturn.h"

namespace Interface::SysMod {
class BMICDevice;
}

namespace Operations {

// `device` is a logical or a physical drive, `transport` its controller-
// command interface. The result is the erase request's; for a volume whose
// erase ended, a failed sense or write of its configuration replaces it (the
// erase stays ended). A controller without an erase word for the target
// fails with FEATURE_UNSUPPORTED and is sent nothing.
Core::OperationReturn& EndDriveErase(Core::OperationReturn& result, Core::Device& device,
                                     Interface::SysMod::BMICDevice& transport);

// Ending an erase is itself an erase request: unavailable, with its reason,
// where the drive's controller says it takes none; available otherwise.
Core::FilterReturn FilterControllerTakesEraseRequests(const Core::DevicePtr& device);

} // namespace Operations
