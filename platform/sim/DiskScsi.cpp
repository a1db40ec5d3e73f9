// The SCSI commands of a disk other than INQUIRY and the page reads:
// capacity, reads and writes on the block store, REQUEST SENSE, SANITIZE,
// REPORT SUPPORTED OPERATION CODES, WRITE BUFFER and ATA PASS-THROUGH.
#include "platform/sim/DiskScsi.h"

#include "platform/sim/DriveErase.h"

#include "platform/sim/AtaDrive.h"
#include "platform/sim/ByteFields.h"
#include "platform/sim/ConfigurationArea.h"
#include "platform/sim/ControllerFirmware.h"
#include "platform/sim/DriveStatusAnswers.h"
#include "platform/sim/FirmwareDownload.h"

#include <algorithm>

namespace Sim {

namespace {

// Reports the address of the last block, not the count: 1,000 blocks give 999. A count above 32
// bits gives all ones, which tells the host to ask with READ CAPACITY(16).
ControllerReply ReadCapacity10(const ScsiIdentity& id)
{
    std::vector<std::uint8_t> data(8, 0);
    Bytes::PutBig(data, 0, 4, id.blocks > 0xFFFFFFFFull ? 0xFFFFFFFFull : id.blocks - 1);
    Bytes::PutBig(data, 4, 4, id.blockSize);
    return ControllerReply::Data(std::move(data));
}

// The long form has eight bytes for the last block address, so it needs no ceiling. Fields not set
// here stay zero, and the answer is cut to the host's allocation length.
ControllerReply ReadCapacity16(const ScsiIdentity& id, std::span<const std::uint8_t> cdb)
{
    std::vector<std::uint8_t> data(32, 0);
    Bytes::PutBig(data, 0, 8, id.blocks - 1);
    Bytes::PutBig(data, 8, 4, id.blockSize);
    return DataCut(std::move(data), Bytes::GetBig(cdb, 10, 4));
}

// READ and WRITE (10) and (16) on the block store.
ControllerReply BlockTransfer(DiskUnit& unit, const ScsiCdb& command, bool write, bool sixteen)
{
    const auto& cdb = command.cdb;
    const std::uint64_t lba = sixteen ? Bytes::GetBig(cdb, 2, 8) : Bytes::GetBig(cdb, 2, 4);
    const std::uint64_t blocks = sixteen ? Bytes::GetBig(cdb, 10, 4) : Bytes::GetBig(cdb, 7, 2);
    const ScsiIdentity& id = unit.identity;
    // Comparing with the blocks left avoids an overflow of lba + blocks. On a disk of 1,000
    // blocks, 10 blocks at 990 pass and 11 fail; address 1,000 passes only with a length of zero.
    if (lba > id.blocks || blocks > id.blocks - lba) {
        return ControllerReply::CheckCondition(0x05, 0x21, 0x00);  // LBA out of range
    }
    const std::uint64_t bytes = blocks * id.blockSize;
    const std::uint64_t offset = lba * id.blockSize;
    // The controller's configuration area: its own to write, and readable
    // unless the description says otherwise.
    if (unit.drive != nullptr && TouchesConfigurationArea(*unit.drive, offset, bytes)) {
        // A write that touches the area is refused as a whole, before a byte reaches the block
        // store.
        if (write) {
            return ControllerReply::CheckCondition(0x07, 0x27, 0x00);  // write protected
        }
        // The area is dereferenced without a check of its own, so TouchesConfigurationArea must
        // answer true only for a drive that has one.
        if (unit.drive->configurationArea->unreadable) {
            return ControllerReply::CheckCondition(0x03, 0x11, 0x00);  // unrecovered read error
        }
    }
    if (write) {
        // The data-out buffer bounds what is written.
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(bytes, command.dataOut.size()));
        // Without a block store the data is dropped and the write still succeeds.
        if (unit.blocks != nullptr && n != 0) {
            unit.blocks->Write(id.storeUnit, offset, command.dataOut.first(n));
        }
        ControllerReply reply = ControllerReply::Done();
        reply.blocksChanged = n != 0;
        return reply;
    }
    // Sized by the smaller of the transfer and the host's buffer, and zeroed, so a unit without a
    // block store reads as zeros.
    std::vector<std::uint8_t> data(static_cast<std::size_t>(std::min<std::uint64_t>(bytes, command.dataInLength)), 0);
    if (unit.blocks != nullptr) {
        unit.blocks->Read(id.storeUnit, offset, data);
    }
    // Must follow the store's read, which goes into the same buffer and would otherwise replace
    // what is laid over it.
    if (unit.drive != nullptr && unit.controller != nullptr) {
        OverlayConfigurationArea(*unit.controller, *unit.drive, offset, data);
    }
    return ControllerReply::Data(std::move(data));
}

// Decides which service actions a drive takes: overwrite (1) on rotating drives, block erase (2)
// on solid-state ones, cryptographic erase (3) and the exit from failure (1Fh) on both. Sanitize
// and SupportedOperation both ask here, so what is reported matches what is accepted. A true
// answer also means that unit.drive is set, which Sanitize relies on.
bool SanitizeMethod(const DiskUnit& unit, std::uint8_t action)
{
    if (unit.drive == nullptr) {
        return false;
    }
    switch (action) {
    case 1:
        return !unit.drive->ssd;
    case 2:
        return unit.drive->ssd;
    case 3:
    case 0x1F:
        return true;
    default:
        return false;
    }
}

// The exit command: out of an unrestricted sanitize's failure, never out of
// a restricted one's.
ControllerReply ExitSanitizeFailure(PhysicalDrive& drive)
{
    switch (drive.details.sanitizeFailure) {
    case SanitizeFailure::Restricted:
        return ControllerReply::CheckCondition(0x05, 0x24, 0x00);
    case SanitizeFailure::Unrestricted:
        drive.details.sanitizeFailure = SanitizeFailure::None;
        return ControllerReply::Done(true);
    case SanitizeFailure::None:
        break;
    }
    // With no failure to leave, the exit command succeeds and changes nothing.
    return ControllerReply::Done();
}

// Checks the action first, then handles the exit, and only then erases. The erase takes one of two
// ways, depending on whether the drive sits behind an array controller. The caller must pass at
// least the command's 10 bytes.
ControllerReply Sanitize(DiskUnit& unit, std::span<const std::uint8_t> cdb)
{
    const std::uint8_t action = cdb[1] & 0x1F;
    if (!SanitizeMethod(unit, action)) {
        return ControllerReply::CheckCondition(0x05, 0x24, 0x00);
    }
    ControllerReply reply = ControllerReply::Done();
    // Must come before the erase below, or leaving a failure would start a new sanitize.
    if (action == 0x1F) {
        return ExitSanitizeFailure(*unit.drive);
    }
    if (unit.controller != nullptr) {
        // Behind an array controller the sanitize runs over time
        // (DriveErase.h); REQUEST SENSE shows its progress.
        if (!StartDriveSanitize(*unit.controller, *unit.drive, (cdb[1] & 0x20) != 0)) {
            // Command sequence error: the action itself is valid, but the sanitize could not be
            // started.
            return ControllerReply::CheckCondition(0x05, 0x2C, 0x00);
        }
        reply.stateChanged = true;
    } else if (unit.blocks != nullptr) {
        // A drive of a host bus adapter sanitizes at once.
        unit.blocks->Erase(unit.identity.storeUnit);
        // Here the stored contents have changed by the time the command returns. The controller's
        // branch has only started something, so it marks the state instead.
        reply.blocksChanged = true;
    }
    return reply;
}

// REPORT SUPPORTED OPERATION CODES, one command with its service action.
ControllerReply SupportedOperation(const DiskUnit& unit, std::span<const std::uint8_t> cdb)
{
    if (cdb.size() < 12 || (cdb[1] & 0x1F) != 0x0C) {
        return ControllerReply::CheckCondition(0x05, 0x24, 0x00);
    }
    const std::uint8_t options = cdb[2] & 0x07;
    const std::uint8_t operation = cdb[3];
    const std::uint8_t action = cdb[5] & 0x1F;
    const std::size_t allocation = Bytes::GetBig(cdb, 6, 4);
    // Only the two forms that ask about a single command are answered. A request for the list of
    // all commands is an invalid field.
    if (options != 1 && options != 2) {
        return ControllerReply::CheckCondition(0x05, 0x24, 0x00);
    }
    std::vector<std::uint8_t> data(4, 0);
    // The answer depends on the medium as well as the opcode: block erase is reported as supported
    // for a solid-state drive and as not supported for a rotating one.
    if (operation == 0x48 && SanitizeMethod(unit, action)) {
        data[1] = 0x03;  // supported as the standard defines it
        // The length of the usage data that follows; it must stay equal to the size of that array.
        Bytes::PutBig(data, 2, 2, 10);
        const std::uint8_t usage[10] = {0x48, 0xBF, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0x07};
        data.insert(data.end(), usage, usage + 10);
    } else {
        data[1] = 0x01;  // not supported
    }
    return DataCut(std::move(data), allocation);
}

} // namespace

// Turns a WRITE BUFFER command into a firmware chunk, hands it to ReceiveFirmware and translates
// the result into a SCSI reply. It reads the CDB up to byte 8 without a length check, so callers
// must make sure of that. Both slots and outcome may be null: without slots no staged image is
// tracked, and without outcome the result shows only in the reply.
ControllerReply AnswerWriteBuffer(DownloadTable& downloads, const std::string& name, const ScsiCdb& command,
                                  std::string& revision, const FirmwareAcceptance& accepts, FirmwareStore* slots,
                                  FirmwareResult* outcome)
{
    const auto& cdb = command.cdb;
    FirmwareChunk chunk;
    chunk.mode = cdb[1] & 0x1F;
    chunk.offset = Bytes::GetBig(cdb, 3, 3);
    // The length in the CDB cannot reach past the data that was sent: 4,096 announced with 1,024
    // supplied gives a chunk of 1,024 bytes.
    chunk.data = command.dataOut.first(std::min<std::size_t>(command.dataOut.size(), Bytes::GetBig(cdb, 6, 3)));
    // A copy taken before the call, because ReceiveFirmware may change the slots. Comparing
    // against it afterwards shows whether the staged image was added, replaced or dropped.
    const std::optional<std::string> staged = slots != nullptr ? slots->staged : std::nullopt;
    const FirmwareResult result = slots != nullptr ? ReceiveFirmware(downloads, name, chunk, revision, *slots, accepts)
                                                   : ReceiveFirmware(downloads, name, chunk, revision, accepts);
    // A deferred image is saved with the device's state.
    const bool stagedChanged = slots != nullptr && slots->staged != staged;
    // Set before the failures return below, so the caller learns of those too.
    if (outcome != nullptr) {
        *outcome = result;
    }
    if (result == FirmwareResult::Rejected || result == FirmwareResult::Refused) {
        // Refused: invalid field in parameter list.
        ControllerReply reply = result == FirmwareResult::Rejected ? FlashRefused()
                                                                   : ControllerReply::CheckCondition(0x05, 0x26, 0x00);
        // A kept image the failure dropped is gone after a restart too.
        reply.stateChanged = stagedChanged;
        return reply;
    }
    // A chunk that is merely taken in leaves the saved state alone. Activation or a change of the
    // staged image marks it as changed.
    return ControllerReply::Done(result == FirmwareResult::Activated || stagedChanged);
}

// Dispatches on the opcode and answers those it does not know with an invalid operation code. The
// length checks in the cases matter, because several helpers, among them BlockTransfer, Sanitize
// and AnswerDiskInquiry, index the CDB without checking it. The mode, log and operation code
// handlers check it themselves.
ControllerReply AnswerDiskScsi(DiskUnit& unit, const ScsiCdb& command)
{
    const auto& cdb = command.cdb;
    if (cdb.empty()) {
        return ControllerReply::CheckCondition(0x05, 0x20, 0x00);
    }
    const std::uint8_t opcode = cdb[0];
    // A failed drive still answers INQUIRY (12h) and REQUEST SENSE (03h), so the host can identify
    // it. The test stands before the switch to cover every other opcode, unknown ones included.
    const bool failed = unit.drive != nullptr && unit.drive->failed;
    if (failed && opcode != 0x12 && opcode != 0x03) {
        return ControllerReply::CheckCondition(0x04, 0x44, 0x00);  // internal target failure
    }
    switch (opcode) {
    case 0x00:  // TEST UNIT READY
    case 0x1B:  // START STOP UNIT
    case 0x35:  // SYNCHRONIZE CACHE
        return ControllerReply::Done();
    case 0x03:
        // A sanitize in progress supplies its own sense data; otherwise the answer is "no sense".
        // A CDB too short to hold an allocation length counts as asking for 0 bytes.
        return DataCut(SanitizingSense(unit.drive).value_or(FixedSense(0x00, 0x00, 0x00)),
                       cdb.size() >= 5 ? cdb[4] : 0);
    case 0x12:
        return cdb.size() >= 6 ? AnswerDiskInquiry(unit, cdb) : ControllerReply::CheckCondition(0x05, 0x24, 0x00);
    case 0x15:  // MODE SELECT(6): the settings are taken and forgotten
        return ControllerReply::Done();
    case 0x1A:
    case 0x5A:
        return AnswerDiskModeSense(unit, cdb);
    case 0x4D:
        return AnswerDiskLogSense(unit, cdb);
    case 0x25:
        return ReadCapacity10(unit.identity);
    case 0x9E:
        // Opcode 9Eh is shared by several service actions, and only 10h, READ CAPACITY(16), is
        // served.
        if (cdb.size() >= 16 && (cdb[1] & 0x1F) == 0x10) {
            return ReadCapacity16(unit.identity, cdb);
        }
        return ControllerReply::CheckCondition(0x05, 0x24, 0x00);
    case 0x28:
    case 0x2A:
        // The opcode gives the direction, and the last argument tells which CDB layout to parse:
        // 10 bytes here, 16 in the next case.
        return cdb.size() >= 10 ? BlockTransfer(unit, command, opcode == 0x2A, false)
                                : ControllerReply::CheckCondition(0x05, 0x24, 0x00);
    case 0x88:
    case 0x8A:
        return cdb.size() >= 16 ? BlockTransfer(unit, command, opcode == 0x8A, true)
                                : ControllerReply::CheckCondition(0x05, 0x24, 0x00);
    case 0x48:
        return cdb.size() >= 10 ? Sanitize(unit, cdb) : ControllerReply::CheckCondition(0x05, 0x24, 0x00);
    case 0xA3:
        return SupportedOperation(unit, cdb);
    case 0x3B:
        if (cdb.size() < 10) {
            return ControllerReply::CheckCondition(0x05, 0x24, 0x00);
        }
        // Firmware goes to a physical drive through a download table. A unit without either one
        // answers as if it did not know the command.
        if (unit.drive == nullptr || unit.downloads == nullptr) {
            return ControllerReply::CheckCondition(0x05, 0x20, 0x00);
        }
        // The drive's own revision text and firmware store are passed, not copies, so the download
        // can change them in place.
        return AnswerWriteBuffer(*unit.downloads, unit.name, command, unit.drive->firmware,
                                 {FirmwareTarget::Drive, unit.drive->model, 4}, &unit.drive->firmwareStore);
    case 0x85:
        // Only a SATA drive takes ATA commands; for other units the opcode does not exist.
        if (unit.drive != nullptr && unit.identity.sata) {
            return AnswerAtaPassThrough16(unit, command, false);
        }
        return ControllerReply::CheckCondition(0x05, 0x20, 0x00);
    default:
        return ControllerReply::CheckCondition(0x05, 0x20, 0x00);  // invalid command operation code
    }
}

} // namespace Sim
