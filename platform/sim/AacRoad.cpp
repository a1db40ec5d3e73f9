// The AAC management interface ("AACAPI") of the controllers of the AAC
// driver: the two adapter requests, the adapter command that finds the
// virtual enclosure processor, and raw SCSI request blocks to that
// processor's address, which carry controller commands, standard CDBs and
// the controller's tunnels to the devices behind it.
#include "platform/MiniportLayouts.h"
#include "platform/WinErrors.h"
#include "platform/sim/ByteFields.h"
#include "platform/sim/Request.h"
#include "platform/sim/SspPassThrough.h"

#include <algorithm>

namespace Sim {

namespace {

namespace Srb = win::AacRawSrbLayout;
namespace Ssp = win::CsmiSspLayout;

// Copies the request into the answer, which may be larger.
bool Prepare(std::span<const std::uint8_t> input, std::span<std::uint8_t> output, std::size_t answerSize)
{
    // Nothing is written when the output is too small, so callers can return an error at once.
    if (output.size() < answerSize) {
        return false;
    }
    // Clearing first leaves zeros after a short request: 8 bytes in a 20-byte answer are followed
    // by 12 zeros. The two spans must not overlap, or the fill would erase the request before it
    // is copied.
    std::fill(output.begin(), output.begin() + static_cast<std::ptrdiff_t>(answerSize), 0);
    std::copy_n(input.begin(), std::min(input.size(), answerSize), output.begin());
    return true;
}

// Works in place: the answer already holds a copy of the request, so the command is read from the
// payload that then receives the result. The answer must reach at least to the payload's end.
void AdapterCommand(const AacInterface& aac, std::span<std::uint8_t> answer)
{
    namespace L = win::AacAdapterCommandLayout;
    const std::span<std::uint8_t> payload = answer.subspan(L::kPayload, L::kPayloadSize);
    const auto command = static_cast<std::uint16_t>(Bytes::GetLittle(payload, L::kCommand, 2));
    if (command == L::kQueryFeatures) {
        Bytes::PutLittle(payload, L::kFeatureBits, 4, aac.virtualSep ? L::kFeatureVirtualSep : 0);
    } else if (command == L::kQueryVirtualSep && aac.virtualSep) {
        // This is the address that RawSrb later compares with, so a caller asks for it here before
        // sending request blocks.
        Bytes::PutLittle(payload, L::kSepPath, 2, aac.path);
        Bytes::PutLittle(payload, L::kSepTarget, 2, aac.target);
        Bytes::PutLittle(payload, L::kSepLun, 2, aac.lun);
    } else {
        // A query for the virtual processor also ends here when the adapter has none.
        SetReturnCode(answer, 1);
    }
}

// The controller tunnel: a CSMI SSP buffer whose LUN names the device.
ControllerReply Tunnel(Request& request, std::span<std::uint8_t> inner)
{
    // An unreadable SSP buffer reaches no device; it is answered with sense key 5 (illegal
    // request) and additional code 0x26.
    const std::optional<ScsiCdb> command = ReadSspCommand(inner);
    if (!command) {
        return ControllerReply::CheckCondition(0x05, 0x26, 0x00);
    }
    const ScsiTarget target = FindLunTarget(request.State().machine, request.NodeAdapterIndex(),
                                            inner.subspan(Ssp::kLun, 8));
    ControllerReply reply = request.AnswerScsi(target, *command);
    // Must come before the data is cleared, because the device's data travels back inside the
    // tunnelled buffer.
    WriteSspAnswer(inner, *command, reply);
    // The tunnel command itself reports the device's status and sense.
    reply.data.clear();
    return reply;
}

// Checks the block, runs its CDB as a tunnel or on the controller itself, and writes status, sense
// and data back into the same block. Once the layout is accepted, the call returns success, and
// the outcome has to be read from the block's status fields.
win::DWORD RawSrb(Request& request, const AacInterface& aac, std::span<const std::uint8_t> input,
                  std::span<std::uint8_t> output, win::DWORD& bytesReturned)
{
    if (input.size() < Srb::kSense || !Prepare(input, output, input.size())) {
        return win::ERROR_INVALID_PARAMETER;
    }
    std::span<std::uint8_t> buffer = output.first(input.size());
    // The lengths are read before anything is answered, since the sense and transfer length fields
    // are overwritten with actual counts at the end. The data position depends on the sense room
    // the caller asked for.
    const std::size_t cdbLength = buffer[Srb::kCdbLength];
    const std::size_t senseRoom = buffer[Srb::kSenseLength];
    const std::uint32_t flags = static_cast<std::uint32_t>(Bytes::GetLittle(buffer, Srb::kFlags, 4));
    const std::size_t dataLength = Bytes::GetLittle(buffer, Srb::kDataTransferLength, 4);
    const std::size_t dataOffset = Srb::DataOffset(senseRoom);
    // Also keeps the CDB copy and the data span below within the block.
    if (cdbLength == 0 || cdbLength > 16 || dataOffset + dataLength > buffer.size()) {
        return win::ERROR_INVALID_PARAMETER;
    }
    bytesReturned = static_cast<win::DWORD>(buffer.size());
    // A block for another address, or for an adapter without the virtual processor, comes back
    // whole with a no-device status, although the call itself succeeds.
    const bool ours = aac.virtualSep && buffer[Srb::kPath] == aac.path && buffer[Srb::kTarget] == aac.target &&
                      buffer[Srb::kLun] == aac.lun;
    if (!ours) {
        buffer[Srb::kSrbStatus] = Srb::kSrbStatusNoDevice;
        return win::ERROR_SUCCESS;
    }
    const std::vector<std::uint8_t> cdb(buffer.begin() + Srb::kCdb,
                                        buffer.begin() + static_cast<std::ptrdiff_t>(Srb::kCdb + cdbLength));
    std::span<std::uint8_t> data = buffer.subspan(dataOffset, dataLength);
    const bool dataIn = (flags & Srb::kFlagDataIn) != 0;
    const bool dataOut = (flags & Srb::kFlagDataOut) != 0;
    ControllerReply reply;
    std::size_t transferred = 0;
    // A tunnel is a 16-byte CDB with these values in bytes 0 and 6; byte 5 then tells SSP from
    // SMP.
    const bool tunnel = cdb.size() == 16 && cdb[0] == 0x27 && cdb[6] == win::AacTunnelLayout::kOpcode;
    if (tunnel && cdb[5] == win::CSMI_SSP_PASS_THROUGH) {
        reply = Tunnel(request, data);
        transferred = dataLength;
    } else if (tunnel && cdb[5] == win::CSMI_SMP_PASS_THROUGH) {
        // The controller reaches no expander of its own through this road.
        if (data.size() > win::CsmiSmpLayout::kConnectionStatus) {
            // The failure is reported inside the tunnelled buffer, while the outer reply stays as
            // it was constructed.
            data[win::CsmiSmpLayout::kConnectionStatus] = Ssp::kNoDestination;
            SetReturnCode(data, 1);
        }
        transferred = dataLength;
    } else {
        ScsiTarget controller{ScsiTarget::Kind::Controller, request.NodeAdapterIndex(), 0};
        // Data is passed on just when the block is marked as sending; otherwise the buffer's
        // contents are ignored.
        const std::vector<std::uint8_t> sent =
            dataOut ? std::vector<std::uint8_t>(data.begin(), data.end()) : std::vector<std::uint8_t>();
        reply = request.AnswerScsi(controller, {cdb, sent, dataIn ? dataLength : 0});
        if (dataIn) {
            // A 36-byte reply to a 96-byte request transfers 36 and leaves the other 60 bytes as
            // the caller sent them; a 512-byte reply is cut to 96.
            transferred = std::min(reply.data.size(), dataLength);
            std::copy_n(reply.data.begin(), transferred, data.begin());
        } else if (dataOut) {
            transferred = dataLength;
        }
    }
    // Sense is cut to the caller's room: 18 bytes with room for 8 store 8, and the length field
    // then says 8.
    const std::size_t senseLength = std::min(reply.sense.size(), senseRoom);
    std::copy_n(reply.sense.begin(), senseLength, buffer.begin() + Srb::kSense);
    buffer[Srb::kSenseLength] = static_cast<std::uint8_t>(senseLength);
    buffer[Srb::kScsiStatus] = reply.scsiStatus;
    // The 0x80 bit is added to the error status when sense bytes were really stored, so a caller
    // with no sense room does not see it.
    buffer[Srb::kSrbStatus] = reply.scsiStatus == 0 ? Srb::kSrbStatusSuccess
                                                    : static_cast<std::uint8_t>(Srb::kSrbStatusError |
                                                                                (senseLength != 0 ? 0x80 : 0));
    // Replaces the requested length with the bytes actually moved.
    Bytes::PutLittle(buffer, Srb::kDataTransferLength, 4, transferred);
    request.Record().scsiStatus = reply.scsiStatus;
    request.Record().bytesAnswered = static_cast<std::uint32_t>(transferred);
    return win::ERROR_SUCCESS;
}

} // namespace

// Needs an adapter with the AAC interface. Raw request blocks are answered at the size of their
// input, while the other three codes have fixed answer sizes and accept a shorter request.
win::DWORD AnswerAacRoad(Request& request, win::DWORD controlCode, std::span<const std::uint8_t> input,
                         std::span<std::uint8_t> output, win::DWORD& bytesReturned)
{
    const Adapter* adapter = request.NodeAdapter();
    if (adapter == nullptr || !adapter->aac) {
        return win::ERROR_NOT_SUPPORTED;
    }
    const AacInterface& aac = *adapter->aac;
    std::size_t answerSize = 0;
    switch (controlCode) {
    case win::AAC_ADAPTER_REQUEST_1:
        answerSize = win::AacAdapterRequestLayout::kRequest1Size;
        break;
    case win::AAC_ADAPTER_REQUEST_2:
        answerSize = win::AacAdapterRequestLayout::kRequest2Size;
        break;
    case win::AAC_ADAPTER_COMMAND:
        answerSize = win::AacAdapterCommandLayout::kOutputSize;
        break;
    case win::AAC_RAW_SRB:
        // An armed refusal returns the block as it was sent, apart from the return code, and the
        // CDB is not run.
        if (request.FaultIs(Fault::Type::DriverRefusal)) {
            if (!Prepare(input, output, input.size())) {
                return win::ERROR_INVALID_PARAMETER;
            }
            SetReturnCode(output, request.ArmedFault()->value);  // the block stays pending
            bytesReturned = static_cast<win::DWORD>(input.size());
            return win::ERROR_SUCCESS;
        }
        return RawSrb(request, aac, input, output, bytesReturned);
    default:
        return win::ERROR_INVALID_FUNCTION;
    }
    // From here on the answer is a zero-padded copy of the request, and the branches below change
    // just their own fields. The first adapter request has no branch, so without a refusal it goes
    // back as that copy.
    if (!Prepare(input, output, answerSize)) {
        return win::ERROR_INSUFFICIENT_BUFFER;
    }
    const std::span<std::uint8_t> answer = output.first(answerSize);
    // Tested first, so a refusal leaves none of the normal result fields filled in.
    if (request.FaultIs(Fault::Type::DriverRefusal)) {
        SetReturnCode(answer, request.ArmedFault()->value);
    } else if (controlCode == win::AAC_ADAPTER_REQUEST_2) {
        Bytes::PutLittle(answer, win::AacAdapterRequestLayout::kRequest2Flags, 4, 0x2);
    } else if (controlCode == win::AAC_ADAPTER_COMMAND) {
        AdapterCommand(aac, answer);
    }
    // Read back from the finished answer, so the record also shows a code that AdapterCommand set.
    request.Record().returnCode = ReturnCodeOf(answer);
    bytesReturned = static_cast<win::DWORD>(answerSize);
    return win::ERROR_SUCCESS;
}

} // namespace Sim
