/*
 * Turns a pass-through buffer into a SCSI command and writes the device's answer back into the
 * same buffer. WriteSspAnswer needs a buffer that ReadSspCommand has accepted, because it copies
 * within the lengths checked there without checking them again.
 */
#include "platform/sim/SspPassThrough.h"

#include "platform/MiniportLayouts.h"
#include "platform/sim/ByteFields.h"

#include <algorithm>

namespace Sim {

std::optional<ScsiCdb> ReadSspCommand(std::span<const std::uint8_t> buffer)
{
    namespace L = win::CsmiSspLayout;
    if (buffer.size() < L::kData) {
        return std::nullopt;
    }
    const std::size_t cdbLength = buffer[L::kCdbLength];
    const auto flags = static_cast<std::uint32_t>(Bytes::GetLittle(buffer, L::kFlags, 4));
    const std::size_t dataLength = Bytes::GetLittle(buffer, L::kDataLength, 4);
    const std::span<const std::uint8_t> data = buffer.subspan(L::kData);
    // With 100 bytes behind the header, a data length of 101 is refused.
    if (cdbLength == 0 || cdbLength > 16 || dataLength > data.size()) {
        return std::nullopt;
    }
    ScsiCdb command;
    command.cdb = buffer.subspan(L::kCdb, cdbLength);
    // With neither flag set the command moves no data, whatever length the buffer states.
    if ((flags & L::kFlagWrite) != 0) {
        command.dataOut = data.first(dataLength);
    }
    if ((flags & L::kFlagRead) != 0) {
        command.dataInLength = dataLength;
    }
    return command;
}

std::size_t WriteSspAnswer(std::span<std::uint8_t> buffer, const ScsiCdb& command, const ControllerReply& reply)
{
    namespace L = win::CsmiSspLayout;
    buffer[L::kScsiStatus] = reply.scsiStatus;
    // Longer sense data is cut to the response area, and the length written is the cut one.
    const std::size_t senseLength = std::min(reply.sense.size(), L::kResponseCapacity);
    buffer[L::kDataPresent] = senseLength != 0 ? L::kDataPresentSense : L::kDataPresentNone;
    Bytes::PutBig(buffer, L::kResponseLength, 2, senseLength);
    std::copy_n(reply.sense.begin(), senseLength, buffer.begin() + L::kResponse);
    // A read reports what the device returned; a write, all it was sent.
    std::size_t transferred = command.dataOut.size();
    if (command.dataInLength != 0) {
        // If the device returns 512 bytes to a read of 36, then 36 are copied and reported.
        transferred = std::min(reply.data.size(), command.dataInLength);
        std::copy_n(reply.data.begin(), transferred, buffer.begin() + L::kData);
    }
    Bytes::PutLittle(buffer, L::kBytesTransferred, 4, transferred);
    return transferred;
}

} // namespace Sim
