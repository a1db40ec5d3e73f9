#pragma once
// Firmware downloads to simulated drives and enclosure processors (WRITE
// BUFFER, ATA DOWNLOAD MICROCODE). A simulated image is any bytes that carry
// the new revision as the text "FWREV=" followed by the revision's
// characters; the chunk that completes that text completes the download, so
// an image puts it at its end. Modes that save and activate change the
// device's revision then; modes that defer keep it until the activate mode.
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
    Refused,    // not a mode the device takes, or an image it cannot use
};

using DownloadTable = std::map<std::string, std::vector<std::uint8_t>>;

// `revision` is the device's revision (`width` characters), changed when the
// download activates.
FirmwareResult ReceiveFirmware(DownloadTable& downloads, const std::string& device, const FirmwareChunk& chunk,
                               std::string& revision, std::size_t width);

} // namespace Sim
