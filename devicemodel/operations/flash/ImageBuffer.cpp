#include "devicemodel/operations/flash/ImageBuffer.h"

#include "common/TextConversion.h"
#include "devicemodel/core/DeviceOperation.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/core/OperationReturn.h"

namespace Operations {

namespace {

constexpr const char* kAddress = "ATTR_NAME_BUFFER_ADDRESS";
constexpr const char* kSize = "ATTR_NAME_BUFFER_SIZE";
constexpr const char* kMissing = "ATTR_VALUE_STATUS_ARGUMENT_MISSING";
constexpr const char* kInvalid = "ATTR_VALUE_STATUS_ARGUMENT_INVALID";

} // namespace

std::optional<std::span<const std::uint8_t>> HeldImage(const Core::DeviceOperation& operation, std::size_t maxLength,
                                                       Core::OperationReturn& result)
{
    if (!operation.HasArgument(kAddress))
        Core::SetArgumentStatus(kMissing, kAddress, result);
    if (!operation.HasArgument(kSize))
        Core::SetArgumentStatus(kMissing, kSize, result);
    if (!result.IsSuccess())
        return std::nullopt;
    const ImageBuffer* holder = operation.GetArgumentValue(kAddress).HeldPointer<ImageBuffer>();
    if (holder == nullptr || holder->bytes == nullptr || holder->length == 0) {
        Core::SetArgumentStatus(kInvalid, kAddress, result);
        return std::nullopt;
    }
    // A negative text wraps to a huge length and is refused with the rest.
    const auto length = static_cast<std::size_t>(static_cast<unsigned int>(
        Common::DecimalTextToInt(operation.GetArgument(kSize))));
    if (length == 0 || length > holder->length || length > maxLength) {
        Core::SetArgumentStatus(kInvalid, kSize, result);
        return std::nullopt;
    }
    return std::span<const std::uint8_t>(holder->bytes, length);
}

} // namespace Operations
