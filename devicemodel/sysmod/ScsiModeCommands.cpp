#include "devicemodel/sysmod/ScsiModeCommands.h"

#include <algorithm>
#include <vector>

#include "common/ScratchBytes.h"
#include "devicemodel/sysmod/ByteOrder.h"

namespace Interface::SysMod {

namespace {

// The header of MODE SENSE(10) data: eight bytes, the mode data length
// (counting the bytes after it) in bytes 0 and 1.
constexpr std::uint32_t kModeHeaderSize = 8;
constexpr std::uint32_t kModeLengthWidth = 2;

} // namespace

bool ModeSense10::Execute(SCSIDevice& transport) {
    header_.clear();
    pages_.Clear();
    // All pages, current values, block descriptors allowed.
    const std::uint8_t cdb[10] = {0x5A, 0, 0x3F, 0, 0, 0, 0, 0xFC, 0x00, 0};
    thread_local Common::ScratchSlot slot;
    Common::ScratchBytes data(slot, kLength);
    if (!SendCdb(transport, cdb, sizeof cdb, Command::kDirectionIn, data.data(), kLength) ||
        !TrimToReturned(data.data(), kModeHeaderSize, 0, kModeLengthWidth))
        return false;
    if (data[0] == 0 && data[1] == 0 && data[6] == 0 && data[7] == 0)
        return RejectAnswer();
    const std::uint32_t modeDataEnd =
        std::min<std::uint32_t>(static_cast<std::uint32_t>(LoadBigEndian(&data[0], 2)) + 2, kLength);
    const std::uint32_t headerEnd = static_cast<std::uint32_t>(LoadBigEndian(&data[6], 2)) + 8;
    if (modeDataEnd <= headerEnd)
        return RejectAnswer();
    header_.assign(reinterpret_cast<const char*>(data.data()), headerEnd);
    // A page whose stated size runs past the mode data ends the walk and is
    // not kept.
    std::uint32_t position = headerEnd;
    while (position + 2 <= modeDataEnd) {
        const unsigned char code = data[position] & 0x3F;
        const std::uint32_t size = data[position + 1] + 2u;
        if (position + size > modeDataEnd)
            break;
        pages_[code] = std::string(reinterpret_cast<const char*>(&data[position]), size);
        position += size;
    }
    return true;
}

bool SCSIModeSense::Execute(SCSIDevice& transport) {
    // Block descriptors disabled.
    std::uint8_t cdb[10] = {0x5A, 0x08, pageControlAndCode_, subpage_, 0, 0, 0, 0, 0, 0};
    StoreBigEndian(cdb + 7, 2, std::min<std::uint32_t>(allocationLength_, 0xFFFF));
    return SendCdb(transport, cdb, sizeof cdb, Command::kDirectionIn, buffer_, allocationLength_) &&
           TrimToReturned(buffer_, kModeHeaderSize, 0, kModeLengthWidth);
}

bool ModeSelect6::Execute(SCSIDevice& transport) {
    const std::uint8_t cdb[6] = {0x15, 0, 0, 0, length_, 0};
    return SendCdb(transport, cdb, sizeof cdb, Command::kDirectionOut, buffer_, length_);
}

} // namespace Interface::SysMod
