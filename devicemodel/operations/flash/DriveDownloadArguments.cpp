#include "devicemodel/operations/flash/DriveDownloadArguments.h"

#include "devicemodel/core/DeviceOperation.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/core/OperationReturn.h"
#include "devicemodel/operations/flash/DownloadArgumentNames.h"
#include "devicemodel/operations/flash/ImageBuffer.h"

#include <algorithm>
#include <limits>
#include <string>

namespace Operations {

namespace {

namespace Arg = DownloadArgument;

constexpr std::uint32_t kLargest24Bit = 0xFFFFFF;
constexpr std::uint32_t kDownloadBlockSize = 512;
constexpr std::uint32_t kLargestBlockField = 0xFFFF;

// Digits only, up to `maximum`.
std::optional<std::uint64_t> StrictDecimal(const std::string& text, std::uint64_t maximum)
{
    if (text.empty() || text.size() > 20)
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        if (value > maximum)
            return std::nullopt;
    }
    return value;
}

// Offset of the last piece: pieces start at multiples of `chunk`.
std::uint32_t LastPieceOffset(std::uint32_t total, std::uint32_t chunk)
{
    return total == 0 ? 0 : (total - 1) / chunk * chunk;
}

} // namespace

std::optional<std::uint8_t> ByteArgument(const Core::DeviceOperation& operation, const char* name,
                                         std::uint8_t fallback, Core::OperationReturn& result)
{
    if (!operation.HasArgument(name))
        return fallback;
    const auto value = StrictDecimal(operation.GetArgument(name), 255);
    if (!value) {
        Core::SetArgumentStatus(Arg::kInvalid, name, result);
        return std::nullopt;
    }
    return static_cast<std::uint8_t>(*value);
}

std::optional<std::uint32_t> TransferSizeArgument(const Core::DeviceOperation& operation,
                                                  Core::OperationReturn& result)
{
    if (!operation.HasArgument(Arg::kTransferSize))
        return kDefaultTransferSize;
    const auto value = StrictDecimal(operation.GetArgument(Arg::kTransferSize), std::numeric_limits<std::uint32_t>::max());
    if (!value || *value == 0) {
        Core::SetArgumentStatus(Arg::kInvalid, Arg::kTransferSize, result);
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(*value);
}

bool FitsWriteBuffer(std::uint32_t total, std::uint32_t chunk)
{
    return std::min(total, chunk) <= kLargest24Bit && LastPieceOffset(total, chunk) <= kLargest24Bit;
}

bool FitsDownloadMicrocode(std::uint32_t total, std::uint32_t chunk)
{
    if (total % kDownloadBlockSize != 0 || chunk % kDownloadBlockSize != 0)
        return false;
    return std::min(total, chunk) / kDownloadBlockSize <= kLargestBlockField &&
           LastPieceOffset(total, chunk) / kDownloadBlockSize <= kLargestBlockField;
}

std::optional<std::span<const std::uint8_t>> DownloadImage(const Core::DeviceOperation& operation,
                                                           Core::OperationReturn& result)
{
    return HeldImage(operation, std::numeric_limits<std::uint32_t>::max(), result);
}

} // namespace Operations
