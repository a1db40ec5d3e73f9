#include "devicemodel/sysmod/ScsiLogCommands.h"

#include <algorithm>

#include "devicemodel/sysmod/ByteOrder.h"

namespace Interface::SysMod {

namespace {

constexpr std::uint8_t kLogSense = 0x4D;

} // namespace

bool SupportedLogPagesCommand::Execute(SCSIDevice& transport) {
    std::uint8_t cdb[10] = {kLogSense, 0, static_cast<std::uint8_t>(pageControl_ << 6)};
    StoreBigEndian(cdb + 7, 2, allocation_);
    std::uint8_t answer[kMaxLength] = {};
    const std::uint32_t length = std::min(length_, kMaxLength);
    if (!SendCdb(transport, cdb, sizeof cdb, Command::kDirectionIn, answer, length))
        return false;
    // The listed page codes, bounded by the bytes read.
    const std::uint32_t end =
        std::min<std::uint32_t>(4 + static_cast<std::uint32_t>(LoadBigEndian(answer + 2, 2)), length);
    for (std::uint32_t i = 4; i < end; ++i)
        bitmap_[answer[i] / 8] |= static_cast<std::uint8_t>(1u << (answer[i] % 8));
    return true;
}

bool ReadWLLPage::Execute(SCSIDevice& transport) {
    if (record_ == nullptr)
        return RejectAnswer();
    // Page 36h, page control 1; the allocation is the record's size, so a
    // drive never returns more than the buffer holds.
    std::uint8_t cdb[10] = {kLogSense, 0, 0x76, 0, 0, 0, 0, 0, 0, 0};
    StoreBigEndian(cdb + 7, 2, kLength);
    return SendCdb(transport, cdb, sizeof cdb, Command::kDirectionIn, record_, kLength);
}

bool ReadWLLSmartPageParam0::Execute(SCSIDevice& transport) {
    const std::uint8_t cdb[10] = {kLogSense, 0, 0x6F, 0, 0, 0, 0x00, 0x00, 0x10, 0};
    return SendCdb(transport, cdb, sizeof cdb, Command::kDirectionIn, buffer_, 16);
}

bool ReadWLLSmartPageParam4::Execute(SCSIDevice& transport) {
    // Allocation 12, the buffer's size.
    const std::uint8_t cdb[10] = {kLogSense, 0, 0x6F, 0, 0, 0, 0x04, 0x00, 0x0C, 0};
    return SendCdb(transport, cdb, sizeof cdb, Command::kDirectionIn, buffer_, 12);
}

} // namespace Interface::SysMod
