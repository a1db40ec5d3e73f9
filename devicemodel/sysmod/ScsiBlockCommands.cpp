#include "devicemodel/sysmod/ScsiBlockCommands.h"

#include "devicemodel/sysmod/ByteOrder.h"

namespace Interface::SysMod {

bool ScsiBlockCommand10::Execute(SCSIDevice& transport) {
    constexpr std::uint32_t kSectorSize = 512;
    std::uint8_t cdb[10] = {opcode_};
    StoreBigEndian(cdb + 2, 4, lba_);
    StoreBigEndian(cdb + 7, 2, (byteCount_ / kSectorSize) & 0xFFFF);
    return SendCdb(transport, cdb, sizeof cdb, direction_, buffer_, byteCount_);
}

bool SCSIRead16::Execute(SCSIDevice& transport) {
    if (blockSize_ == 0)
        return RejectAnswer();
    std::uint8_t cdb[16] = {0x88};
    StoreBigEndian(cdb + 2, 8, lba_);
    StoreBigEndian(cdb + 10, 4, byteCount_ / blockSize_);
    return SendCdb(transport, cdb, sizeof cdb, Command::kDirectionIn, buffer_, byteCount_);
}

bool SCSIReadCapacity10::Execute(SCSIDevice& transport) {
    if (record_ == nullptr)
        return RejectAnswer();
    std::uint8_t cdb[10] = {0x25};
    StoreBigEndian(cdb + 2, 4, lba_);
    if (!SendCdb(transport, cdb, sizeof cdb, Command::kDirectionIn, record_, sizeof *record_))
        return false;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(record_);
    const auto lastLba = static_cast<std::uint32_t>(LoadBigEndian(bytes, 4));
    const auto blockLength = static_cast<std::uint32_t>(LoadBigEndian(bytes + 4, 4));
    record_->lastLba = lastLba;
    record_->blockLength = blockLength;
    return true;
}

bool SCSIReadCapacity16::Execute(SCSIDevice& transport) {
    if (record_ == nullptr)
        return RejectAnswer();
    std::uint8_t cdb[16] = {0x9E, 0x10};
    StoreBigEndian(cdb + 2, 8, lba_);
    StoreBigEndian(cdb + 10, 4, sizeof *record_);
    if (!SendCdb(transport, cdb, sizeof cdb, Command::kDirectionIn, record_, sizeof *record_))
        return false;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(record_);
    const std::uint64_t lastLba = LoadBigEndian(bytes, 8);
    const auto blockLength = static_cast<std::uint32_t>(LoadBigEndian(bytes + 8, 4));
    record_->lastLba = lastLba;
    record_->blockLength = blockLength;
    return true;
}

} // namespace Interface::SysMod
