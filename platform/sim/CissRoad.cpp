// The controller pass-through of the array drivers ("BRDCISS"): a
// controller command or a SCSI CDB carried to a LUN address of the
// controller, with the data area behind the 148-byte request or in the
// 68-byte form without data.
#include "common/SecureZero.h"
#include "platform/WinErrors.h"
#include "platform/sim/Request.h"

#include <algorithm>
#include <cstring>

namespace Sim {

namespace {

ControllerReply ExecuteAtLun(Request& request, const std::uint8_t lun[8], std::span<const std::uint8_t> cdb,
                             std::span<const std::uint8_t> dataOut, std::size_t dataInLength)
{
    const auto& fault = request.ArmedFault();
    if (request.FaultIs(Fault::Type::CommandStatus) && fault->value >= 4) {
        ControllerReply refused;
        refused.commandStatus = static_cast<std::uint16_t>(fault->value);
        return refused;
    }
    const ScsiTarget target = FindLunTarget(request.State().machine, request.NodeAdapterIndex(),
                                            std::span<const std::uint8_t>(lun, 8));
    ControllerReply reply = request.AnswerScsi(target, {cdb, dataOut, dataInLength});
    if (request.FaultIs(Fault::Type::CommandStatus)) {
        reply.commandStatus = static_cast<std::uint16_t>(fault->value);
    }
    if (request.FaultIs(Fault::Type::ShortTransfer) || request.FaultIs(Fault::Type::LyingLength)) {
        reply.commandStatus = 2;  // data underrun
    }
    return reply;
}

// Returns the return code for the header: 1 for a CDB longer than the
// request's CDB field, else the header's own.
win::ULONG DataRequest(Request& request, std::span<std::uint8_t> buffer)
{
    CommandRecord& record = request.Record();
    win::CISS_REQUEST ciss{};
    std::memcpy(&ciss, buffer.data(), sizeof(ciss));
    std::span<std::uint8_t> data = buffer.subspan(sizeof(ciss));
    if (ciss.CdbLength > sizeof(ciss.Cdb)) {
        return 1;
    }
    const bool toDevice = ciss.Direction == win::CISS_DIRECTION_TO_DEVICE;
    const bool fromDevice = ciss.Direction == win::CISS_DIRECTION_FROM_DEVICE;
    std::vector<std::uint8_t> dataOut = toDevice ? std::vector<std::uint8_t>(data.begin(), data.end())
                                                 : std::vector<std::uint8_t>();
    const ControllerReply reply = ExecuteAtLun(request, ciss.LunAddress,
                                               std::span<const std::uint8_t>(ciss.Cdb, ciss.CdbLength), dataOut,
                                               fromDevice ? data.size() : 0);
    // What the host sent may be a password or a key.
    Common::SecureZero(dataOut.data(), dataOut.size());
    ciss.ScsiStatus = reply.scsiStatus;
    ciss.CommandStatus = reply.commandStatus;
    std::memset(ciss.SenseData, 0, sizeof(ciss.SenseData));
    std::copy_n(reply.sense.begin(), std::min(reply.sense.size(), sizeof(ciss.SenseData)), ciss.SenseData);
    if (fromDevice) {
        std::fill(data.begin(), data.end(), 0);
        const std::size_t n = std::min(data.size(), reply.data.size());
        std::copy(reply.data.begin(), reply.data.begin() + static_cast<std::ptrdiff_t>(n), data.begin());
        record.bytesAnswered = static_cast<std::uint32_t>(n);
    }
    std::memcpy(buffer.data(), &ciss, sizeof(ciss));
    record.scsiStatus = reply.scsiStatus;
    record.commandStatus = reply.commandStatus;
    return ciss.Header.ReturnCode;
}

void NoDataRequest(Request& request, std::span<std::uint8_t> buffer)
{
    win::CISS_NO_DATA_REQUEST ciss{};
    std::memcpy(&ciss, buffer.data(), sizeof(ciss));
    const bool controller = ciss.Cdb[0] == 0x26 || ciss.Cdb[0] == 0x27;
    const ControllerReply reply =
        ExecuteAtLun(request, ciss.LunAddress, std::span<const std::uint8_t>(ciss.Cdb, controller ? 10 : 16), {}, 0);
    // This form has no room for a SCSI status or sense: a CHECK CONDITION
    // shows as the controller's "target status" command status.
    ciss.CommandStatus = reply.commandStatus != 0 ? reply.commandStatus : (reply.scsiStatus != 0 ? 1 : 0);
    std::memcpy(buffer.data(), &ciss, sizeof(ciss));
    request.Record().commandStatus = ciss.CommandStatus;
}

} // namespace

win::DWORD AnswerCissRoad(Request& request, const win::SRB_IO_CONTROL& header, std::span<std::uint8_t> buffer)
{
    const Adapter* adapter = request.NodeAdapter();
    // Only the array drivers take the controller pass-through.
    if (adapter == nullptr || !adapter->controller || adapter->aac) {
        return win::ERROR_NOT_SUPPORTED;
    }
    if (adapter->status != AdapterStatus::Ok) {
        return win::ERROR_IO_DEVICE;  // a controller that is not running takes no commands
    }
    win::ULONG returnCode = 0;
    if (request.FaultIs(Fault::Type::DriverRefusal)) {
        returnCode = request.ArmedFault()->value;
    } else if (header.ControlCode == win::CISS_CONTROL_CODE_DATA) {
        if (buffer.size() < sizeof(win::CISS_REQUEST)) {
            return win::ERROR_INVALID_PARAMETER;
        }
        returnCode = DataRequest(request, buffer);
    } else if (header.ControlCode == win::CISS_CONTROL_CODE_NO_DATA) {
        if (buffer.size() < sizeof(win::CISS_NO_DATA_REQUEST)) {
            return win::ERROR_INVALID_PARAMETER;
        }
        NoDataRequest(request, buffer);
    } else {
        returnCode = 1;  // not a request this driver offers
    }
    SetReturnCode(buffer, returnCode);
    return win::ERROR_SUCCESS;
}

} // namespace Sim
