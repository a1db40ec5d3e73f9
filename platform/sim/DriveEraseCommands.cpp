// ERASE DRIVE (0xE4): the host sends the erase state back with one word set
// per drive or volume. A word with bit 0 starts an erase (an overwrite
// pattern, or a sanitize where the controller runs sanitizes), the value 2
// ends an erase and returns the drive or volume to use. The request is
// checked whole before anything changes.
#include "platform/sim/ByteFields.h"
#include "platform/sim/ControllerCommands.h"
#include "platform/sim/DriveErase.h"
#include "platform/sim/StructureBlock.h"
#include "platform/sim/VolumeRebuild.h"

#include <algorithm>
#include <vector>

namespace Sim {

namespace {

constexpr std::uint16_t kEndErase = 2;
constexpr std::uint16_t kStartErase = 0x0001;
constexpr std::uint16_t kLogicalDriveEntry = 0x8000;
// Bits 1-2 and 8-14 are the controller's to report, never the host's to send.
constexpr std::uint16_t kReportedBits = 0x7F06;
constexpr unsigned kRestrictedSanitize = 4;
constexpr unsigned kUnrestrictedSanitize = 5;
constexpr unsigned kBlockErase = 1;
constexpr unsigned kUnknownMethod = 3;

bool HasFeature(const ArrayController& c, const char* feature)
{
    return std::find(c.features.begin(), c.features.end(), feature) != c.features.end();
}

struct EraseEntry {
    bool logical = false;
    std::uint16_t number = 0;
    std::uint16_t word = 0;
};

// The words the host set, from the array at the 32-bit offset at `offsetAt`;
// false when the array does not fit in what was sent.
bool CollectWords(std::span<const std::uint8_t> in, std::size_t offsetAt, std::uint16_t count, bool logical,
                  std::vector<EraseEntry>& entries)
{
    const std::size_t offset = Bytes::GetLittle(in, offsetAt, 4);
    if (offset < StructureBlock("ERASE_STATE").FixedSize() || offset > in.size() || in.size() - offset < count * 2u)
        return false;
    for (std::uint16_t i = 0; i < count; ++i) {
        const auto word = static_cast<std::uint16_t>(Bytes::GetLittle(in, offset + i * 2u, 2));
        if (word != 0)
            entries.push_back({logical, i, word});
    }
    return true;
}

// The pattern and method of a start word are ones this controller and
// medium can run.
bool PatternAllowed(const ArrayController& c, std::uint16_t word, bool solidState)
{
    const unsigned pattern = (word >> 5) & 7u;
    const unsigned method = (word >> 3) & 3u;
    if (pattern <= 3)
        return method == 0;
    if (pattern != kRestrictedSanitize && pattern != kUnrestrictedSanitize)
        return false;
    return HasFeature(c, "sanitize") && method != kUnknownMethod && (method != kBlockErase || solidState);
}

bool Erasing(std::uint8_t state)
{
    return state == kEraseQueued || state == kEraseRunning;
}

bool EntryAllowed(const ArrayController& c, const EraseEntry& e)
{
    if (e.word == kEndErase)
        return e.logical ? c.FindLogicalDrive(e.number) != nullptr : c.FindDrive(e.number) != nullptr;
    if ((e.word & kStartErase) == 0 || (e.word & kReportedBits) != 0 ||
        ((e.word & kLogicalDriveEntry) != 0) != e.logical)
        return false;
    if (e.logical) {
        const LogicalDrive* ld = c.FindLogicalDrive(e.number);
        // The host hands a volume over by setting bit 1 of bBIOSDisableFlag first.
        return ld != nullptr && ld->hidden && ld->unitStatus == 0 && PatternAllowed(c, e.word, false);
    }
    const PhysicalDrive* drive = c.FindDrive(e.number);
    return drive != nullptr && !drive->failed && !DriveHoldsVolumeData(c, e.number) &&
           !(drive->details.erase && Erasing(drive->details.erase->state)) && !drive->details.sanitizingPercent &&
           PatternAllowed(c, e.word, drive->ssd);
}

void Apply(ArrayController& c, const EraseEntry& e)
{
    if (e.logical) {
        LogicalDrive& ld = *c.FindLogicalDrive(e.number);
        ld.detail.erasedBlocks = 0;
        if (e.word == kEndErase) {
            ld.detail.eraseWord = 0;
            ld.detail.eraseFlag = false;
            // A member lost meanwhile shows once the erase no longer owns the status.
            if (ld.unitStatus == kStatusEraseInProgress)
                SettleVolumeState(c, ld);
            return;
        }
        ld.unitStatus = kStatusEraseInProgress;
        ld.detail.eraseFlag = true;
        ld.detail.eraseWord = static_cast<std::uint16_t>((e.word & 0x80F8u) | kEraseQueued);
        return;
    }
    PhysicalDrive& drive = *c.FindDrive(e.number);
    if (e.word == kEndErase) {
        drive.details.erase.reset();
        return;
    }
    ControllerErase erase;
    erase.state = kEraseQueued;
    erase.pattern = static_cast<std::uint8_t>((e.word >> 3) & 0x1F);
    drive.details.erase = erase;
}

ControllerReply EraseDrive(Adapter& adapter, const ControllerRequest& request)
{
    ArrayController& c = *adapter.controller;
    if (!HasFeature(c, "driveErase"))
        return ControllerReply::Invalid(0x20);
    const std::span<const std::uint8_t> in = request.dataOut;
    if (in.size() < StructureBlock("ERASE_STATE").FixedSize())
        return ControllerReply::Invalid(0x26);
    // Controllers of up to 128 drives and 32 volumes keep no word per drive.
    std::vector<EraseEntry> entries;
    if ((c.ExtendedPhysicalMaps() && !CollectWords(in, 0, c.maxPhysicalDrives, false, entries)) ||
        (c.ExtendedLogicalMaps() && !CollectWords(in, 4, c.maxLogicalDrives, true, entries)))
        return ControllerReply::Invalid(0x26, 0x02);
    if (entries.empty() ||
        !std::all_of(entries.begin(), entries.end(), [&c](const EraseEntry& e) { return EntryAllowed(c, e); }))
        return ControllerReply::Invalid(0x26, 0x02);
    for (const EraseEntry& e : entries)
        Apply(c, e);
    return ControllerReply::Done(true);
}

} // namespace

void AddDriveEraseHandlers(ControllerHandlerTable& table)
{
    table[{0xE4, true}] = EraseDrive;
}

} // namespace Sim
