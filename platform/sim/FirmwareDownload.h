#pragma once
// Firmware downloads to simulated drives, tape drives and enclosure
// processors (WRITE BUFFER, ATA DOWNLOAD MICROCODE), in the image format of
// every simulated device (FirmwareImage.h). The chunk that completes the
// length the image's header states completes the download; the device then
// checks the image for its kind and model. Modes that save and activate
// change the device's revision then; modes that defer keep it until the
// activate mode.
#include "platform/sim/FirmwareImage.h"

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace Sim {

struct FirmwareChunk {
    // WRITE BUFFER modes: 5 whole image, 1 and 7 with offsets, 0x0E with
    // offsets and deferred activation, 0x0F activate. ATA subcommands 7, 3,
    // 0x0E and 0x0F mean the same.
    std::uint8_t mode = 0;
    bool ata = false;
    std::uint64_t offset = 0;
    std::span<const std::uint8_t> data;
};

enum class FirmwareResult {
    Accepted,   // kept for later
    Activated,  // the device now runs the new revision
    Refused,    // not a mode the device takes, or nothing to activate
    Rejected,   // an image the device cannot use (another device's, damaged, cut)
};

using DownloadTable = std::map<std::string, std::vector<std::uint8_t>>;

// What a device takes: images for its kind and model, with revisions of at
// most `width` characters (its revision field).
struct FirmwareAcceptance {
    FirmwareTarget target = FirmwareTarget::Drive;
    std::string model;
    std::size_t width = 4;
};

// `revision` is the device's revision, changed when the download activates.
FirmwareResult ReceiveFirmware(DownloadTable& downloads, const std::string& device, const FirmwareChunk& chunk,
                               std::string& revision, const FirmwareAcceptance& accepts);

} // namespace Sim
