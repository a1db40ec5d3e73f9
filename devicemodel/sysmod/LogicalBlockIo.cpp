#include "devicemodel/sysmod/LogicalBlockIo.h"

#include "devicemodel/structures/HexText.h"
#include "devicemodel/sysmod/ByteOrder.h"
#include "devicemodel/sysmod/CommandRequest.h"
#include "devicemodel/sysmod/DeviceAddress.h"
#include "devicemodel/sysmod/DeviceNode.h"
#include "devicemodel/sysmod/ScsiPassThrough.h"
#include "platform/WinErrors.h"

namespace Interface::SysMod {

namespace {

constexpr std::uint32_t kLogicalIoTimeoutSeconds = 60;
constexpr std::uint8_t kReadLogicalDrive = 0x20;
constexpr std::uint8_t kWriteLogicalDrive = 0x30;
constexpr std::uint8_t kRead16 = 0x88;
constexpr std::uint8_t kWrite16 = 0x8A;

} // namespace

bool SendLogicalBlockIo(std::uint32_t& lowLevelError, const DeviceNodeHandle& node, int addressKind,
                        const std::string& transportAddress, const std::string& secondAddress,
                        std::uint32_t direction, std::uint64_t firstBlock, void* data, std::uint32_t dataLength,
                        std::uint16_t blockSize) {
    if (!node.IsOpen()) {
        lowLevelError = static_cast<std::uint32_t>(node.openError);
        return false;
    }
    if (addressKind != kKindCissController && addressKind != kKindAacController) {
        lowLevelError = 0;
        return false;
    }
    if (blockSize == 0 || dataLength % blockSize != 0) {
        lowLevelError = win::ERROR_INVALID_PARAMETER;
        return false;
    }
    const std::uint32_t blocks = dataLength / blockSize;
    const bool read = direction == Command::kDirectionIn;
    std::uint8_t cdb[16] = {};
    std::uint32_t length = dataLength;
    std::uint32_t noSense = 0;
    std::uint8_t scsiStatus = 0;
    bool sent = false;
    if (addressKind == kKindAacController) {
        std::uint8_t lun[8] = {};
        if (transportAddress.starts_with("CISS") && transportAddress.size() > 5)
            ::CopyHexPairsToBuffer(transportAddress.substr(5), lun, sizeof lun);
        cdb[0] = read ? 0x26 : 0x27;
        cdb[1] = lun[0];
        StoreBigEndian(cdb + 2, 4, firstBlock & 0xFFFFFFFFu);
        cdb[6] = read ? kReadLogicalDrive : kWriteLogicalDrive;
        StoreBigEndian(cdb + 7, 2, blocks & 0xFFFF);
        cdb[9] = lun[1];
        StoreBigEndian(cdb + 10, 4, firstBlock >> 32);
        StoreBigEndian(cdb + 14, 2, blocks >> 16);
        sent = SendScsiPassThrough(lowLevelError, node, kKindAacController, secondAddress, secondAddress, direction,
                                   cdb, sizeof cdb, data, length, kLogicalIoTimeoutSeconds, nullptr, noSense,
                                   scsiStatus);
    } else {
        cdb[0] = read ? kRead16 : kWrite16;
        StoreBigEndian(cdb + 2, 8, firstBlock);
        StoreBigEndian(cdb + 10, 4, blocks);
        sent = SendScsiPassThrough(lowLevelError, node, kKindCissController, transportAddress, secondAddress,
                                   direction, cdb, sizeof cdb, data, length, kLogicalIoTimeoutSeconds, nullptr,
                                   noSense, scsiStatus);
    }
    return sent && scsiStatus == 0;
}

} // namespace Interface::SysMod
