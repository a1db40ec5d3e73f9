/*
 * Moves drive erases, drive sanitizes and volume erases forward by elapsed clock time.
 * AdvanceErases turns the time since its last call into a number of blocks and gives that full
 * budget to each drive and each volume, not a share of it. The Erase helper does the arithmetic
 * for all three kinds of work, and the callers store the result and empty the block store at the
 * end. Starting work only sets its state; progress comes with later AdvanceErases calls.
 */
#include "platform/sim/DriveErase.h"

#include "common/Clock.h"
#include "platform/sim/DeviceIdentity.h"

#include <algorithm>

namespace Sim {

namespace {

constexpr std::uint8_t kDonePercent = 100;

// One erase of `total` blocks moved on by `budget` blocks: `done` never
// falls below what the kept percentage says. True when it has finished.
bool Erase(std::uint64_t& done, std::uint8_t& percent, std::uint64_t total, std::uint64_t budget)
{
    // Restores progress when only the percentage was kept: total 1000 at 40 percent gives at least
    // 400, and a budget of 250 then makes 650, or 65 percent. Dividing first keeps the product
    // small.
    done = std::max(done, total / 100 * percent);
    // Compares the budget with what is left instead of adding first, so a huge budget cannot wrap
    // around.
    done = budget > total - std::min(done, total) ? total : done + budget;
    // A total of 0 finishes at once, which also keeps the division below from dividing by zero.
    if (total == 0 || done >= total) {
        percent = kDonePercent;
        return true;
    }
    percent = static_cast<std::uint8_t>(done * 100 / total);
    return false;
}

// Bits 8-14 hold the percentage; bit 15 is masked off because it marks a logical drive's entry.
// 0xB262 gives 0x32, or 50.
std::uint16_t WordPercent(std::uint16_t word)
{
    return (word >> 8) & 0x7F;
}

// 0x80F8 keeps bit 15 and the pattern and method in bits 3-7, while state and percentage are
// replaced: 0x8061 with state 2 and 50 percent becomes 0xB262.
std::uint16_t WithStateAndPercent(std::uint16_t word, std::uint8_t state, std::uint8_t percent)
{
    return static_cast<std::uint16_t>((word & 0x80F8u) | state | (percent & 0x7Fu) << 8);
}

bool AdvanceDrive(Adapter& adapter, PhysicalDrive& drive, std::uint64_t budget, BlockStore& blocks)
{
    bool changed = false;
    DriveStatusDetails& details = drive.details;
    // A completed erase stays recorded on the drive but no longer matches here, so its blocks are
    // emptied just once.
    if (details.erase && (details.erase->state == kEraseQueued || details.erase->state == kEraseRunning)) {
        ControllerErase& erase = *details.erase;
        erase.state = kEraseRunning;
        if (Erase(erase.erasedBlocks, erase.percent, drive.blocks, budget)) {
            erase.state = kEraseCompleted;
            blocks.Erase(ControllerDriveUnit(adapter, drive));
        }
        changed = true;
    }
    // The optional percentage doubles as the running flag: resetting it ends the sanitize.
    if (details.sanitizingPercent) {
        std::uint8_t percent = *details.sanitizingPercent;
        if (Erase(details.sanitizedBlocks, percent, drive.blocks, budget)) {
            details.sanitizingPercent.reset();
            details.sanitizedBlocks = 0;
            // A sanitize set to fail still runs its full time, then records the failure mode and
            // leaves the blocks as they were.
            if (details.sanitizeFails)
                details.sanitizeFailure =
                    details.sanitizeUnrestricted ? SanitizeFailure::Unrestricted : SanitizeFailure::Restricted;
            else
                blocks.Erase(ControllerDriveUnit(adapter, drive));
        } else {
            details.sanitizingPercent = percent;
        }
        changed = true;
    }
    return changed;
}

bool AdvanceVolume(Adapter& adapter, LogicalDrive& ld, std::uint64_t budget, BlockStore& blocks)
{
    VolumeDetail& d = ld.detail;
    const std::uint8_t state = d.eraseWord & 7u;
    // A finished volume keeps its unit status but has state 3, so later calls pass it by.
    if (ld.unitStatus != kStatusEraseInProgress || (state != kEraseQueued && state != kEraseRunning))
        return false;
    auto percent = static_cast<std::uint8_t>(WordPercent(d.eraseWord));
    if (!Erase(d.erasedBlocks, percent, ld.blocks, budget)) {
        d.eraseWord = WithStateAndPercent(d.eraseWord, kEraseRunning, percent);
        return true;
    }
    d.eraseWord = WithStateAndPercent(d.eraseWord, kEraseCompleted, percent);
    // The host reads a new, empty disk under the same identity.
    blocks.Erase(IdentifyLogicalDrive(adapter, ld).storeUnit);
    ++d.contentsGeneration;
    return true;
}

} // namespace

bool DriveHoldsVolumeData(const ArrayController& c, std::uint16_t drive)
{
    return std::any_of(c.logicalDrives.begin(), c.logicalDrives.end(), [drive](const LogicalDrive& ld) {
        return std::count(ld.dataDrives.begin(), ld.dataDrives.end(), drive) != 0 ||
               std::count(ld.spares.begin(), ld.spares.end(), drive) != 0;
    });
}

bool StartDriveSanitize(const ArrayController& controller, PhysicalDrive& drive, bool unrestricted)
{
    if (DriveHoldsVolumeData(controller, drive.index) || drive.details.sanitizingPercent)
        return false;
    drive.details.sanitizingPercent = 0;
    drive.details.sanitizedBlocks = 0;
    drive.details.sanitizeUnrestricted = unrestricted;
    drive.details.sanitizeFailure = SanitizeFailure::None;
    return true;
}

bool AdvanceErases(Adapter& adapter, BlockStore& blocks)
{
    if (!adapter.controller)
        return false;
    ArrayController& c = *adapter.controller;
    TransformationProgress& p = c.transformation;
    const std::uint64_t now = Common::GetClock().GetSystemTimeAsFileTime();
    const std::uint64_t since = p.erasesAppliedUpTo;
    // Stored before the checks, so time spent at rate 0 is not made up later. The first call, with
    // 0 stored, only sets the starting point.
    p.erasesAppliedUpTo = now;
    if (since == 0 || now <= since || p.blocksPerSecond == 0)
        return false;
    const std::uint64_t budget = BlocksIn(now - since, p.blocksPerSecond);
    bool changed = false;
    // The call stands left of `||` on purpose: the other way round, the first change would stop
    // the remaining drives from advancing.
    for (PhysicalDrive& drive : c.drives)
        changed = AdvanceDrive(adapter, drive, budget, blocks) || changed;
    for (LogicalDrive& ld : c.logicalDrives)
        changed = AdvanceVolume(adapter, ld, budget, blocks) || changed;
    return changed;
}

} // namespace Sim
