/*
 * Answers one I/O control sent to a simulated adapter. AdapterDevice passes the call to its
 * machine, and AdapterRequest carries it out through Run, which parses the input into a log
 * record, asks for a fault, dispatches and logs the outcome. Miniport requests are answered in a
 * copy of the input placed in the output buffer; controller commands go on through Execute to the
 * handler table or the SCSI answers. The record and the fault are members that the later steps
 * read, so parsing has to come first.
 */
#include "platform/sim/AdapterDevice.h"

#include "platform/MiniportIoctl.h"
#include "platform/StorageIoctl.h"
#include "platform/WinErrors.h"
#include "platform/sim/SimulatedMachine.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace Sim {

namespace {

bool SignatureIs(const win::SRB_IO_CONTROL& header, const char (&signature)[8])
{
    // The comparison covers exactly eight bytes and no terminator, since a signature may fill the
    // whole field.
    return std::memcmp(header.Signature, signature, 8) == 0;
}

bool IsZeroLun(const std::uint8_t lun[8])
{
    return std::all_of(lun, lun + 8, [](std::uint8_t b) { return b == 0; });
}

// The length test comes before the opcode test, so callers that get true may read CDB bytes 0 to 9
// without checking again. The LUN must be zero as well: the same opcodes sent to another LUN are
// not controller commands.
bool IsControllerCdb(const std::uint8_t lun[8], std::span<const std::uint8_t> cdb)
{
    return IsZeroLun(lun) && cdb.size() >= 10 && (cdb[0] == 0x26 || cdb[0] == 0x27);
}

// Controller commands addressed to one physical drive (drive index in CDB
// bytes 2 and 9).
bool IsPhysicalDriveOpcode(std::uint8_t opcode)
{
    switch (opcode) {
    case 0x15:
    case 0x37:
    case 0x92:
    case 0xA0:
    case 0xA6:
    case 0xF3:
        return true;
    default:
        return false;
    }
}

// A value that does not fit wholly inside the buffer is dropped rather than written in part. Bits
// above the low 16 are cut off: 0x12345 is stored as 45 23.
void PutLittle16(std::span<std::uint8_t> buffer, std::size_t offset, std::uint32_t value)
{
    if (offset + 2 <= buffer.size()) {
        buffer[offset] = static_cast<std::uint8_t>(value);
        buffer[offset + 1] = static_cast<std::uint8_t>(value >> 8);
    }
}

void PutLittle32(std::span<std::uint8_t> buffer, std::size_t offset, std::uint32_t value)
{
    // The two halves are checked against the buffer separately, so at the very end of a buffer the
    // low half can be written without the high half.
    PutLittle16(buffer, offset, value & 0xFFFF);
    PutLittle16(buffer, offset + 2, value >> 16);
}

// Fills the whole field: text first, then zeros. The last byte of the field is zero even when the
// text is too long, so with width 4 "abcdef" becomes a, b, c, 0 and "ab" becomes a, b, 0, 0.
// Writing stops at the end of the buffer.
void PutText(std::span<std::uint8_t> buffer, std::size_t offset, std::size_t width, const std::string& text)
{
    for (std::size_t i = 0; i < width && offset + i < buffer.size(); ++i) {
        buffer[offset + i] = i < text.size() && i + 1 < width ? static_cast<std::uint8_t>(text[i]) : 0;
    }
}

// "10.4.0.1" -> 10, 4, 0, 1; "2.62" -> 2, 62, 0, 0.
void VersionNumbers(const std::string& text, std::uint32_t (&numbers)[4])
{
    std::size_t part = 0;
    numbers[0] = numbers[1] = numbers[2] = numbers[3] = 0;
    for (char c : text) {
        // Digits build up the current number and a dot moves to the next one; the limit on the
        // index keeps it within the four entries. Characters that are neither digits nor dots are
        // skipped.
        if (c >= '0' && c <= '9') {
            numbers[part] = numbers[part] * 10 + static_cast<std::uint32_t>(c - '0');
        } else if (c == '.' && part < 3) {
            ++part;
        }
    }
}

} // namespace

win::DWORD AdapterDevice::IoControl(win::DWORD code, std::span<const std::uint8_t> input,
                                    std::span<std::uint8_t> output, win::DWORD& bytesReturned)
{
    return machine_.HandleIoControl(index_, code, input, output, bytesReturned);
}

AdapterRequest::AdapterRequest(Adapter& adapter, CommandLog& log, FaultInjector& faults)
    : adapter_(adapter), log_(log), faults_(faults)
{
}

// Gives the unit that faults are matched against. For physical drive opcodes it is the drive
// index, put together from CDB byte 2 (the top byte of target32) as the low half and byte 9 (the
// high byte of target16) as the high half: 0x05 and 0x01 give 0x0105. Other requests use target16
// as it is. It reads the record, so Run calls it after parsing.
std::uint16_t AdapterRequest::FaultUnit() const
{
    if (record_.kind == RequestKind::Bmic && IsPhysicalDriveOpcode(record_.opcode)) {
        return static_cast<std::uint16_t>((record_.target32 >> 24) | (record_.target16 & 0xFF00));
    }
    return record_.target16;
}

win::DWORD AdapterRequest::Run(win::DWORD code, std::span<const std::uint8_t> input, std::span<std::uint8_t> output,
                               win::DWORD& bytesReturned)
{
    record_.adapter = adapter_.id;
    record_.ioControlCode = code;
    // What the request asks, for the log and the fault targets.
    if (code == win::IOCTL_SCSI_MINIPORT && input.size() >= sizeof(win::SRB_IO_CONTROL)) {
        win::SRB_IO_CONTROL header{};
        // The input is a plain byte span with no promise of alignment, so structures are copied
        // out of it instead of being read in place.
        std::memcpy(&header, input.data(), sizeof(header));
        record_.controlCode = header.ControlCode;
        requestTimeoutSeconds_ = header.Timeout;
        if (SignatureIs(header, win::CISS_SIGNATURE) && header.ControlCode == win::CISS_CONTROL_CODE_DATA &&
            input.size() >= sizeof(win::CISS_REQUEST)) {
            win::CISS_REQUEST request{};
            std::memcpy(&request, input.data(), sizeof(request));
            std::memcpy(record_.lunAddress.data(), request.LunAddress, 8);
            // The length comes from the caller, so it is capped at 16 to keep the copy inside the
            // Cdb array.
            record_.cdb.assign(request.Cdb, request.Cdb + std::min<std::size_t>(request.CdbLength, 16));
            record_.direction = request.Direction;
            // Whatever follows the fixed structure is data: an input 512 bytes larger than
            // CISS_REQUEST records a length of 512.
            record_.dataLength = static_cast<std::uint32_t>(input.size() - sizeof(win::CISS_REQUEST));
        } else if (SignatureIs(header, win::CISS_SIGNATURE) && header.ControlCode == win::CISS_CONTROL_CODE_NO_DATA &&
                   input.size() >= sizeof(win::CISS_NO_DATA_REQUEST)) {
            win::CISS_NO_DATA_REQUEST request{};
            std::memcpy(&request, input.data(), sizeof(request));
            std::memcpy(record_.lunAddress.data(), request.LunAddress, 8);
            // This form carries no CDB length, so it is derived from the opcode: 10 bytes for
            // controller commands, 16 for the rest. CissNoDataRequest uses the same rule, which
            // keeps the logged CDB equal to the executed one.
            const bool controller = request.Cdb[0] == 0x26 || request.Cdb[0] == 0x27;
            record_.cdb.assign(request.Cdb, request.Cdb + (controller ? 10 : 16));
            record_.noDataRequest = true;
        } else if (!SignatureIs(header, win::CISS_SIGNATURE)) {
            record_.kind = RequestKind::Csmi;
            // Only the low byte of the control code fits here; the full code stays in controlCode,
            // which CsmiInformation reads.
            record_.opcode = static_cast<std::uint8_t>(header.ControlCode);
        }
        if (!record_.cdb.empty()) {
            // IsControllerCdb has made sure of at least 10 bytes, so the indexes up to 9 below are
            // in range.
            if (IsControllerCdb(record_.lunAddress.data(), record_.cdb)) {
                const auto& cdb = record_.cdb;
                record_.kind = RequestKind::Bmic;
                record_.opcode = cdb[6];
                record_.write = cdb[0] == 0x27;
                // The byte orders differ: target32 is big-endian in bytes 2 to 5, while target16
                // has its low half in byte 1 and its high half in byte 9. Bytes 2 to 5 holding 01
                // 02 03 04 give 0x01020304; byte 1 = 0x34 and byte 9 = 0x12 give 0x1234.
                record_.target32 = (std::uint32_t(cdb[2]) << 24) | (std::uint32_t(cdb[3]) << 16) |
                                   (std::uint32_t(cdb[4]) << 8) | cdb[5];
                record_.target16 = static_cast<std::uint16_t>(cdb[1] | (cdb[9] << 8));
                // The transfer length is big-endian: byte 7 = 0x02 and byte 8 = 0x00 give 512.
                record_.transferLength = static_cast<std::uint16_t>((cdb[7] << 8) | cdb[8]);
            } else {
                record_.kind = RequestKind::Scsi;
                record_.opcode = record_.cdb[0];
            }
        }
    } else if (code == win::IOCTL_STORAGE_QUERY_PROPERTY) {
        record_.kind = RequestKind::Property;
        record_.opcode = input.empty() ? 0 : input[0];
    } else if (code == win::IOCTL_SCSI_RESCAN_BUS) {
        record_.kind = RequestKind::Rescan;
    }

    // The fault is chosen from the parsed record, so this has to stay below the parsing. It is
    // kept in a member because the kinds not handled in this method take effect further down, in
    // Miniport and Execute.
    fault_ = faults_.Take(record_, FaultUnit());
    if (fault_) {
        record_.fault = fault_->Describe();
    }
    win::DWORD result = win::ERROR_SUCCESS;
    bytesReturned = 0;
    // These three faults end the request before Dispatch, so the output buffer is left untouched,
    // no bytes are reported and no handler changes the adapter.
    if (fault_ && fault_->type == Fault::Type::Busy) {
        result = win::ERROR_BUSY;
    } else if (fault_ && fault_->type == Fault::Type::DriverError) {
        result = fault_->value;
    } else if (fault_ && fault_->type == Fault::Type::NoAnswer) {
        // Nothing waits here: the time is only stored for the caller to read through
        // TimeoutMilliseconds. A header timeout of 10 gives 10000 ms; a timeout of 0, or a request
        // without a miniport header, gives 60000 ms.
        timeoutMs_ = (requestTimeoutSeconds_ != 0 ? requestTimeoutSeconds_ : 60) * 1000u;
        result = win::ERROR_SEM_TIMEOUT;
    } else {
        // An exception from a handler becomes a failed request with its text in the log record, so
        // it does not escape to the caller. bytesReturned is reset because Dispatch may already
        // have set it.
        try {
            result = Dispatch(code, input, output, bytesReturned);
        } catch (const std::exception& failure) {
            record_.error = failure.what();
            result = win::ERROR_GEN_FAILURE;
            bytesReturned = 0;
        }
    }
    // Refused, faulted and failed requests all come through here, so the log gets one record for
    // each Run, holding the final result.
    record_.windowsError = result;
    log_.Add(record_);
    return result;
}

win::DWORD AdapterRequest::Dispatch(win::DWORD code, std::span<const std::uint8_t> input,
                                    std::span<std::uint8_t> output, win::DWORD& bytesReturned)
{
    switch (code) {
    case win::IOCTL_SCSI_MINIPORT:
        return Miniport(input, output, bytesReturned);
    case win::IOCTL_STORAGE_QUERY_PROPERTY:
        return PropertyQuery(input, output, bytesReturned);
    case win::IOCTL_SCSI_RESCAN_BUS:
        return win::ERROR_SUCCESS;
    default:
        return win::ERROR_INVALID_FUNCTION;
    }
}

// Checks the envelope, copies the request into the output and lets the matching method answer in
// place. Problems with the envelope are returned as Windows errors with no bytes reported; once a
// request is accepted the call itself succeeds, and a refusal by the driver shows in the header's
// ReturnCode.
win::DWORD AdapterRequest::Miniport(std::span<const std::uint8_t> input, std::span<std::uint8_t> output,
                                    win::DWORD& bytesReturned)
{
    win::SRB_IO_CONTROL header{};
    if (input.size() < sizeof(header)) {
        return win::ERROR_INVALID_PARAMETER;
    }
    std::memcpy(&header, input.data(), sizeof(header));
    // The length may leave unused room at the end (the information requests
    // of the driver are sent in a larger request area).
    if (header.HeaderLength != sizeof(header) || header.Length > input.size() - sizeof(header)) {
        return win::ERROR_INVALID_PARAMETER;
    }
    if (output.size() < input.size()) {
        return win::ERROR_INSUFFICIENT_BUFFER;
    }
    // The answer is written over the request, as the driver does.
    std::span<std::uint8_t> buffer = output.first(input.size());
    std::copy(input.begin(), input.end(), buffer.begin());
    const bool ciss = SignatureIs(header, win::CISS_SIGNATURE);
    const bool csmiInfo = SignatureIs(header, win::CSMI_SIGNATURE_ALL) || SignatureIs(header, win::CSMI_SIGNATURE_LEGACY);
    if (!ciss && !csmiInfo && !SignatureIs(header, win::CSMI_SIGNATURE_SAS)) {
        return win::ERROR_NOT_SUPPORTED;
    }
    // Only the pass-through is closed here. CSMI information requests continue, which is how a
    // failed or offline controller can still report its status.
    if (ciss && adapter_.status != AdapterStatus::Ok) {
        return win::ERROR_IO_DEVICE;  // a controller that is not running takes no commands
    }
    win::ULONG returnCode = 0;
    // The driver refuses before any handler runs, so the request data goes back unchanged apart
    // from the return code.
    if (fault_ && fault_->type == Fault::Type::DriverRefusal) {
        returnCode = fault_->value;
    } else if (ciss && header.ControlCode == win::CISS_CONTROL_CODE_DATA) {
        if (buffer.size() < sizeof(win::CISS_REQUEST)) {
            return win::ERROR_INVALID_PARAMETER;
        }
        CissDataRequest(buffer);
    } else if (ciss && header.ControlCode == win::CISS_CONTROL_CODE_NO_DATA) {
        if (buffer.size() < sizeof(win::CISS_NO_DATA_REQUEST)) {
            return win::ERROR_INVALID_PARAMETER;
        }
        CissNoDataRequest(buffer);
    } else if (csmiInfo) {
        CsmiInformation(buffer, SignatureIs(header, win::CSMI_SIGNATURE_LEGACY));
        // CsmiInformation leaves its code in the buffer. It is read back because the shared write
        // below would otherwise replace it with 0, and the log record needs it too.
        std::memcpy(&returnCode, buffer.data() + offsetof(win::SRB_IO_CONTROL, ReturnCode), sizeof(returnCode));
    } else {
        returnCode = 1;  // not a request this driver offers
    }
    std::memcpy(buffer.data() + offsetof(win::SRB_IO_CONTROL, ReturnCode), &returnCode, sizeof(returnCode));
    record_.returnCode = returnCode;
    bytesReturned = static_cast<win::DWORD>(buffer.size());
    return win::ERROR_SUCCESS;
}

// Faults act at two points. A check condition, or a command status of 4 and above, replaces the
// command, so no handler runs. A command status below 4 or a short transfer is applied to the
// finished reply, so the command has taken effect by then. Both CISS request forms go through
// here.
ControllerReply AdapterRequest::Execute(const std::uint8_t lun[8], std::span<const std::uint8_t> cdb,
                                        std::span<const std::uint8_t> dataOut, std::size_t dataInLength)
{
    if (fault_ && fault_->type == Fault::Type::CheckCondition) {
        return ControllerReply::CheckCondition(fault_->senseKey, fault_->asc, fault_->ascq);
    }
    if (fault_ && fault_->type == Fault::Type::CommandStatus && fault_->value >= 4) {
        ControllerReply refused;
        refused.commandStatus = static_cast<std::uint16_t>(fault_->value);
        return refused;
    }
    ControllerReply reply;
    if (IsControllerCdb(lun, cdb)) {
        ControllerRequest request;
        request.opcode = cdb[6];
        request.write = cdb[0] == 0x27;
        // Both targets were already decoded from the same CDB in Run.
        request.target32 = record_.target32;
        request.target16 = record_.target16;
        request.dataOut = dataOut;
        request.dataInLength = dataInLength;
        const auto& handlers = ControllerHandlers();
        // Handlers are keyed by opcode and direction together, so a read and a write with the same
        // opcode are separate entries. A pair without an entry is answered as an invalid request.
        auto it = handlers.find({request.opcode, request.write});
        reply = it == handlers.end() ? ControllerReply::Invalid(0x20) : it->second(adapter_, request);
    } else if (IsZeroLun(lun)) {
        reply = AnswerControllerScsi(adapter_, cdb, dataInLength);
    } else {
        // Commands to the devices behind the controller are not answered
        // here: the LUN is unknown to the controller.
        reply = ControllerReply::CheckCondition(0x05, 0x25, 0x00);
    }
    if (fault_ && fault_->type == Fault::Type::CommandStatus) {
        reply.commandStatus = static_cast<std::uint16_t>(fault_->value);
    }
    if (fault_ && fault_->type == Fault::Type::ShortTransfer) {
        // With a limit of 10, a 36-byte reply is cut to 10 bytes. A reply already within the limit
        // keeps its length but still gets the underrun status.
        if (reply.data.size() > fault_->value) {
            reply.data.resize(fault_->value);
        }
        reply.commandStatus = 2;  // data underrun
    }
    // Accumulates, so a change once reported is not lost. The early returns above skip this, as
    // they run no command.
    stateChanged_ = stateChanged_ || reply.stateChanged;
    return reply;
}

void AdapterRequest::CissDataRequest(std::span<std::uint8_t> buffer)
{
    win::CISS_REQUEST request{};
    std::memcpy(&request, buffer.data(), sizeof(request));
    std::span<std::uint8_t> data = buffer.subspan(sizeof(request));
    if (request.CdbLength > sizeof(request.Cdb)) {
        win::ULONG invalid = 1;
        std::memcpy(buffer.data() + offsetof(win::SRB_IO_CONTROL, ReturnCode), &invalid, sizeof(invalid));
        return;
    }
    // Data moves one way at most: a request to the device hands over its data area, a request from
    // the device offers it as room for the answer, and any other direction does neither.
    const bool toDevice = request.Direction == win::CISS_DIRECTION_TO_DEVICE;
    const bool fromDevice = request.Direction == win::CISS_DIRECTION_FROM_DEVICE;
    const std::vector<std::uint8_t> dataOut = toDevice ? std::vector<std::uint8_t>(data.begin(), data.end())
                                                       : std::vector<std::uint8_t>();
    const ControllerReply reply = Execute(request.LunAddress, std::span<const std::uint8_t>(request.Cdb, request.CdbLength),
                                          dataOut, fromDevice ? data.size() : 0);
    request.ScsiStatus = reply.scsiStatus;
    request.CommandStatus = reply.commandStatus;
    // The sense field is cleared first, so a short sense is followed by zeros rather than by bytes
    // from the request; a longer one is cut to the field.
    std::memset(request.SenseData, 0, sizeof(request.SenseData));
    std::copy_n(reply.sense.begin(), std::min(reply.sense.size(), sizeof(request.SenseData)), request.SenseData);
    if (fromDevice) {
        // The data area still holds what the caller sent, so it is cleared before the reply goes
        // in. With room for 512 bytes and a 96-byte reply, 96 are copied, 416 stay zero and
        // bytesAnswered is 96.
        std::fill(data.begin(), data.end(), 0);
        const std::size_t n = std::min(data.size(), reply.data.size());
        std::copy(reply.data.begin(), reply.data.begin() + static_cast<std::ptrdiff_t>(n), data.begin());
        record_.bytesAnswered = static_cast<std::uint32_t>(n);
    }
    // The statuses and sense were set in the local copy and reach the caller only through this
    // write.
    std::memcpy(buffer.data(), &request, sizeof(request));
    record_.scsiStatus = reply.scsiStatus;
    record_.commandStatus = reply.commandStatus;
}

// Folds both statuses into the single one this form has. A nonzero command status wins; otherwise
// any nonzero SCSI status becomes 1. Command status 0 with SCSI status 2 therefore gives 1, while
// command status 2 stays 2.
void AdapterRequest::CissNoDataRequest(std::span<std::uint8_t> buffer)
{
    win::CISS_NO_DATA_REQUEST request{};
    std::memcpy(&request, buffer.data(), sizeof(request));
    const bool controller = request.Cdb[0] == 0x26 || request.Cdb[0] == 0x27;
    const ControllerReply reply =
        Execute(request.LunAddress, std::span<const std::uint8_t>(request.Cdb, controller ? 10 : 16), {}, 0);
    // This form has no room for a SCSI status or sense: a CHECK CONDITION
    // shows as the controller's "target status" command status.
    request.CommandStatus = reply.commandStatus != 0 ? reply.commandStatus : (reply.scsiStatus != 0 ? 1 : 0);
    std::memcpy(buffer.data(), &request, sizeof(request));
    record_.commandStatus = request.CommandStatus;
}

// Answers from the adapter's model rather than through a controller command, so no handler is
// involved. The buffer starts as a copy of the request, and bytes not written here keep what the
// caller sent. Field offsets count from the end of the header, hence the h added to each.
void AdapterRequest::CsmiInformation(std::span<std::uint8_t> buffer, bool legacySignature)
{
    constexpr std::size_t h = sizeof(win::SRB_IO_CONTROL);
    const std::uint32_t opcode = record_.controlCode;
    // Zero doubles as the mark for an unknown request. The size is settled before anything is
    // written, because some fields below are stored by plain index without a bounds check of their
    // own.
    std::size_t needed = 0;
    if (opcode == win::CSMI_GET_DRIVER_INFO) {
        needed = win::CSMI_DRIVER_INFO_SIZE;
    } else if (opcode == win::CSMI_GET_CONTROLLER_CONFIG) {
        needed = legacySignature ? win::CSMI_CONTROLLER_CONFIG_SIZE_LEGACY : win::CSMI_CONTROLLER_CONFIG_SIZE;
    } else if (opcode == win::CSMI_GET_CONTROLLER_STATUS) {
        needed = win::CSMI_CONTROLLER_STATUS_SIZE;
    }
    win::ULONG returnCode = 0;
    if (needed == 0) {
        returnCode = 1;  // only the information requests are offered
    } else if (buffer.size() < needed) {
        returnCode = 3;  // invalid parameter
    } else if (opcode == win::CSMI_GET_DRIVER_INFO) {
        PutText(buffer, h + win::CSMI_DRIVER_INFO_NAME, win::CSMI_DRIVER_INFO_NAME_LENGTH, adapter_.driverName);
        std::uint32_t version[4];
        VersionNumbers(adapter_.driverVersion, version);
        for (int i = 0; i < 4; ++i) {
            PutLittle16(buffer, h + win::CSMI_DRIVER_INFO_VERSION + 2 * i, version[i]);
        }
    } else if (opcode == win::CSMI_GET_CONTROLLER_STATUS) {
        std::uint32_t status = win::CSMI_CONTROLLER_STATUS_OK;
        switch (adapter_.status) {
        case AdapterStatus::Ok:
            break;
        case AdapterStatus::Failed:
            status = win::CSMI_CONTROLLER_STATUS_FAILED;
            break;
        case AdapterStatus::Offline:
            status = win::CSMI_CONTROLLER_STATUS_OFFLINE;
            break;
        case AdapterStatus::PowerOff:
            status = win::CSMI_CONTROLLER_STATUS_POWEROFF;
            break;
        }
        PutLittle32(buffer, h + win::CSMI_CONTROLLER_STATUS_STATUS, status);
        // The failure code is reported only for a failed adapter; in the other states the field is
        // set to 0.
        PutLittle16(buffer, h + win::CSMI_CONTROLLER_STATUS_FAILURE_CODE,
                    adapter_.status == AdapterStatus::Failed ? adapter_.failureCode : 0);
    } else {
        const ArrayController& c = *adapter_.controller;
        // An adapter without a slot number reports slot 0.
        PutLittle16(buffer, h + win::CSMI_CONTROLLER_CONFIG_SLOT, adapter_.slot.value_or(0) & 0xFFFF);
        buffer[h + win::CSMI_CONTROLLER_CONFIG_PCI_BUS] = adapter_.pci.bus;
        buffer[h + win::CSMI_CONTROLLER_CONFIG_PCI_BUS + 1] = adapter_.pci.device;
        buffer[h + win::CSMI_CONTROLLER_CONFIG_PCI_BUS + 2] = adapter_.pci.function;
        // The two signatures select different layouts: the legacy one gets the PCI segment with
        // its valid mark, the other gets the firmware versions further down.
        if (legacySignature) {
            PutLittle16(buffer, h + win::CSMI_CONTROLLER_CONFIG_SEGMENT_VALID, 1);
            PutLittle16(buffer, h + win::CSMI_CONTROLLER_CONFIG_SEGMENT, adapter_.pci.segment);
        }
        PutText(buffer, h + win::CSMI_CONTROLLER_CONFIG_SERIAL, win::CSMI_CONTROLLER_CONFIG_SERIAL_LENGTH, c.serialNumber);
        if (!legacySignature) {
            std::uint32_t firmware[4];
            VersionNumbers(c.firmwareVersion, firmware);
            // The build number takes the third place, over whatever the text gave there. "2.62"
            // with build 7 is reported as 2, 62, 7, 0, for the firmware and the option ROM alike.
            firmware[2] = c.firmwareBuild;
            for (int i = 0; i < 4; ++i) {
                PutLittle16(buffer, h + win::CSMI_CONTROLLER_CONFIG_FIRMWARE + 2 * i, firmware[i]);
                PutLittle16(buffer, h + win::CSMI_CONTROLLER_CONFIG_OPTION_ROM + 2 * i, firmware[i]);
            }
        }
    }
    std::memcpy(buffer.data() + offsetof(win::SRB_IO_CONTROL, ReturnCode), &returnCode, sizeof(returnCode));
}

win::DWORD AdapterRequest::PropertyQuery(std::span<const std::uint8_t> input, std::span<std::uint8_t> output,
                                         win::DWORD& bytesReturned)
{
    win::STORAGE_PROPERTY_QUERY query{};
    if (input.size() < 8) {
        return win::ERROR_INVALID_PARAMETER;
    }
    // Only the first 8 bytes, the property id and the query type, are needed, so a caller may send
    // less than the full structure.
    std::memcpy(&query, input.data(), 8);
    if (query.PropertyId != win::StorageMiniportProperty) {
        return win::ERROR_NOT_SUPPORTED;
    }
    // An existence query is answered by the result alone, so it comes before the output size check
    // and works with an empty output buffer.
    if (query.QueryType == win::PropertyExistsQuery) {
        return win::ERROR_SUCCESS;
    }
    // The miniport descriptor's version and size.
    if (output.size() < 8) {
        return win::ERROR_INSUFFICIENT_BUFFER;
    }
    // Only these two fields are returned, and 8 is also the number of bytes reported.
    PutLittle32(output, 0, 8);
    PutLittle32(output, 4, 8);
    bytesReturned = 8;
    return win::ERROR_SUCCESS;
}

} // namespace Sim
