#include "devicemodel/operations/flash/ImageBuffer.h"

#include "common/TextConversion.h"
#include "devicemodel/core/DeviceOperation.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/core/OperationReturn.h"

#include <charconv>

namespace Operations {

namespace {

constexpr const char* kAddress = "ATTR_NAME_BUFFER_ADDRESS";
constexpr const char* kSize = "ATTR_NAME_BUFFER_SIZE";
constexpr const char* kMissing = "ATTR_VALUE_STATUS_ARGUMENT_MISSING";
constexpr const char* kInvalid = "ATTR_VALUE_STATUS_ARGUMENT_INVALID";

// Decimal digits only, within the size type: a sign, other characters or a
// value that does not fit refuse the text rather than wrap it to a length
// that happens to be valid.
std::optional<std::size_t> ImageLength(const std::string& text)
{
    const std::string digits = Common::Trim(text);
    std::size_t length = 0;
    const char* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, length);
    if (digits.empty() || digits.front() == '-' || error != std::errc() || stop != end)
        return std::nullopt;
    return length;
}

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
    const std::optional<std::size_t> length = ImageLength(operation.GetArgument(kSize));
    if (!length || *length == 0 || *length > holder->length || *length > maxLength) {
        Core::SetArgumentStatus(kInvalid, kSize, result);
        return std::nullopt;
    }
    return std::span<const std::uint8_t>(holder->bytes, *length);
}

} // namespace Operations
