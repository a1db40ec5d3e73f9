#pragma once
// Firmware downloads to simulated drives, tape drives and enclosure
// processors (WRITE BUFFER, ATA DOWNLOAD MICROCODE), in the image format of
// every simulated device (FirmwareImage.h). Pieces of a download arrive in
// offset order, each but the last one as long as the first; the piece that
// completes the length the image's header states completes the download,
// and the device then checks the image for its kind and model; a piece after
// that starts no new download and is refused. A deferred download that fails
// discards the image it kept, so bytes past a kept image's end leave nothing
// to run at the next power-on. A download in progress lives in memory only: a
// power loss ends it.
#include "platform/sim/FirmwareImage.h"
#include "platform/sim/FirmwareStore.h"

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace Sim {

struct FirmwareChunk {
    // WRITE BUFFER modes: 4 whole image, activated unsaved; 5 whole image,
    // saved; 6 with offsets, unsaved; 1 and 7 with offsets, saved; 0x0E
    // with offsets, saved for deferred activation; 0x0F activate. ATA
    // subcommands 7 (whole), 3 (offsets), 0x0E and 0x0F save as the SCSI
    // modes of the same kind.
    std::uint8_t mode = 0;
    bool ata = false;
    std::uint64_t offset = 0;
    std::span<const std::uint8_t> data;
};

enum class FirmwareResult {
    Accepted,   // kept for later
    Activated,  // the device now runs the new revision
    Refused,    // not a mode the device takes, a piece out of order, or nothing to activate
    Rejected,   // an image the device cannot use (another device's, damaged, cut)
};

struct PendingDownload {
    std::vector<std::uint8_t> bytes;
    std::size_t pieceLength = 0;  // of the first piece
    std::uint8_t mode = 0;
    bool ata = false;
    std::uint64_t base = 0;  // offset of the first piece (text images)
};

using DownloadTable = std::map<std::string, PendingDownload>;

// What a device takes: images for its kind and model, with revisions of at
// most `width` characters (its revision field).
struct FirmwareAcceptance {
    FirmwareTarget target = FirmwareTarget::Drive;
    std::string model;
    std::size_t width = 4;
};

// `revision` is the device's running revision; `slots` what it boots next.
FirmwareResult ReceiveFirmware(DownloadTable& downloads, const std::string& device, const FirmwareChunk& chunk,
                               std::string& revision, FirmwareStore& slots, const FirmwareAcceptance& accepts);

// For devices that keep no slots of their own: a deferred image waits in
// memory for its activation.
FirmwareResult ReceiveFirmware(DownloadTable& downloads, const std::string& device, const FirmwareChunk& chunk,
                               std::string& revision, const FirmwareAcceptance& accepts);

} // namespace Sim
