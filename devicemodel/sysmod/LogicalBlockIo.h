#pragma once
// Block reads and writes of a logical drive: a controller read or write
// logical-drive command through the AAC interface (kind 1), or READ(16) and
// WRITE(16) through the controller pass-through (kind 0).
#include <cstdint>
#include <string>

namespace Interface::SysMod {

struct DeviceNodeHandle;

// Direction 0 reads, any other writes. The block count is the length over
// the drive's block size; a block size of 0 or a length that is not a whole
// number of blocks is refused (ERROR_INVALID_PARAMETER). True only when the
// request was carried and the SCSI status is 0.
bool SendLogicalBlockIo(std::uint32_t& lowLevelError, const DeviceNodeHandle& node, int addressKind,
                        const std::string& transportAddress, const std::string& secondAddress,
                        std::uint32_t direction, std::uint64_t firstBlock, void* data, std::uint32_t dataLength,
                        std::uint16_t blockSize);

} // namespace Interface::SysMod
