/*
 * Arms a controller to fall silent at a set time and tells whether that time has come. No timer
 * runs: the command only stores a deadline in the adapter's controller, and the later query
 * compares the same clock with it.
 */
#include "platform/sim/FirmwareFault.h"

#include "common/Clock.h"
#include "platform/sim/ByteFields.h"

namespace Sim {

namespace {

constexpr std::size_t kInjectFaultBytes = 512;
// dwFailureTypes: 1 an endless loop, 2 a lockup; both end in silence.
constexpr std::uint32_t kInfiniteLoop = 1;
constexpr std::uint32_t kLockup = 2;

} // namespace

ControllerReply InjectFirmwareFault(Adapter& adapter, const ControllerRequest& request)
{
    // Checked before the two fields are read, since both are taken from the buffer by offset.
    if (request.dataOut.size() < kInjectFaultBytes) {
        return ControllerReply::Invalid(0x26); // parameter list too short
    }
    const auto seconds = static_cast<std::uint32_t>(Bytes::GetLittle(request.dataOut, 0, 4));
    const auto type = static_cast<std::uint32_t>(Bytes::GetLittle(request.dataOut, 8, 4));
    if (type != kInfiniteLoop && type != kLockup) {
        return ControllerReply::Invalid(0x26, 0x02); // parameter value invalid
    }
    // The seconds are widened to 64 bits before the multiplication, because 430 seconds of 100 ns
    // units already exceed 32 bits. A later request replaces the deadline.
    adapter.controller->firmwareFaultAt =
        Common::GetClock().GetSystemTimeAsFileTime() + std::uint64_t{seconds} * Common::kFileTimePerSecond;
    return ControllerReply::Done();
}

bool FirmwareFaultStruck(const Adapter& adapter)
{
    return adapter.controller && adapter.controller->firmwareFaultAt &&
           Common::GetClock().GetSystemTimeAsFileTime() >= *adapter.controller->firmwareFaultAt;
}

} // namespace Sim
