#include "devicemodel/operations/flash/DriveDownloadArguments.h"

#include "devicemodel/core/DeviceOperation.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/core/OperationReturn.h"
#include "devicemodel/operations/flash/BoundedDecimalArgument.h"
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
    const auto value = ParseBoundedDecimal(operation.GetArgument(name), 255);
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
    const auto value = ParseBoundedDecimal(operation.GetArgument(Arg::kTransferSize), std::numeric_limits<std::uint32_t>::max());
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
