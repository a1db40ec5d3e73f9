#pragma once
// An expansion that leaves a mirrored array with an odd drive count turns
// its mirrors into parity volumes; the widest full stripe must then stay
// within what the controller can transform safely.
#include "devicemodel/core/Device.h"
#include "devicemodel/core/OperationReturn.h"
#include "devicemodel/schema/Array.h"

#include <cstdint>

namespace Operations {

// Replaces `result` by a failure ("…_MAX_STRIP_SIZE_EXCEEDED", with the
// largest drive count that fits) when the array holds a RAID 1 or 1+0
// volume, the new drive count is odd and that count times the widest such
// stripe exceeds the smaller of the controller's safe full-stripe size and
// transformation memory. A controller without a safe full-stripe size is not
// limited.
void CheckExpandFullStripeSize(Schema::Array& array, const Core::DevicePtr& controller, std::uint32_t addedDrives,
                               Core::OperationReturn& result);

// The largest total drive count within that limit; 0 when the check does not
// apply.
std::uint16_t MaxDataDrivesForFullStripe(Schema::Array& array, const Core::DevicePtr& controller,
                                         std::uint32_t addedDrives);

} // namespace Operations
