#pragma once
// Image files of the flash operations: a firmware image read whole, and
// bytes read from a device written out.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Core {
class OperationReturn;
} // namespace Core

namespace Operations {

// On success `image` holds the whole file and the result is untouched. A file
// that cannot be opened, is not a regular file, is larger than `maxLength` or
// reads short makes the result "ATTR_VALUE_STATUS_FAILURE" with the reason
// "ATTR_VALUE_OPERATION_FAILURE_REASON_FILE_READ_ERROR" and the errno value;
// an empty file gives the reason "ATTR_VALUE_OPERATION_FAILURE_REASON_FILE_EMPTY"
// without errno. `image` is left as it was on failure.
bool ReadFirmwareImageFile(const std::string& path, std::size_t maxLength, std::vector<std::uint8_t>& image,
                           Core::OperationReturn& result);

// Creates or truncates the file and writes the bytes; false when the file
// could not be created or not written whole.
bool WriteBytesToFile(const std::string& path, std::span<const std::uint8_t> bytes);

} // namespace Operations
