/*
 * Plays the drive's side of ATA: AnswerAta takes a set of registers, picks the command by its
 * opcode and returns an outcome with status, registers and data, while AnswerAtaPassThrough16
 * unpacks a SCSI CDB into those registers and packs the outcome back into a SCSI reply. The
 * 512-byte data pages are built afresh from the PhysicalDrive at each request, so they follow its
 * present state. Sanitize and firmware download are the commands that change something, and they
 * report it through blocksChanged and stateChanged. A refusal is an outcome with the error bit set
 * in the status.
 */
#include "platform/sim/AtaDrive.h"

#include "platform/sim/ByteFields.h"
#include "platform/sim/DriveErase.h"
#include "platform/sim/DriveStatusAnswers.h"
#include "platform/sim/DriveWorkload.h"
#include "platform/sim/FirmwareDownload.h"

#include <algorithm>

namespace Sim {

namespace {

constexpr std::uint8_t kStatusReady = 0x50;  // device ready, seek complete
// Differs from the ready status in bit 0, the bit AtaOutcome::Failed() tests; a status with that
// bit set turns the whole reply into a failure.
constexpr std::uint8_t kStatusError = 0x51;
constexpr std::uint8_t kErrorAbort = 0x04;

void PutWord(std::vector<std::uint8_t>& data, std::size_t word, std::uint16_t value)
{
    Bytes::PutLittle(data, 2 * word, 2, value);
}

// ATA strings: two characters a word, the first in the high byte.
void PutAtaText(std::vector<std::uint8_t>& data, std::size_t firstWord, std::size_t words, const std::string& text)
{
    // Text longer than the field is cut and shorter text is padded with spaces. The index i ^ 1
    // swaps each pair of bytes: for "AB", 'A' (i = 0) lands in byte 1 and 'B' (i = 1) in byte 0 of
    // the word.
    for (std::size_t i = 0; i < 2 * words; ++i) {
        const char c = i < text.size() ? text[i] : ' ';
        data[2 * firstWord + (i ^ 1)] = static_cast<std::uint8_t>(c);
    }
}

// The methods accepted here have to agree with the ones AtaIdentifyData announces in word 59:
// crypto scramble on each drive, block erase on solid-state drives, overwrite on the others.
bool SupportsMethod(const PhysicalDrive& drive, std::uint16_t feature)
{
    switch (feature) {
    case 0x0011:  // crypto scramble
        return true;
    case 0x0012:  // block erase
        return drive.ssd;
    case 0x0014:  // overwrite
        return !drive.ssd;
    default:
        return false;
    }
}

// Builds the attribute table or, with `thresholds`, the threshold table. Both come from one list,
// so an attribute has the same slot and id in the two pages.
std::vector<std::uint8_t> SmartData(const PhysicalDrive& drive, bool thresholds)
{
    std::vector<std::uint8_t> data(512, 0);
    Bytes::PutLittle(data, 0, 2, 0x0010);
    struct Attribute {
        std::uint8_t id;
        std::uint8_t value;
        std::uint8_t threshold;
        std::uint64_t raw;
    };
    // Wear may pass 100 percent, so it is capped before the subtraction: 30 used gives 70 left,
    // and 120 used gives 0 instead of wrapping round in a byte.
    const std::uint8_t life = static_cast<std::uint8_t>(100 - std::min<std::uint16_t>(drive.enduranceUsedPercent, 100));
    // The normalized temperature falls as the drive heats up: 35 gives 100 - 35 = 65. The cap at
    // 99 keeps it at 1 or more.
    std::vector<Attribute> attributes = {
        {0x05, 100, 10, 0},
        {0x09, 100, 0, drive.powerOnHours},
        {0x0C, 100, 0, 42},
        {0xC2, static_cast<std::uint8_t>(100 - std::min<std::uint8_t>(drive.temperature, 99)), 0, drive.temperature},
    };
    if (drive.ssd) {
        attributes.push_back({0xE7, life, 10, life});
    }
    for (std::size_t i = 0; i < attributes.size(); ++i) {
        // Entries are 12 bytes long and follow a 2-byte header, so the second attribute starts at
        // byte 14.
        const std::size_t at = 2 + 12 * i;
        data[at] = attributes[i].id;
        if (thresholds) {
            data[at + 1] = attributes[i].threshold;
        } else {
            Bytes::PutLittle(data, at + 1, 2, 0x0032);
            data[at + 3] = attributes[i].value;
            data[at + 4] = attributes[i].value;
            // The raw value takes 6 bytes, at + 5 to at + 10; the last byte of the entry stays
            // zero.
            Bytes::PutLittle(data, at + 5, 6, attributes[i].raw);
        }
    }
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i < 511; ++i) {
        sum = static_cast<std::uint8_t>(sum + data[i]);
    }
    // Makes the 512 bytes add up to zero modulo 256. A sum of 0x34 gives 0xCC; a sum of 0 gives
    // 0x100, which the cast turns into 0. It has to come after the last change to the page.
    data[511] = static_cast<std::uint8_t>(0x100 - sum);
    return data;
}

// The 90 percent limit matches the wear attribute in SmartData: at 90 used, the value 10 has
// reached its threshold of 10. Change the two together.
bool SmartFailing(const PhysicalDrive& drive)
{
    return drive.failed || (drive.ssd && drive.enduranceUsedPercent >= 90);
}

// Log directory: the number of pages of each log the drive keeps.
std::vector<std::pair<std::uint8_t, std::uint16_t>> LogPages(const PhysicalDrive& drive)
{
    // This list serves both as the directory's content and as the bounds check in LogPage, so a
    // log added to the switch there stays unreachable until it is listed here.
    std::vector<std::pair<std::uint8_t, std::uint16_t>> logs = {{0x04, 8}, {0x30, 2}};
    if (drive.sanitizePage) {
        logs.push_back({0xD0, 1});
    }
    if (VendorWorkloadLogKept(drive)) {
        logs.push_back({0xB6, 1});
    }
    return logs;
}

// Gives one 512-byte page, or nothing when the log or page does not exist, which the callers turn
// into an aborted command.
std::optional<std::vector<std::uint8_t>> LogPage(const PhysicalDrive& drive, std::uint8_t log, std::uint16_t page)
{
    std::vector<std::uint8_t> data(512, 0);
    if (log == 0x00 && page == 0) {
        Bytes::PutLittle(data, 0, 2, 1);  // directory version
        for (const auto& [address, pages] : LogPages(drive)) {
            // The directory holds one 16-bit page count per log address: log 0x30 has its count at
            // byte 96. Logs that are absent keep a count of 0.
            Bytes::PutLittle(data, 2 * address, 2, pages);
        }
        return data;
    }
    const auto logs = LogPages(drive);
    const auto known = std::find_if(logs.begin(), logs.end(), [&](const auto& l) { return l.first == log; });
    // Page numbers start at 0, so the count itself is already out of range: log 0x30 with 2 pages
    // answers pages 0 and 1.
    if (known == logs.end() || page >= known->second) {
        return std::nullopt;
    }
    switch (log) {
    case 0x04:
        // Device statistics: the list of pages, general statistics, solid-state statistics.
        if (page == 0) {
            data[0] = 1;
            data[8] = 3;
            data[9] = 0x00;
            data[10] = 0x01;
            data[11] = 0x07;
        } else if (page == 1) {
            // Header: revision 1 in bytes 0-1, the page number in byte 2.
            Bytes::PutLittle(data, 0, 8, 0x0000000000010001ull);
            // The two top bits flag a statistic as supported and valid; the number itself sits in
            // the low bits of the same 8 bytes.
            Bytes::PutLittle(data, 16, 8, 0xC000000000000000ull | drive.powerOnHours);
            Bytes::PutLittle(data, 24, 8, 0xC000000000000000ull | WorkloadBlocksWritten(drive));
            Bytes::PutLittle(data, 40, 8, 0xC000000000000000ull | WorkloadBlocksRead(drive));
        } else if (page == 7) {
            Bytes::PutLittle(data, 0, 8, 0x0000000000070001ull);
            Bytes::PutLittle(data, 8, 8, 0xC000000000000000ull | drive.enduranceUsedPercent);
        }
        return data;
    case 0x30:
        if (page == 0) {
            data[0] = 1;
            data[8] = 2;
            data[10] = 1;
        } else {
            // Page 1 repeats the IDENTIFY data, built by the same function, so the two ways of
            // reading it cannot disagree.
            data = AtaIdentifyData(drive);
        }
        return data;
    case 0xB6:
        data = VendorWearLog(drive);
        // Brings the vendor data to exactly one page, since the callers append pages one after
        // another and count on 512 bytes each.
        data.resize(512, 0);
        return data;
    case 0xD0:
        if (!drive.sanitizePage) {
            return std::nullopt;
        }
        data = SanitizeCapabilityPage(drive);
        data.resize(512, 0);
        return data;
    default:
        return std::nullopt;
    }
}

// Starts a successful outcome: the device register is echoed, while error, count and LBA stay zero
// unless the command fills them in.
AtaOutcome Done(const AtaRegisters& in)
{
    AtaOutcome out;
    out.registers.device = in.device;
    out.registers.command = kStatusReady;
    return out;
}

} // namespace

std::vector<std::uint8_t> AtaIdentifyData(const PhysicalDrive& drive)
{
    std::vector<std::uint8_t> data(512, 0);
    PutWord(data, 0, 0x0040);
    PutWord(data, 1, 16383);
    PutWord(data, 3, 16);
    PutWord(data, 6, 63);
    PutAtaText(data, 10, 10, drive.serialNumber);
    PutAtaText(data, 23, 4, drive.firmware);
    PutAtaText(data, 27, 20, drive.model);
    PutWord(data, 47, 0x8010);
    PutWord(data, 49, 0x2F00);  // DMA and LBA supported
    PutWord(data, 53, 0x0006);  // words 64-70 and 88 valid: they list the modes
    PutWord(data, 63, 0x0007);  // multiword DMA 0-2 supported
    PutWord(data, 64, 0x0003);  // PIO 3 and 4
    PutWord(data, 65, 120);     // cycle times, nanoseconds
    PutWord(data, 66, 120);
    PutWord(data, 67, 120);
    PutWord(data, 68, 120);
    PutWord(data, 88, 0x407F);  // Ultra DMA 0-6 supported, 6 selected
    // Sanitize feature set and its methods.
    PutWord(data, 59, static_cast<std::uint16_t>(0x1000 | 0x2000 | (drive.ssd ? 0x8000 : 0x4000) | 0x0110));
    // Words 60 and 61 hold the 28-bit capacity, low word first, and stop at its maximum. A drive
    // of 0x12345678 blocks reports 0x0FFFFFFF here, as 0xFFFF and 0x0FFF, and its true size in
    // words 100 to 103.
    PutWord(data, 60, static_cast<std::uint16_t>(std::min<std::uint64_t>(drive.blocks, 0x0FFFFFFF)));
    PutWord(data, 61, static_cast<std::uint16_t>(std::min<std::uint64_t>(drive.blocks, 0x0FFFFFFF) >> 16));
    // The queue depth is stored less one: 31 means 32 commands.
    PutWord(data, 75, 31);
    // 1.5, 3.0 and 6.0 Gb/s, native command queuing, host-initiated power
    // management; no phy event counters, which the drive does not keep.
    PutWord(data, 76, 0x030E);
    PutWord(data, 80, 0x07F0);
    PutWord(data, 82, 0x746B);
    PutWord(data, 83, 0x7D09);
    // SMART error and self-test logs are not kept: not claimed here nor in
    // word 87.
    PutWord(data, 84, 0x6160);
    PutWord(data, 85, 0x7469);
    PutWord(data, 86, 0xBC09);
    PutWord(data, 87, 0x6160);
    PutWord(data, 91, 0x00FE);  // power management level, in use as word 86 says
    for (std::size_t i = 0; i < 4; ++i) {
        PutWord(data, 100 + i, static_cast<std::uint16_t>(drive.blocks >> (16 * i)));
    }
    // The 4096-byte case also sets bit 12, which says that the logical sector is longer than 256
    // words and that its length is found from word 117 on.
    PutWord(data, 106, drive.blockSize == 4096 ? 0x5000 : 0x4000);
    const std::uint64_t wwn = DriveWorldWideName(drive);
    for (std::size_t i = 0; i < 4; ++i) {
        // The name goes out with its highest word first, the reverse of the capacity in words 100
        // to 103.
        PutWord(data, 108 + i, static_cast<std::uint16_t>(wwn >> (48 - 16 * i)));
    }
    if (drive.blockSize == 4096) {
        // Counted in 16-bit words: 2048 words are 4096 bytes.
        PutWord(data, 117, 2048);
    }
    // The value 1 stands for a drive that does not rotate; otherwise the word is the speed in
    // revolutions per minute.
    PutWord(data, 217, static_cast<std::uint16_t>(drive.ssd ? 1 : drive.rpm));
    PutWord(data, 222, 0x107F);  // serial transport up to SATA 3.1, as its 6.0 Gb/s
    // The sum starts at 0xA5 because the loop ends before byte 510, which receives that marker
    // afterwards. All words must be in place by now, or the checksum in byte 511 no longer brings
    // the total to zero.
    std::uint8_t sum = 0xA5;
    for (std::size_t i = 0; i < 510; ++i) {
        sum = static_cast<std::uint8_t>(sum + data[i]);
    }
    data[510] = 0xA5;
    data[511] = static_cast<std::uint8_t>(0x100 - sum);
    return data;
}

AtaOutcome AtaAborted(const AtaRegisters& in)
{
    AtaOutcome out;
    out.registers.device = in.device;
    out.registers.command = kStatusError;
    out.registers.error = kErrorAbort;
    return out;
}

// Needs unit.drive to be set, as it is dereferenced at once. Unknown commands and subcommands end
// in AtaAborted. `dataInLength` matters to READ LOG EXT alone, and `dataOut` to the firmware
// download alone.
AtaOutcome AnswerAta(DiskUnit& unit, const AtaRegisters& in, std::span<const std::uint8_t> dataOut,
                     std::size_t dataInLength)
{
    PhysicalDrive& drive = *unit.drive;
    switch (in.command) {
    case 0xEC: {
        AtaOutcome out = Done(in);
        out.data = AtaIdentifyData(drive);
        return out;
    }
    case 0xB0: {
        // SMART needs its signature in LBA mid and high.
        if (((in.lba >> 8) & 0xFFFF) != 0xC24F) {
            return AtaAborted(in);
        }
        AtaOutcome out = Done(in);
        switch (in.features & 0xFF) {
        case 0xD0:
            out.data = SmartData(drive, false);
            return out;
        case 0xD1:
            out.data = SmartData(drive, true);
            return out;
        case 0xD5: {
            // SMART READ LOG: the directory and the logs it lists, from
            // their first page; the same contents as READ LOG EXT.
            const auto log = static_cast<std::uint8_t>(in.lba & 0xFF);
            // A count of 0 is taken as one page.
            const std::uint16_t pages = (in.count & 0xFF) == 0 ? 1 : (in.count & 0xFF);
            for (std::uint16_t page = 0; page < pages; ++page) {
                const auto data = LogPage(drive, log, page);
                if (!data) {
                    // One page out of range refuses the whole command, and the pages gathered so
                    // far are dropped with `out`.
                    return AtaAborted(in);
                }
                out.data.insert(out.data.end(), data->begin(), data->end());
            }
            return out;
        }
        case 0xD8:
        // Both subcommands succeed without changing the drive; SMART data stays readable after
        // either.
        case 0xD9:
            return out;
        case 0xDA:
            // The health verdict travels in the LBA: a healthy drive returns the signature bytes
            // 0xC24F unchanged, a failing one returns 0x2CF4 in their place.
            out.registers.lba = SmartFailing(drive) ? 0x2CF400 : 0xC24F00;
            return out;
        default:
            return AtaAborted(in);
        }
    }
    case 0x2F: {
        const auto log = static_cast<std::uint8_t>(in.lba & 0xFF);
        const auto page = static_cast<std::uint16_t>((in.lba >> 8) & 0xFFFF);
        const std::uint16_t pages = in.count == 0 ? 1 : in.count;
        AtaOutcome out = Done(in);
        // Stops at the page count or once the host's buffer is filled, whichever comes first: a
        // count of 5 with room for 1024 bytes returns 2 pages. The minimum of 512 lets one page
        // through even when the length given is 0.
        for (std::uint16_t i = 0; i < pages && out.data.size() < std::max<std::size_t>(dataInLength, 512); ++i) {
            const auto data = LogPage(drive, log, static_cast<std::uint16_t>(page + i));
            if (!data) {
                return AtaAborted(in);
            }
            out.data.insert(out.data.end(), data->begin(), data->end());
        }
        return out;
    }
    case 0xB4: {
        AtaOutcome out = Done(in);
        // A remembered failure is handled before the ordinary status, so each status request keeps
        // failing until one is allowed to clear it.
        if (in.features == 0x0000 && drive.details.sanitizeFailure != SanitizeFailure::None) {
            // Count bit 0 asks to leave the failure, which only an
            // unrestricted sanitize allows.
            if ((in.count & 0x0001) != 0 && drive.details.sanitizeFailure == SanitizeFailure::Unrestricted) {
                drive.details.sanitizeFailure = SanitizeFailure::None;
                out.stateChanged = true;
                out.registers.count = 0x8000;
                out.registers.lba = 0xFFFF;
                return out;
            }
            AtaOutcome failed = AtaAborted(in);
            failed.registers.lba = 0x01;  // sanitize operation failed
            return failed;
        }
        if (in.features == 0x0000) {
            // Status: the last sanitize completed; progress at its end.
            out.registers.count = 0x8000;
            out.registers.lba = 0xFFFF;
            // While a sanitize runs, this replaces the completed answer set just above with the
            // running flag and the present progress.
            if (drive.details.sanitizingPercent) {
                out.registers.count = 0x4000;
                out.registers.lba = SanitizeProgress(*drive.details.sanitizingPercent);
            }
            return out;
        }
        // Each method has its own signature in the LBA, which guards against erasing by accident.
        // Features other than the first two fall to the overwrite signature, but SupportsMethod
        // still refuses those that are not a method of this drive.
        const std::uint64_t signature = in.features == 0x0011   ? 0x43727970ull
                                        : in.features == 0x0012 ? 0x426B4572ull
                                                                : 0x4F5700000000ull;
        if (!SupportsMethod(drive, in.features) || (in.lba & 0xFFFFFFFFFFFFull) != signature) {
            return AtaAborted(in);
        }
        if (unit.controller != nullptr) {
            // Behind an array controller the sanitize runs over time (DriveErase.h).
            if (!StartDriveSanitize(*unit.controller, drive, (in.count & 0x0010) != 0))
                return AtaAborted(in);
            out.stateChanged = true;
        } else if (unit.blocks != nullptr) {
            // Without a controller the erase is finished before the command returns, so there is
            // no progress to follow.
            unit.blocks->Erase(unit.identity.storeUnit);
            out.blocksChanged = true;
        }
        return out;
    }
    case 0x92: {
        FirmwareChunk chunk;
        chunk.mode = static_cast<std::uint8_t>(in.features & 0xFF);
        chunk.ata = true;
        // The offset arrives in units of 512 bytes in LBA bits 8 to 23: a field of 2 means byte
        // 1024.
        chunk.offset = std::uint64_t((in.lba >> 8) & 0xFFFF) * 512;
        chunk.data = dataOut;
        // A copy taken before the call, because ReceiveFirmware is handed the store itself;
        // comparing with it afterwards shows whether the staged image changed.
        const std::optional<std::string> staged = drive.firmwareStore.staged;
        const FirmwareResult result = ReceiveFirmware(*unit.downloads, unit.name, chunk, drive.firmware,
                                                      drive.firmwareStore, {FirmwareTarget::Drive, drive.model, 4});
        if (result == FirmwareResult::Refused || result == FirmwareResult::Rejected) {
            AtaOutcome refused = AtaAborted(in);
            // Even a refused chunk can alter the staged image, and the caller has to learn of that
            // change as well.
            refused.stateChanged = drive.firmwareStore.staged != staged;
            return refused;
        }
        AtaOutcome out = Done(in);
        out.stateChanged = result == FirmwareResult::Activated || drive.firmwareStore.staged != staged;
        return out;
    }
    case 0xE7:
    case 0xEA:
    case 0xE0:
    // These commands report success with no data and leave the drive as it is.
    case 0xE1:
        return Done(in);
    default:
        return AtaAborted(in);
    }
}

ControllerReply AnswerAtaPassThrough16(DiskUnit& unit, const ScsiCdb& command, bool aborted)
{
    const auto& cdb = command.cdb;
    if (cdb.size() < 16) {
        return ControllerReply::CheckCondition(0x05, 0x24, 0x00);
    }
    const bool extend = (cdb[1] & 0x01) != 0;
    const bool checkCondition = (cdb[2] & 0x20) != 0;
    AtaRegisters in;
    // The high bytes of features and count are used only when the extend bit is set; otherwise
    // they are ignored, whatever the CDB holds there.
    in.features = static_cast<std::uint16_t>(((extend ? cdb[3] : 0) << 8) | cdb[4]);
    in.count = static_cast<std::uint16_t>(((extend ? cdb[5] : 0) << 8) | cdb[6]);
    // Low and high LBA bytes alternate in the CDB: 8, 10 and 12 carry bits 0 to 23, and 7, 9 and
    // 11 carry bits 24 to 47. The SMART signature 0xC24F00 thus has 0x4F in byte 10 and 0xC2 in
    // byte 12.
    in.lba = std::uint64_t(cdb[8]) | (std::uint64_t(cdb[10]) << 8) | (std::uint64_t(cdb[12]) << 16);
    if (extend) {
        in.lba |= (std::uint64_t(cdb[7]) << 24) | (std::uint64_t(cdb[9]) << 32) | (std::uint64_t(cdb[11]) << 40);
    }
    in.device = cdb[13];
    in.command = cdb[14];
    // With `aborted` the command never reaches AnswerAta, so nothing on the drive changes.
    const AtaOutcome out = aborted ? AtaAborted(in) : AnswerAta(unit, in, command.dataOut, command.dataInLength);
    ControllerReply reply = ControllerReply::Data(out.data);
    // The change flags are copied before the paths split, so they also reach replies that carry
    // sense data, including failures.
    reply.blocksChanged = out.blocksChanged;
    reply.stateChanged = out.stateChanged;
    if (!checkCondition && !out.Failed()) {
        return reply;
    }
    // The ATA status return descriptor of descriptor-format sense.
    const AtaRegisters& r = out.registers;
    // 8 bytes of header and one 14-byte descriptor; byte 7 holds the length of what follows the
    // header.
    std::vector<std::uint8_t> sense(22, 0);
    sense[0] = 0x72;
    sense[1] = out.Failed() ? 0x0B : 0x01;  // aborted command, or recovered error with the registers
    sense[2] = 0x00;
    sense[3] = out.Failed() ? 0x00 : 0x1D;  // ATA pass through information available
    sense[7] = 14;
    sense[8] = 0x09;
    sense[9] = 0x0C;
    sense[10] = extend ? 0x01 : 0x00;
    sense[11] = r.error;
    sense[12] = static_cast<std::uint8_t>(r.count >> 8);
    // The LBA bytes alternate as in the CDB, high part first: for 0x2CF400, byte 17 is 0xF4 and
    // byte 19 is 0x2C.
    sense[13] = static_cast<std::uint8_t>(r.count);
    sense[14] = static_cast<std::uint8_t>(r.lba >> 24);
    sense[15] = static_cast<std::uint8_t>(r.lba);
    sense[16] = static_cast<std::uint8_t>(r.lba >> 32);
    sense[17] = static_cast<std::uint8_t>(r.lba >> 8);
    sense[18] = static_cast<std::uint8_t>(r.lba >> 40);
    sense[19] = static_cast<std::uint8_t>(r.lba >> 16);
    sense[20] = r.device;
    sense[21] = r.command;
    // Check condition is the status even when the command succeeded and the host merely asked for
    // the registers. In that case the data stays in the reply; after a failure it is cleared.
    reply.scsiStatus = 2;
    reply.sense = std::move(sense);
    if (out.Failed()) {
        reply.data.clear();
    }
    return reply;
}

} // namespace Sim
