#pragma once
// The arguments of the drive and tape firmware downloads, checked before
// anything is sent: a mode, subcommand or buffer ID is decimal 0 to 255 (a
// wider number is not cut to its low byte), a transfer size is at least 1,
// and every piece must fit the offset and length fields of its command.
#include <cstdint>
#include <optional>
#include <span>

namespace Core {
class DeviceOperation;
class OperationReturn;
} // namespace Core

namespace Operations {

inline constexpr std::uint32_t kDefaultTransferSize = 32768;
inline constexpr std::uint8_t kDefaultDownloadMode = 7;

// The argument's value, or `fallback` when it is absent. Anything but
// decimal digits (blanks around them allowed) for 0 to 255 makes the result
// "ATTR_VALUE_STATUS_ARGUMENT_INVALID" naming the argument.
std::optional<std::uint8_t> ByteArgument(const Core::DeviceOperation& operation, const char* name,
                                         std::uint8_t fallback, Core::OperationReturn& result);

// "ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE": decimal 1 to 4294967295, else
// invalid as above; 32768 when absent.
std::optional<std::uint32_t> TransferSizeArgument(const Core::DeviceOperation& operation,
                                                  Core::OperationReturn& result);

// Whether every piece of `total` bytes sent in pieces of `chunk` bytes
// (`chunk` >= 1) fits WRITE BUFFER's 24-bit offset and length.
bool FitsWriteBuffer(std::uint32_t total, std::uint32_t chunk);

// The same for DOWNLOAD MICROCODE: whole 512-byte blocks, at most 65535 of
// them in a piece and as the piece's block offset.
bool FitsDownloadMicrocode(std::uint32_t total, std::uint32_t chunk);

// The held image of a download (ImageBuffer.h): both buffer arguments
// present, the size within the holder and 32-bit.
std::optional<std::span<const std::uint8_t>> DownloadImage(const Core::DeviceOperation& operation,
                                                           Core::OperationReturn& result);

} // namespace Operations
