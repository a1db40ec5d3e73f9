#include "platform/sim/FirmwareDownload.h"

#include <algorithm>
#include <optional>

namespace Sim {

namespace {

constexpr std::size_t kLargestImage = 64u << 20;

enum class Kind {
    Whole,
    Chunk,
    DeferredChunk,
    Activate,
    Unknown,
};

struct ModeKind {
    Kind kind = Kind::Unknown;
    bool saved = true;  // false: the old revision is back at power-on
};

ModeKind KindOf(const FirmwareChunk& chunk)
{
    if (chunk.ata) {
        switch (chunk.mode) {
        case 0x07:
            return {Kind::Whole};
        case 0x03:
            return {Kind::Chunk};
        case 0x0E:
            return {Kind::DeferredChunk};
        case 0x0F:
            return {Kind::Activate};
        default:
            return {};
        }
    }
    switch (chunk.mode) {
    case 0x04:
        return {Kind::Whole, false};
    case 0x05:
        return {Kind::Whole};
    case 0x06:
        return {Kind::Chunk, false};
    case 0x01:
    case 0x07:
        return {Kind::Chunk};
    case 0x0E:
        return {Kind::DeferredChunk};
    case 0x0F:
        return {Kind::Activate};
    default:
        return {};
    }
}

// The revision of a complete image that the device takes; nothing for an
// image of another device, a damaged one or one whose revision does not fit.
std::optional<std::string> AcceptedRevision(std::span<const std::uint8_t> image, const FirmwareAcceptance& accepts)
{
    auto revision = AcceptFirmwareImage(image, accepts.target, accepts.model);
    if (!revision || revision->empty() || revision->size() > accepts.width ||
        !std::all_of(revision->begin(), revision->end(), [](char c) { return c >= 0x20 && c < 0x7F; })) {
        return std::nullopt;
    }
    revision->resize(accepts.width, ' ');
    return revision;
}

FirmwareResult Activate(std::string& revision, FirmwareStore& slots)
{
    if (!slots.staged) {
        return FirmwareResult::Refused;
    }
    revision = *slots.staged;
    slots = FirmwareStore();
    return FirmwareResult::Activated;
}

// Adds the piece to the download it continues, or starts one at offset 0.
// False, with the download dropped, for a piece out of order or of the
// wrong length.
bool TakePiece(DownloadTable& downloads, const std::string& device, const FirmwareChunk& chunk, bool whole)
{
    const std::uint64_t offset = whole ? 0 : chunk.offset;
    if (offset + chunk.data.size() > kLargestImage || chunk.data.empty()) {
        downloads.erase(device);
        return false;
    }
    if (offset == 0) {
        downloads[device] = {{}, chunk.data.size(), chunk.mode, chunk.ata};
    }
    auto it = downloads.find(device);
    if (it == downloads.end()) {
        return false;  // no download to continue
    }
    PendingDownload& download = it->second;
    const bool inOrder = offset == download.bytes.size() && chunk.mode == download.mode && chunk.ata == download.ata &&
                         chunk.data.size() <= download.pieceLength;
    if (!inOrder) {
        downloads.erase(it);
        return false;
    }
    download.bytes.insert(download.bytes.end(), chunk.data.begin(), chunk.data.end());
    return true;
}

} // namespace

FirmwareResult ReceiveFirmware(DownloadTable& downloads, const std::string& device, const FirmwareChunk& chunk,
                               std::string& revision, FirmwareStore& slots, const FirmwareAcceptance& accepts)
{
    const ModeKind mode = KindOf(chunk);
    if (mode.kind == Kind::Unknown) {
        return FirmwareResult::Refused;
    }
    if (mode.kind == Kind::Activate) {
        return Activate(revision, slots);
    }
    // A deferred download that fails leaves nothing deferred: a piece refused
    // after a whole image (bytes past its end, say) drops that image too.
    const auto failed = [&](FirmwareResult result) {
        if (mode.kind == Kind::DeferredChunk) {
            slots.staged.reset();
        }
        return result;
    };
    if (!TakePiece(downloads, device, chunk, mode.kind == Kind::Whole)) {
        return failed(FirmwareResult::Refused);
    }
    PendingDownload& download = downloads.at(device);
    const std::vector<std::uint8_t>& image = download.bytes;
    const std::optional<std::size_t> declared = DeclaredFirmwareImageLength(image);
    const bool headerArrived = image.size() >= kFirmwareImageHeaderSize;
    const bool shortPiece = chunk.data.size() < download.pieceLength;
    // No image of ours, a whole one of another length, a piece past its end,
    // or a short piece that leaves it incomplete.
    if ((headerArrived && !declared) || (mode.kind == Kind::Whole && (!declared || image.size() != *declared)) ||
        (declared && image.size() > *declared) || (shortPiece && (!declared || image.size() < *declared))) {
        downloads.erase(device);
        return failed(FirmwareResult::Rejected);
    }
    if (!declared || image.size() < *declared) {
        return FirmwareResult::Accepted;
    }
    const auto named = AcceptedRevision(image, accepts);
    downloads.erase(device);
    if (!named) {
        return failed(FirmwareResult::Rejected);
    }
    if (mode.kind == Kind::DeferredChunk) {
        slots.staged = *named;
        return FirmwareResult::Accepted;
    }
    if (mode.saved) {
        slots = FirmwareStore();
    } else if (!slots.saved) {
        slots.saved = revision;
    }
    revision = *named;
    return FirmwareResult::Activated;
}

FirmwareResult ReceiveFirmware(DownloadTable& downloads, const std::string& device, const FirmwareChunk& chunk,
                               std::string& revision, const FirmwareAcceptance& accepts)
{
    const std::string stagedKey = device + "#staged";
    FirmwareStore slots;
    if (auto it = downloads.find(stagedKey); it != downloads.end()) {
        slots.staged.emplace(it->second.bytes.begin(), it->second.bytes.end());
    }
    const FirmwareResult result = ReceiveFirmware(downloads, device, chunk, revision, slots, accepts);
    downloads.erase(stagedKey);
    if (slots.staged) {
        downloads[stagedKey].bytes.assign(slots.staged->begin(), slots.staged->end());
    }
    return result;
}

} // namespace Sim
