#include "platform/sim/Request.h"

#include "platform/sim/PowerLoss.h"

#include "platform/DiskIoctl.h"
#include "platform/StorageIoctl.h"
#include "platform/WinErrors.h"
#include "platform/sim/AtaDrive.h"
#include "platform/sim/ByteFields.h"
#include "platform/sim/DriveErase.h"
#include "platform/sim/EnclosureScsi.h"
#include "platform/sim/ExternalArrays.h"
#include "platform/sim/FirmwareFault.h"
#include "platform/sim/VolatileKeys.h"

#include <algorithm>
#include <cstring>

namespace Sim {

namespace {

// The answer to a change the controller could not store: a hardware error
// for its configuration, a medium error for the data written to a disk.
constexpr std::uint8_t kHardwareError = 0x04;
constexpr std::uint8_t kMediumError = 0x03;
constexpr std::uint8_t kWriteError = 0x0C;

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

bool IsTenByteControllerCdb(std::span<const std::uint8_t> cdb)
{
    return cdb.size() == 10 && (cdb[0] == 0x26 || cdb[0] == 0x27);
}

// The read and write of a logical drive as controller commands: 26h/27h
// with 20h/30h in byte 6, the drive in bytes 1 and 9. The 16-byte form
// (through the AAC interface) carries the high halves of the block address
// and count in bytes 10-15; the 10-byte form has the block address in
// bytes 2-5 and the count in bytes 7-8.
bool IsLogicalBlockCdb(std::span<const std::uint8_t> cdb)
{
    return (cdb.size() == 16 || cdb.size() == 10) && (cdb[0] == 0x26 || cdb[0] == 0x27) &&
           (cdb[6] == 0x20 || cdb[6] == 0x30);
}

} // namespace

bool SignatureIs(std::span<const std::uint8_t> request, const char (&signature)[8])
{
    constexpr std::size_t at = offsetof(win::SRB_IO_CONTROL, Signature);
    return request.size() >= at + 8 && std::memcmp(request.data() + at, signature, 8) == 0;
}

void SetReturnCode(std::span<std::uint8_t> buffer, win::ULONG code)
{
    Bytes::PutLittle(buffer, offsetof(win::SRB_IO_CONTROL, ReturnCode), 4, code);
}

win::ULONG ReturnCodeOf(std::span<const std::uint8_t> buffer)
{
    return static_cast<win::ULONG>(Bytes::GetLittle(buffer, offsetof(win::SRB_IO_CONTROL, ReturnCode), 4));
}

Request::Request(MachineState& state, CommandLog& log, FaultInjector& faults, Endpoint endpoint)
    : state_(state), log_(log), faults_(faults), endpoint_(std::move(endpoint))
{
    if (endpoint_.kind == Endpoint::Kind::Adapter) {
        adapterIndex_ = endpoint_.adapter;
        hasAdapter_ = adapterIndex_ < state_.machine.adapters.size();
    } else if (endpoint_.kind == Endpoint::Kind::Disk) {
        if (const OsDisk* disk = state_.os.FindDisk(endpoint_.disk)) {
            adapterIndex_ = disk->source.adapter;
            hasAdapter_ = true;
        }
    }
}

Adapter* Request::NodeAdapter()
{
    return hasAdapter_ ? &state_.machine.adapters[adapterIndex_] : nullptr;
}

std::uint16_t Request::FaultUnit() const
{
    if (record_.kind == RequestKind::Bmic && IsPhysicalDriveOpcode(record_.opcode)) {
        return static_cast<std::uint16_t>((record_.target32 >> 24) | (record_.target16 & 0xFF00));
    }
    return record_.target16;
}

win::DWORD Request::Run(win::DWORD code, std::span<const std::uint8_t> input, std::span<std::uint8_t> output,
                        win::DWORD& bytesReturned)
{
    if (Adapter* adapter = NodeAdapter()) {
        record_.adapter = adapter->id;
    }
    if (endpoint_.kind == Endpoint::Kind::Disk) {
        record_.disk = endpoint_.disk;
    }
    record_.ioControlCode = code;
    DescribeRequest(state_, endpoint_, code, input, record_);
    if (code == win::IOCTL_SCSI_MINIPORT && input.size() >= sizeof(win::SRB_IO_CONTROL)) {
        requestTimeoutSeconds_ = static_cast<std::uint32_t>(Bytes::GetLittle(input, 12, 4));
    } else if (code == win::IOCTL_SCSI_PASS_THROUGH_DIRECT || code == win::IOCTL_ATA_PASS_THROUGH_DIRECT) {
        requestTimeoutSeconds_ = static_cast<std::uint32_t>(
            Bytes::GetLittle(input, code == win::IOCTL_SCSI_PASS_THROUGH_DIRECT ? 16 : 12, 4));
    }

    fault_ = faults_.Take(record_, FaultUnit());
    if (fault_) {
        record_.fault = fault_->Describe();
    }
    win::DWORD result = win::ERROR_SUCCESS;
    bytesReturned = 0;
    if (FaultIs(Fault::Type::Busy)) {
        result = win::ERROR_BUSY;
    } else if (FaultIs(Fault::Type::DriverError)) {
        result = fault_->value;
    } else if (state_.powerLost || FaultIs(Fault::Type::PowerLost)) {
        if (!state_.powerLost) {
            LosePower(state_, NodeAdapter(), record_);
            stateChanged_ = true;
        }
        timeoutMs_ = (requestTimeoutSeconds_ != 0 ? requestTimeoutSeconds_ : 60) * 1000u;
        result = win::ERROR_SEM_TIMEOUT;
    } else if (FaultIs(Fault::Type::NoAnswer) || (NodeAdapter() != nullptr && FirmwareFaultStruck(*NodeAdapter()))) {
        timeoutMs_ = (requestTimeoutSeconds_ != 0 ? requestTimeoutSeconds_ : 60) * 1000u;
        result = win::ERROR_SEM_TIMEOUT;
    } else {
        try {
            result = Dispatch(code, input, output, bytesReturned);
        } catch (const std::exception& failure) {
            record_.error = failure.what();
            result = win::ERROR_GEN_FAILURE;
            bytesReturned = 0;
        }
    }
    record_.windowsError = result;
    // The controller's pause (0x98) and resume (0x99) log the flag they leave.
    const Adapter* adapter = NodeAdapter();
    if (record_.kind == RequestKind::Bmic && (record_.opcode == 0x98 || record_.opcode == 0x99) &&
        adapter != nullptr && adapter->controller) {
        record_.backgroundPaused = adapter->controller->firmware.backgroundPaused;
    }
    log_.Add(record_);
    return result;
}

win::DWORD Request::Dispatch(win::DWORD code, std::span<const std::uint8_t> input, std::span<std::uint8_t> output,
                             win::DWORD& bytesReturned)
{
    const bool adapterNode = endpoint_.kind == Endpoint::Kind::Adapter;
    // A driver that takes no requests at all: the fault stands for its
    // refusal where the request has no return code of its own.
    if (FaultIs(Fault::Type::DriverRefusal) && code != win::IOCTL_SCSI_MINIPORT) {
        return win::ERROR_IO_DEVICE;
    }
    switch (code) {
    case win::IOCTL_SCSI_MINIPORT: {
        win::SRB_IO_CONTROL header{};
        if (!adapterNode || input.size() < sizeof(header)) {
            return adapterNode ? win::ERROR_INVALID_PARAMETER : win::ERROR_INVALID_FUNCTION;
        }
        std::memcpy(&header, input.data(), sizeof(header));
        if (header.HeaderLength != sizeof(header)) {
            return win::ERROR_INVALID_PARAMETER;
        }
        // The AAC adapter command states the length of its answer, larger
        // than what it sends.
        if (SignatureIs(input, win::AAC_SIGNATURE)) {
            return AnswerAacRoad(*this, header.ControlCode, input, output, bytesReturned);
        }
        // The length may leave unused room at the end (the information
        // requests are sent in a larger request area).
        if (header.Length > input.size() - sizeof(header)) {
            return win::ERROR_INVALID_PARAMETER;
        }
        if (output.size() < input.size()) {
            return win::ERROR_INSUFFICIENT_BUFFER;
        }
        // The answer is written over the request, as the drivers do.
        std::span<std::uint8_t> buffer = output.first(input.size());
        std::copy(input.begin(), input.end(), buffer.begin());
        win::DWORD result = win::ERROR_NOT_SUPPORTED;
        if (SignatureIs(input, win::CISS_SIGNATURE)) {
            result = AnswerCissRoad(*this, header, buffer);
        } else if (SignatureIs(input, win::CSMI_SIGNATURE_ALL) || SignatureIs(input, win::CSMI_SIGNATURE_LEGACY) ||
                   SignatureIs(input, win::CSMI_SIGNATURE_SAS)) {
            result = AnswerCsmiRoad(*this, header, buffer);
        } else if (SignatureIs(input, win::NVME_SIGNATURE)) {
            result = AnswerNvmeRoad(*this, buffer);
        }
        if (result == win::ERROR_SUCCESS) {
            record_.returnCode = ReturnCodeOf(buffer);
            bytesReturned = static_cast<win::DWORD>(std::min(buffer.size(), answerBytes_.value_or(buffer.size())));
        }
        return result;
    }
    case win::IOCTL_STORAGE_QUERY_PROPERTY:
        return AnswerPropertyQuery(*this, input, output, bytesReturned);
    case win::IOCTL_SCSI_RESCAN_BUS:
        return adapterNode ? win::ERROR_SUCCESS : win::ERROR_INVALID_FUNCTION;
    case win::IOCTL_SCSI_PASS_THROUGH_DIRECT:
        return AnswerScsiPassThrough(*this, input, output, bytesReturned);
    case win::IOCTL_ATA_PASS_THROUGH_DIRECT:
        return AnswerAtaPassThrough(*this, input, output, bytesReturned);
    case win::IOCTL_STORAGE_GET_DEVICE_NUMBER:
    case win::IOCTL_DISK_GET_DRIVE_GEOMETRY:
    case win::IOCTL_DISK_GET_DRIVE_LAYOUT_EX:
    case win::IOCTL_DISK_GET_LENGTH_INFO:
    case win::IOCTL_VOLUME_GET_VOLUME_DISK_EXTENTS: {
        const win::DWORD result = AnswerDiskIoControl(*this, code, input, output, bytesReturned);
        if (FaultIs(Fault::Type::LyingLength) && result == win::ERROR_SUCCESS) {
            fault_->Lie(output, bytesReturned);
        }
        return result;
    }
    default:
        return win::ERROR_INVALID_FUNCTION;
    }
}

ControllerReply Request::AnswerScsi(const ScsiTarget& target, const ScsiCdb& command)
{
    if (FaultIs(Fault::Type::CheckCondition)) {
        DiskUnit unit = Unit(target);
        if (record_.kind == RequestKind::Ata && unit.drive != nullptr && unit.identity.sata) {
            return AnswerAtaPassThrough16(unit, command, true);
        }
        ControllerReply reply = ControllerReply::CheckCondition(fault_->senseKey, fault_->asc, fault_->ascq);
        if (fault_->information != 0) {
            reply.sense[0] |= 0x80;  // INFORMATION valid
            Bytes::PutBig(reply.sense, 3, 4, fault_->information);
        }
        reply.commandStatus = fault_->commandStatus;
        return reply;
    }
    if (FaultIs(Fault::Type::ScsiStatus)) {
        ControllerReply reply;
        reply.scsiStatus = static_cast<std::uint8_t>(fault_->value);
        return reply;
    }
    ControllerReply reply = Route(target, command);
    if (FaultIs(Fault::Type::ShortTransfer) && reply.data.size() > fault_->value) {
        reply.data.resize(fault_->value);
    }
    if (FaultIs(Fault::Type::LyingLength)) {
        fault_->Lie(reply.data);
    }
    if (FaultIs(Fault::Type::Rewrite)) {
        fault_->rewrite->Apply(reply);
    }
    stateChanged_ = stateChanged_ || reply.stateChanged;
    blocksChanged_ = blocksChanged_ || reply.blocksChanged;
    // A device acknowledges only a configuration or data it has stored.
    if ((reply.stateChanged || reply.blocksChanged) && !KeepChanges()) {
        reply = ControllerReply::CheckCondition(reply.stateChanged ? kHardwareError : kMediumError, kWriteError, 0x00);
    }
    return reply;
}

bool Request::KeepChanges()
{
    if (!keeper_ || changeRefused_)
        return !changeRefused_;
    std::string reason;
    if (keeper_(stateChanged_, blocksChanged_, reason)) {
        changeKept_ = true;
        return true;
    }
    changeRefused_ = true;
    record_.error = reason;
    return false;
}

DiskUnit Request::Unit(const ScsiTarget& target)
{
    DiskUnit unit;
    unit.blocks = &state_.blocks;
    unit.downloads = &state_.downloads;
    unit.name = TargetName(state_.machine, target);
    if (target.adapter >= state_.machine.adapters.size()) {
        return unit;
    }
    Adapter& adapter = state_.machine.adapters[target.adapter];
    switch (target.kind) {
    case ScsiTarget::Kind::ControllerDrive:
        unit.drive = &adapter.controller->drives.at(target.index);
        unit.controller = &*adapter.controller;
        unit.identity = IdentifyDrive(*unit.drive, ControllerDriveUnit(adapter, *unit.drive));
        break;
    case ScsiTarget::Kind::HbaDrive:
        unit.drive = &adapter.hba->drives.at(target.index);
        unit.identity = IdentifyDrive(*unit.drive, HbaDriveUnit(adapter, *unit.drive));
        break;
    case ScsiTarget::Kind::LogicalDrive:
        if (const LogicalDrive* ld = adapter.controller->FindLogicalDrive(static_cast<std::uint16_t>(target.index))) {
            unit.identity = IdentifyLogicalDrive(adapter, *ld);
        }
        break;
    case ScsiTarget::Kind::RemoteVolume: {
        const ExternalController* server = nullptr;
        if (const RemoteVolume* volume =
                FindRemoteVolume(*adapter.controller, static_cast<std::uint16_t>(target.index), &server)) {
            unit.identity = IdentifyRemoteVolume(adapter, *server, *volume);
        }
        break;
    }
    case ScsiTarget::Kind::Nvme:
        unit.nvme = &*adapter.nvme;
        unit.identity = IdentifyNvme(adapter, *unit.nvme);
        break;
    default:
        break;
    }
    return unit;
}

void Request::CopyVolumeContents(const Adapter& adapter, ControllerReply& reply)
{
    for (const auto& [from, to] : reply.volumeCopies) {
        const LogicalDrive* source = adapter.controller->FindLogicalDrive(from);
        const LogicalDrive* copy = adapter.controller->FindLogicalDrive(to);
        if (source == nullptr || copy == nullptr) {
            continue;
        }
        state_.blocks.Copy(IdentifyLogicalDrive(adapter, *source).storeUnit,
                           IdentifyLogicalDrive(adapter, *copy).storeUnit);
        reply.blocksChanged = true;
    }
}

ControllerReply Request::Route(const ScsiTarget& target, const ScsiCdb& command)
{
    const auto& cdb = command.cdb;
    if (target.kind == ScsiTarget::Kind::None || target.adapter >= state_.machine.adapters.size() || cdb.empty()) {
        return ControllerReply::CheckCondition(0x05, 0x25, 0x00);  // logical unit not supported
    }
    Adapter& adapter = state_.machine.adapters[target.adapter];
    if (AdvanceErases(adapter, state_.blocks))
        stateChanged_ = blocksChanged_ = true;
    const std::string name = TargetName(state_.machine, target);
    switch (target.kind) {
    case ScsiTarget::Kind::Controller: {
        if (IsLogicalBlockCdb(cdb)) {
            // Carried on as READ(16)/WRITE(16) to the logical drive.
            const bool sixteen = cdb.size() == 16;
            const std::uint16_t number = ReadControllerCdb(cdb).LogicalDrive();
            const std::uint64_t lba = (sixteen ? Bytes::GetBig(cdb, 10, 4) << 32 : 0) | Bytes::GetBig(cdb, 2, 4);
            std::uint64_t blocks = (sixteen ? Bytes::GetBig(cdb, 14, 2) << 16 : 0) | Bytes::GetBig(cdb, 7, 2);
            ScsiTarget drive{ScsiTarget::Kind::LogicalDrive, target.adapter, number};
            if (adapter.controller->FindLogicalDrive(number) == nullptr) {
                return ControllerReply::Invalid(0x25);
            }
            DiskUnit unit = Unit(drive);
            if (!sixteen) {
                // Without a block count the host puts its data length in the
                // count field: the transfer is what the data area holds.
                const std::size_t area = cdb[0] == 0x26 ? command.dataInLength : command.dataOut.size();
                blocks = std::min<std::uint64_t>(blocks, area / unit.identity.blockSize);
            }
            std::vector<std::uint8_t> rw(16, 0);
            rw[0] = cdb[6] == 0x20 ? 0x88 : 0x8A;
            Bytes::PutBig(rw, 2, 8, lba);
            Bytes::PutBig(rw, 10, 4, blocks);
            return AnswerDiskScsi(unit, {rw, command.dataOut, command.dataInLength});
        }
        if (IsTenByteControllerCdb(cdb)) {
            ControllerRequest request = ReadControllerCdb(cdb);
            request.dataOut = command.dataOut;
            request.dataInLength = command.dataInLength;
            switch (AdvanceTransformations(*adapter.controller)) {
            case TransformationChange::Status:
                stateChanged_ = true;
                break;
            case TransformationChange::Progress:
                progressMoved_ = true;
                break;
            case TransformationChange::None:
                break;
            }
            stateChanged_ = SettleVolatileKeyActions(*adapter.controller) || stateChanged_;
            const auto& handlers = ControllerHandlers();
            auto it = handlers.find({request.opcode, request.write});
            if (it == handlers.end()) {
                return ControllerReply::Invalid(0x20);
            }
            ControllerReply reply = it->second(adapter, request);
            CopyVolumeContents(adapter, reply);
            // Bytes 7 and 8 state the transfer; a data area beyond what they
            // can state gets only what they state, as the controller does.
            const std::size_t stated = Bytes::GetBig(cdb, 7, 2);
            if (command.dataInLength > 0xFFFF && reply.data.size() > stated) {
                reply.data.resize(stated);
            }
            return reply;
        }
        return AnswerControllerScsi(adapter, cdb, command.dataInLength);
    }
    case ScsiTarget::Kind::ControllerTape:
        return AnswerTapeScsi(adapter.controller->tapes.at(target.index), state_.downloads, name, command);
    case ScsiTarget::Kind::HbaTape:
        return AnswerTapeScsi(adapter.hba->tapes.at(target.index), state_.downloads, name, command);
    case ScsiTarget::Kind::Enclosure:
        return AnswerEnclosureScsi(adapter.hba->enclosures.at(target.index), state_.downloads, name, command);
    case ScsiTarget::Kind::ExternalController:
        return AnswerExternalControllerScsi(adapter.controller->externalControllers.at(target.index), cdb);
    case ScsiTarget::Kind::ControllerSep:
        return AnswerEnclosureScsi(adapter.controller->sasDevices.at(target.index).identity, state_.downloads, name,
                                   command);
    default: {
        DiskUnit unit = Unit(target);
        if (unit.identity.blocks == 0) {
            return ControllerReply::CheckCondition(0x05, 0x25, 0x00);
        }
        return AnswerDiskScsi(unit, command);
    }
    }
}

} // namespace Sim
