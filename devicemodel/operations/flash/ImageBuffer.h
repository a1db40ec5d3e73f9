#pragma once
// A firmware image handed to an operation in memory. The caller passes the
// holder itself as the value of "ATTR_NAME_BUFFER_ADDRESS"
// (Core::AttributeValue(&holder)); an address spelled as text is never
// turned into a pointer, so an argument from outside the process cannot
// make the library read memory of its choosing.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace Core {
class DeviceOperation;
class OperationReturn;
} // namespace Core

namespace Operations {

struct ImageBuffer {
    const std::uint8_t* bytes = nullptr;
    std::size_t length = 0;
};

// The first "ATTR_NAME_BUFFER_SIZE" bytes of the held image. Both arguments
// must be present (else "ATTR_VALUE_STATUS_ARGUMENT_MISSING" naming the
// later missing one); a text address, an empty holder, a size of 0, a size
// beyond the holder or beyond `maxLength` gives
// "ATTR_VALUE_STATUS_ARGUMENT_INVALID" naming the argument at fault. Nothing
// is returned while the result is not a success.
std::optional<std::span<const std::uint8_t>> HeldImage(const Core::DeviceOperation& operation, std::size_t maxLength,
                                                       Core::OperationReturn& result);

} // namespace Operations
