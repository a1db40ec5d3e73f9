#include "platform/sim/FirmwareDownload.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace Sim {

namespace {

constexpr std::string_view kMarker = "FWREV=";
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

// The revision named by the last marker that ends inside (from, to] of the
// image: a marker that the latest chunk completed.
std::optional<std::string> MarkerEndingIn(const std::vector<std::uint8_t>& image, std::size_t from, std::size_t to,
                                          std::size_t width)
{
    std::optional<std::string> found;
    const std::size_t total = kMarker.size() + width;
    for (std::size_t end = std::max(from + 1, total); end <= to && end <= image.size(); ++end) {
        const auto at = image.begin() + static_cast<std::ptrdiff_t>(end - total);
        const auto revision = at + static_cast<std::ptrdiff_t>(kMarker.size());
        // A revision is printable text; anything else is no marker (it is
        // shown and saved as text).
        if (std::equal(kMarker.begin(), kMarker.end(), at) &&
            std::all_of(revision, at + static_cast<std::ptrdiff_t>(total),
                        [](std::uint8_t b) { return b >= 0x20 && b < 0x7F; })) {
            found = std::string(revision, at + static_cast<std::ptrdiff_t>(total));
        }
    }
    return found;
}

} // namespace

FirmwareResult ReceiveFirmware(DownloadTable& downloads, const std::string& device, const FirmwareChunk& chunk,
                               std::string& revision, std::size_t width)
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
    const auto named = MarkerEndingIn(image, static_cast<std::size_t>(offset), end, width);
    if (!named) {
        if (kind == Kind::Whole) {
            downloads.erase(device);
            return FirmwareResult::Refused;  // a whole image that names no revision is not firmware
        }
        return FirmwareResult::Accepted;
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
