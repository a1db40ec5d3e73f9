/*
 * Turns the modelled state of a drive into the bytes a controller would answer.
 * FillDriveStatusDetails works on a status block that already holds the drive's identity, so it
 * merges into flag words rather than replacing them, then resolves the drive's box, the paths that
 * apply to it and the connectors those paths use. FillDriveEraseWords packs running or finished
 * erases into an array indexed by drive number. SanitizingSense builds SCSI sense data from the
 * sanitize state and uses SanitizeProgress for its progress bytes.
 */
#include "platform/sim/DriveStatusAnswers.h"

#include "platform/sim/ByteFields.h"
#include "platform/sim/DriveConnectorMode.h"
#include "platform/sim/EnclosureAnswers.h"
#include "platform/sim/EnclosureDescription.h"

#include <algorithm>

namespace Sim {

namespace {

constexpr std::uint8_t kPredictiveSpareActivation = 55;
// Pads the connector list to its four slots, so a drive reached by one port reports its number and
// three times 255.
constexpr std::uint8_t kUnusedConnector = 255;
constexpr std::size_t kConnectors = 4;
// wExtraDeviceFlags bits.
constexpr std::uint64_t kEraseFlag = 1u << 4;
constexpr std::uint64_t kUnsupportedConfigurationFlag = 1u << 6;
constexpr std::uint64_t kRapidParityInitializationFlag = 1u << 14;
// bMoreDeviceFlags of a drive the controller predicts to fail.
constexpr std::uint64_t kPredictiveFailureFlags = 0x07;
constexpr std::uint64_t kMaskedFromHbaFlag = 0x80;

// The result points into the controller's own list and lasts only as long as that list is
// unchanged. An unknown name gives null, which callers have to check.
const Port* FindPort(const ArrayController& controller, const std::string& name)
{
    for (const Port& port : controller.ports)
        if (port.name == name)
            return &port;
    return nullptr;
}

const Box* FindBox(const ArrayController& controller, std::uint8_t number)
{
    for (const Box& box : controller.boxes)
        if (box.number == number)
            return &box;
    return nullptr;
}

// The two lists are never merged: one path on the drive itself hides all of the box's paths. The
// result refers to one of the arguments, so it must not outlive them.
const RedundantPaths& DrivePaths(const DriveStatusDetails& details, const Box* box)
{
    if (!details.paths.paths.empty() || box == nullptr)
        return details.paths;
    return box->details.paths;
}

// The connection numbers of the ports that reach the drive: its own port,
// then those of its other paths.
void FillConnectors(StructureBlock& status, const ArrayController& controller, const PhysicalDrive& drive,
                    const RedundantPaths& paths)
{
    std::vector<std::uint8_t> connectors;
    auto add = [&](const std::string& name) {
        const Port* port = FindPort(controller, name);
        // A path naming an unknown port is skipped, and so is whatever comes after four different
        // numbers.
        if (port == nullptr || connectors.size() == kConnectors)
            return;
        const std::uint8_t number = ConnectionNumber(controller, *port);
        // Several paths may run through the same port. With numbers 1, 1 and 2 the answer is 1, 2,
        // 255, 255.
        if (std::find(connectors.begin(), connectors.end(), number) == connectors.end())
            connectors.push_back(number);
    };
    add(drive.port);
    for (const RedundantPath& path : paths.paths)
        add(path.port);
    connectors.resize(kConnectors, kUnusedConnector);
    status.SetBytes("bConnectorInfo", connectors);
    // A drive whose port name is unknown leaves the mode as the block held it.
    if (const Port* own = FindPort(controller, drive.port))
        status.Set("bConnectorMode", own->mode);
}

} // namespace

void FillDriveStatusDetails(StructureBlock& status, const ArrayController& controller, const PhysicalDrive& drive)
{
    const DriveStatusDetails& details = drive.details;
    // Overwrites whatever device flags the identity step left, so this has to run after that step.
    if (details.failedByPredictiveSpare) {
        status.Set("bDeviceFlags", 0x00);
        status.Set("bLastFailureReason", kPredictiveSpareActivation);
    }
    if (drive.configurationArea)
        status.Set("dwReservedBlocks", drive.configurationArea->blocks);
    status.Set("bBrindleDriveStamped", details.stamped ? 1 : 0);
    status.Set("bLogicalBlocksPerPhysicalBlock", details.logicalBlocksPerPhysicalBlock);
    if (details.predictiveFailure)
        status.Set("bMoreDeviceFlags", kPredictiveFailureFlags);
    // Bit 6 is set for a SATA drive, and bit 7 joins it when NCQ is enabled. Other drives leave
    // the byte alone.
    if (drive.sata)
        status.Set("bEvenMoreDeviceFlags", details.ncqEnabled ? 0xC0 : 0x40);
    status.Set("bTVXSupport", details.tvxSupport);
    // Read first and only added to, because FillDriveWearAndSecurity keeps its wear bits in the
    // same word; either of the two may run first.
    std::uint64_t extra = status.Get("wExtraDeviceFlags");
    if (details.erase)
        extra |= kEraseFlag;
    if (details.unsupportedConfiguration)
        extra |= kUnsupportedConfigurationFlag;
    if (details.rapidParityInitialization)
        extra |= kRapidParityInitializationFlag;
    status.Set("wExtraDeviceFlags", extra);
    status.SetText("sMinimumGoodFirmwareRevision", details.minimumFirmware);
    if (details.maskedFromHba)
        status.Set("dwMiscDriveFlags", status.Get("dwMiscDriveFlags") | kMaskedFromHbaFlag);

    const Box* box = FindBox(controller, drive.box);
    const RedundantPaths& paths = DrivePaths(details, box);
    FillPaths(status, paths);
    FillConnectors(status, controller, drive, paths);
    FillDriveConnectorMode(status, details);
    // Kept in a local string because the span below points into its characters. A box without a
    // long name falls back to the drive's port name, and anything past 64 bytes is cut.
    const std::string longName = box != nullptr && !box->details.longConnectorName.empty()
                                     ? box->details.longConnectorName
                                     : drive.port;
    status.SetBytes("bLongConnectorName",
                    std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(longName.data()),
                                                  std::min<std::size_t>(longName.size(), 64)));
}

void FillDriveEraseWords(StructureBlock& eraseState, std::size_t offset, const ArrayController& controller)
{
    auto words = eraseState.Area(offset, std::size_t(controller.maxPhysicalDrives) * 2);
    for (const PhysicalDrive& drive : controller.drives) {
        // The index picks the word, so a drive numbered at or above the controller's maximum would
        // write past the area.
        if (!drive.details.erase || drive.index >= controller.maxPhysicalDrives)
            continue;
        const ControllerErase& erase = *drive.details.erase;
        // State takes bits 0-2, pattern bits 3-7, percent bits 8-14. State is not masked and
        // relies on being at most 5. State 2, pattern 3 and 50 percent give 0x321A, stored low
        // byte first as 1A 32.
        const std::uint16_t word =
            static_cast<std::uint16_t>(erase.state | (erase.pattern & 0x1F) << 3 | (erase.percent & 0x7F) << 8);
        words[std::size_t(drive.index) * 2] = static_cast<std::uint8_t>(word);
        words[std::size_t(drive.index) * 2 + 1] = static_cast<std::uint8_t>(word >> 8);
    }
}

std::uint16_t SanitizeProgress(std::uint8_t percent)
{
    // Scales to 65536ths: 50 percent is 32768 and 1 percent is 655. 100 percent would be 65536,
    // which does not fit 16 bits, so it is held at 65535.
    return static_cast<std::uint16_t>(std::min<unsigned>(percent * 65536u / 100u, 0xFFFF));
}

std::optional<std::vector<std::uint8_t>> SanitizingSense(const PhysicalDrive* drive)
{
    // Tested before the progress, so a failed sanitize wins even if a percentage is still set.
    if (drive != nullptr && drive->details.sanitizeFailure != SanitizeFailure::None) {
        // Medium error: sanitize command failed.
        std::vector<std::uint8_t> sense(18, 0);
        sense[0] = 0x70;
        sense[2] = 0x03;
        // The additional length counts the bytes after byte 7: 8 + 10 makes the 18 bytes
        // allocated.
        sense[7] = 10;
        sense[12] = 0x31;
        sense[13] = 0x03;
        return sense;
    }
    if (drive == nullptr || !drive->details.sanitizingPercent)
        return std::nullopt;
    // Fixed format: not ready, sanitize in progress, progress in the
    // sense-key specific bytes.
    std::vector<std::uint8_t> sense(18, 0);
    sense[0] = 0x70;
    sense[2] = 0x02;
    sense[7] = 10;
    sense[12] = 0x04;
    sense[13] = 0x1B;
    const std::uint16_t progress = SanitizeProgress(*drive->details.sanitizingPercent);
    // Marks the sense-key specific bytes as valid; without it an initiator ignores the progress.
    // At 25 percent the two bytes after it are 40 00, high byte first.
    sense[15] = 0x80;
    sense[16] = static_cast<std::uint8_t>(progress >> 8);
    sense[17] = static_cast<std::uint8_t>(progress);
    return sense;
}

} // namespace Sim
