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

Kind KindOf(const FirmwareChunk& chunk)
{
    if (chunk.ata) {
        switch (chunk.mode) {
        case 0x07:
            return Kind::Whole;
        case 0x03:
            return Kind::Chunk;
        case 0x0E:
            return Kind::DeferredChunk;
        case 0x0F:
            return Kind::Activate;
        default:
            return Kind::Unknown;
        }
    }
    switch (chunk.mode) {
    case 0x05:
        return Kind::Whole;
    case 0x01:
    case 0x07:
        return Kind::Chunk;
    case 0x0E:
        return Kind::DeferredChunk;
    case 0x0F:
        return Kind::Activate;
    default:
        return Kind::Unknown;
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

} // namespace

FirmwareResult ReceiveFirmware(DownloadTable& downloads, const std::string& device, const FirmwareChunk& chunk,
                               std::string& revision, const FirmwareAcceptance& accepts)
{
    const Kind kind = KindOf(chunk);
    const std::string staged = device + "#staged";
    if (kind == Kind::Unknown) {
        return FirmwareResult::Refused;
    }
    if (kind == Kind::Activate) {
        auto it = downloads.find(staged);
        if (it == downloads.end()) {
            return FirmwareResult::Refused;
        }
        revision.assign(it->second.begin(), it->second.end());
        downloads.erase(it);
        return FirmwareResult::Activated;
    }
    const std::uint64_t offset = kind == Kind::Whole ? 0 : chunk.offset;
    if (offset + chunk.data.size() > kLargestImage) {
        downloads.erase(device);
        return FirmwareResult::Refused;
    }
    std::vector<std::uint8_t>& image = downloads[device];
    if (offset == 0) {
        image.clear();  // a new download
    }
    const std::size_t end = static_cast<std::size_t>(offset + chunk.data.size());
    if (image.size() < end) {
        image.resize(end, 0);
    }
    std::copy(chunk.data.begin(), chunk.data.end(), image.begin() + static_cast<std::ptrdiff_t>(offset));
    const std::optional<std::size_t> declared = DeclaredFirmwareImageLength(image);
    const bool headerArrived = image.size() >= kFirmwareImageHeaderSize;
    if ((headerArrived && !declared) || (kind == Kind::Whole && (!declared || image.size() != *declared))) {
        downloads.erase(device);
        return FirmwareResult::Rejected;  // no image of ours, or a whole one of another length
    }
    if (!declared || image.size() < *declared) {
        return FirmwareResult::Accepted;
    }
    const auto named = AcceptedRevision(std::span<const std::uint8_t>(image).first(*declared), accepts);
    if (!named) {
        downloads.erase(device);
        return FirmwareResult::Rejected;
    }
    downloads.erase(device);
    if (kind == Kind::DeferredChunk) {
        downloads[staged].assign(named->begin(), named->end());
        return FirmwareResult::Accepted;
    }
    revision = *named;
    return FirmwareResult::Activated;
}

} // namespace Sim
