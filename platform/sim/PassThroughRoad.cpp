// The operating system's SCSI and ATA pass-through (the direct forms: the
// data moves straight to and from the caller's buffer). On a disk they reach
// the device behind the disk; on an array controller's node the controller
// itself.
#include "platform/StorageIoctl.h"
#include "platform/WinErrors.h"
#include "platform/sim/AtaDrive.h"
#include "platform/sim/ByteFields.h"
#include "platform/sim/Request.h"

#include <algorithm>
#include <cstring>

namespace Sim {

namespace {

// Picks the target from the kind of endpoint. A disk that is not in the state, or a node whose
// adapter is absent, is no controller or is marked `aac`, yields the target as
// default-constructed, and the caller passes that on without a check of its own.
ScsiTarget PassThroughTarget(Request& request)
{
    ScsiTarget target;
    if (request.Target().kind == Endpoint::Kind::Disk) {
        if (const OsDisk* disk = request.State().os.FindDisk(request.Target().disk)) {
            return DiskTarget(*disk);
        }
        return target;
    }
    const Adapter* adapter = request.NodeAdapter();
    if (adapter != nullptr && adapter->controller && !adapter->aac) {
        target.kind = ScsiTarget::Kind::Controller;
        target.adapter = request.NodeAdapterIndex();
    }
    return target;
}

} // namespace

// Checks the caller's structure, has the request answer the command block, then writes the
// structure back with the sense bytes at the offset the caller chose. ERROR_SUCCESS means only
// that the command was answered: its own result is in ScsiStatus and the sense. Read data goes to
// DataBuffer, not to `output`.
win::DWORD AnswerScsiPassThrough(Request& request, std::span<const std::uint8_t> input, std::span<std::uint8_t> output,
                                 win::DWORD& bytesReturned)
{
    win::SCSI_PASS_THROUGH_DIRECT sptd{};
    if (input.size() < sizeof(sptd) || output.size() < sizeof(sptd)) {
        return win::ERROR_INVALID_PARAMETER;
    }
    // Works on a copy, so the byte buffer need not be aligned for the structure.
    std::memcpy(&sptd, input.data(), sizeof(sptd));
    // A transfer length needs a buffer, and the sense area must end within `output`: offset 56
    // with length 32 needs at least 88 bytes.
    if (sptd.Length != sizeof(sptd) || sptd.CdbLength == 0 || sptd.CdbLength > 16 ||
        (sptd.DataTransferLength != 0 && sptd.DataBuffer == nullptr) ||
        (sptd.SenseInfoLength != 0 &&
         std::size_t{sptd.SenseInfoOffset} + sptd.SenseInfoLength > output.size())) {
        return win::ERROR_INVALID_PARAMETER;
    }
    if (request.Target().kind == Endpoint::Kind::Volume) {
        // Tested after the structure, so a malformed request to a volume still answers
        // ERROR_INVALID_PARAMETER.
        return win::ERROR_INVALID_FUNCTION;
    }
    const ScsiTarget target = PassThroughTarget(request);
    auto* data = static_cast<std::uint8_t*>(sptd.DataBuffer);
    // Any other direction value leaves both flags false; the command then gets no outgoing data
    // and an allowance of 0 bytes for incoming data.
    const bool in = sptd.DataIn == win::SCSI_IOCTL_DATA_IN;
    const bool out = sptd.DataIn == win::SCSI_IOCTL_DATA_OUT;
    const std::span<const std::uint8_t> dataOut =
        out && data != nullptr ? std::span<const std::uint8_t>(data, sptd.DataTransferLength)
                               : std::span<const std::uint8_t>();
    const ControllerReply reply = request.AnswerScsi(
        target, {std::span<const std::uint8_t>(sptd.Cdb, sptd.CdbLength), dataOut, in ? sptd.DataTransferLength : 0u});

    // Has to precede the writes of the structure and the sense below, which replace parts of these
    // bytes. Whatever the caller placed after the structure is thereby handed back.
    std::copy(input.begin(), input.begin() + std::min(input.size(), output.size()), output.begin());
    sptd.ScsiStatus = reply.scsiStatus;
    if (request.Target().kind == Endpoint::Kind::Disk) {
        // The disk's class driver addresses its own unit.
        if (const OsDisk* disk = request.State().os.FindDisk(request.Target().disk)) {
            sptd.PathId = disk->path;
            sptd.TargetId = disk->target;
            sptd.Lun = disk->lun;
        }
    }
    if (in && data != nullptr) {
        // Never more than the caller's buffer holds. The length handed back is what was copied: 36
        // bytes answered to a request for 96 leave 36.
        const std::size_t n = std::min<std::size_t>(reply.data.size(), sptd.DataTransferLength);
        // An empty vector may give a null pointer, which memcpy must not receive even for zero
        // bytes.
        if (n != 0) {
            std::memcpy(data, reply.data.data(), n);
        }
        sptd.DataTransferLength = static_cast<win::ULONG>(n);
        request.Record().bytesAnswered = static_cast<std::uint32_t>(n);
    }
    // Cut to the caller's room, which is itself a UCHAR, so the narrowing below loses nothing.
    const std::size_t senseLength = std::min<std::size_t>(reply.sense.size(), sptd.SenseInfoLength);
    sptd.SenseInfoLength = static_cast<win::UCHAR>(senseLength);
    std::memcpy(output.data(), &sptd, sizeof(sptd));
    if (senseLength != 0) {
        std::copy_n(reply.sense.begin(), senseLength, output.begin() + sptd.SenseInfoOffset);
    }
    request.Record().scsiStatus = reply.scsiStatus;
    // Counts up to the end of the sense, including any gap before it: 18 bytes at offset 56 make
    // 74. Without sense only the structure counts.
    bytesReturned = static_cast<win::DWORD>(senseLength != 0 ? sptd.SenseInfoOffset + senseLength : sizeof(sptd));
    return win::ERROR_SUCCESS;
}

// Joins the two task files into one set of registers, has the drive answer, keeps what changed,
// and splits the resulting registers into the same two arrays. An aborted command also answers
// ERROR_SUCCESS, so callers must look at the returned registers. `output` receives the structure
// alone; read data goes to DataBuffer.
win::DWORD AnswerAtaPassThrough(Request& request, std::span<const std::uint8_t> input, std::span<std::uint8_t> output,
                                win::DWORD& bytesReturned)
{
    win::ATA_PASS_THROUGH_DIRECT apt{};
    if (input.size() < sizeof(apt) || output.size() < sizeof(apt)) {
        return win::ERROR_INVALID_PARAMETER;
    }
    std::memcpy(&apt, input.data(), sizeof(apt));
    if (apt.Length != sizeof(apt) || (apt.DataTransferLength != 0 && apt.DataBuffer == nullptr)) {
        return win::ERROR_INVALID_PARAMETER;
    }
    // Narrower than the SCSI form, which also accepts a controller's node.
    if (request.Target().kind != Endpoint::Kind::Disk) {
        return win::ERROR_INVALID_FUNCTION;
    }
    const OsDisk* disk = request.State().os.FindDisk(request.Target().disk);
    DiskUnit unit = disk != nullptr ? request.Unit(DiskTarget(*disk)) : DiskUnit();
    if (unit.drive == nullptr || !unit.identity.sata) {
        return win::ERROR_NOT_SUPPORTED;  // only ATA drives take ATA commands
    }
    const bool extended = (apt.AtaFlags & win::ATA_FLAGS_48BIT_COMMAND) != 0;
    const std::uint8_t* previous = apt.PreviousTaskFile;
    const std::uint8_t* current = apt.CurrentTaskFile;
    AtaRegisters in;
    // The previous task file holds the high bytes and counts only for 48-bit commands: count bytes
    // 0x01 and 0x08 make 0x0108, or just 8 without the flag.
    in.features = static_cast<std::uint16_t>((extended ? previous[0] << 8 : 0) | current[0]);
    in.count = static_cast<std::uint16_t>((extended ? previous[1] << 8 : 0) | current[1]);
    in.lba = std::uint64_t(current[2]) | (std::uint64_t(current[3]) << 8) | (std::uint64_t(current[4]) << 16);
    if (extended) {
        // Each byte is widened before the shift, since shifting an int by 32 or 40 bits is
        // undefined.
        in.lba |= (std::uint64_t(previous[2]) << 24) | (std::uint64_t(previous[3]) << 32) |
                  (std::uint64_t(previous[4]) << 40);
    }
    // Passed on whole: in 28-bit commands its low four bits are the top of the block address,
    // which `lba` does not include.
    in.device = current[5];
    in.command = current[6];
    auto* data = static_cast<std::uint8_t*>(apt.DataBuffer);
    const bool dataIn = (apt.AtaFlags & win::ATA_FLAGS_DATA_IN) != 0;
    const bool dataOut = (apt.AtaFlags & win::ATA_FLAGS_DATA_OUT) != 0;
    AtaOutcome outcome;
    // With this fault armed the drive is not asked at all.
    if (request.FaultIs(Fault::Type::CheckCondition)) {
        outcome = AtaAborted(in);
    } else {
        outcome = AnswerAta(unit, in,
                            dataOut && data != nullptr ? std::span<const std::uint8_t>(data, apt.DataTransferLength)
                                                       : std::span<const std::uint8_t>(),
                            dataIn ? apt.DataTransferLength : 0);
    }
    if (outcome.stateChanged) {
        request.StateHasChanged();
    }
    if (outcome.blocksChanged) {
        request.BlocksHaveChanged();
    }
    // Runs after the marks above and only when something changed. If the changes cannot be kept,
    // the finished command is turned into an aborted one, so that the caller does not take it for
    // done.
    if ((outcome.stateChanged || outcome.blocksChanged) && !request.KeepChanges()) {
        outcome = AtaAborted(in);
    }
    if (dataIn && data != nullptr) {
        std::size_t n = std::min<std::size_t>(outcome.data.size(), apt.DataTransferLength);
        if (request.FaultIs(Fault::Type::ShortTransfer)) {
            // The fault can only lower the count: a value of 100 cuts 512 bytes to 100, while a
            // value above `n` has no effect. The registers are not touched by it.
            n = std::min<std::size_t>(n, request.ArmedFault()->value);
        }
        if (n != 0) {
            std::memcpy(data, outcome.data.data(), n);
        }
        request.Record().bytesAnswered = static_cast<std::uint32_t>(n);
    }
    const AtaRegisters& r = outcome.registers;
    // Same order as on the way in, except that the error takes the place of the features. An `lba`
    // of 0x123456789A puts 9A 78 56 here and 34 12 00 into the previous file.
    const std::uint8_t currentOut[8] = {r.error,
                                        static_cast<std::uint8_t>(r.count),
                                        static_cast<std::uint8_t>(r.lba),
                                        static_cast<std::uint8_t>(r.lba >> 8),
                                        static_cast<std::uint8_t>(r.lba >> 16),
                                        r.device,
                                        r.command,
                                        0};
    // Filled for 28-bit commands too, so the caller's previous bytes do not survive the call.
    const std::uint8_t previousOut[8] = {0,
                                         static_cast<std::uint8_t>(r.count >> 8),
                                         static_cast<std::uint8_t>(r.lba >> 24),
                                         static_cast<std::uint8_t>(r.lba >> 32),
                                         static_cast<std::uint8_t>(r.lba >> 40),
                                         0,
                                         0,
                                         0};
    std::memcpy(apt.CurrentTaskFile, currentOut, 8);
    std::memcpy(apt.PreviousTaskFile, previousOut, 8);
    std::memcpy(output.data(), &apt, sizeof(apt));
    bytesReturned = sizeof(apt);
    return win::ERROR_SUCCESS;
}

} // namespace Sim
