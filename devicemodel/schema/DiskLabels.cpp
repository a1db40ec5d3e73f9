#include "devicemodel/schema/DiskLabels.h"

#include "devicemodel/core/OperationReturn.h"
#include "devicemodel/schema/LogicalDriveAttributes.h"
#include "devicemodel/structures/StructureFieldAccess.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"
#include "devicemodel/sysmod/LogicalDriveCommand.h"
#include "devicemodel/sysmod/LogicalIOCommand.h"
#include "devicemodel/sysmod/TransportInterfaces.h"

#include <algorithm>
#include <cstring>

namespace Schema {

namespace {

constexpr std::size_t kBootSignatureOffset = 510;
constexpr std::uint8_t kBootSignature[2] = {0x55, 0xAA};
constexpr std::uint8_t kDisabledBootSignature[2] = {0xDE, 0xAD};
constexpr std::size_t kBootRecordBytes = 512;

constexpr std::size_t kDiskSignatureOffset = 440;
constexpr std::size_t kDiskSignatureBytes = 4;

constexpr char kGptSignature[8] = {'E', 'F', 'I', ' ', 'P', 'A', 'R', 'T'};
constexpr char kDisabledGptSignature[8] = {'D', 'E', 'A', 'D', 'D', 'E', 'A', 'D'};
constexpr std::size_t kGptAlternateOffset = 32;
constexpr std::size_t kGptHeaderBytes = 40; // through the alternate header's address

// One block of a logical drive's operating-system disk, read or written
// whole.
class LabelBlock {
public:
    // Empty (and every transfer refused) when the drive's block size is
    // smaller than the bytes the caller examines.
    LabelBlock(Core::Device& logicalDrive, std::size_t bytesNeeded)
        : drive_(logicalDrive), blockSize_(GetLogicalDriveBlockSize(logicalDrive))
    {
        if (blockSize_ != 0 && blockSize_ >= bytesNeeded)
            bytes_.assign(blockSize_, 0);
    }

    bool Read(std::uint64_t address) { return Transfer(false, address); }
    bool Write(std::uint64_t address) { return Transfer(true, address); }

    bool Holds(std::size_t offset, const void* expected, std::size_t length) const
    {
        return std::memcmp(bytes_.data() + offset, expected, length) == 0;
    }
    void Put(std::size_t offset, const void* bytes, std::size_t length)
    {
        std::memcpy(bytes_.data() + offset, bytes, length);
    }
    std::uint64_t Read64(std::size_t offset) const
    {
        std::uint64_t value = 0;
        for (std::size_t i = 8; i-- > 0;)
            value = (value << 8) | bytes_[offset + i];
        return value;
    }

private:
    bool Transfer(bool write, std::uint64_t address)
    {
        if (bytes_.empty())
            return false;
        auto* transport = dynamic_cast<Interface::SysMod::LogicalIODevice*>(&drive_);
        Interface::SysMod::LogicalIOCommand command(write, bytes_.data(), blockSize_, blockSize_, address);
        return command.Send(transport);
    }

    Core::Device& drive_;
    std::uint16_t blockSize_;
    std::vector<std::uint8_t> bytes_;
};

// Replaces one signature by another in the block at `address`, when the
// block holds it; true when the changed block was written back.
bool SwapLabel(LabelBlock& block, std::uint64_t address, std::size_t offset, const void* from, const void* to,
               std::size_t length)
{
    if (!block.Read(address) || !block.Holds(offset, from, length))
        return false;
    block.Put(offset, to, length);
    return block.Write(address);
}

} // namespace

bool InvalidateMbrSignature(Core::Device& logicalDrive)
{
    LabelBlock block(logicalDrive, kBootRecordBytes);
    return SwapLabel(block, 0, kBootSignatureOffset, kBootSignature, kDisabledBootSignature, sizeof kBootSignature);
}

GptHeaderBlocks InvalidateGptHeaders(Core::Device& logicalDrive)
{
    GptHeaderBlocks disabled;
    LabelBlock block(logicalDrive, kGptHeaderBytes);
    if (!block.Read(1) || !block.Holds(0, kGptSignature, sizeof kGptSignature))
        return disabled;
    const std::uint64_t alternate = block.Read64(kGptAlternateOffset);
    block.Put(0, kDisabledGptSignature, sizeof kDisabledGptSignature);
    if (block.Write(1))
        disabled.push_back(1);
    if (alternate != 0 &&
        SwapLabel(block, alternate, 0, kGptSignature, kDisabledGptSignature, sizeof kGptSignature))
        disabled.push_back(alternate);
    return disabled;
}

bool HasMbrSignature(Core::Device& logicalDrive)
{
    LabelBlock block(logicalDrive, kBootRecordBytes);
    return block.Read(0) && block.Holds(kBootSignatureOffset, kBootSignature, sizeof kBootSignature);
}

void RestoreMbrSignature(Core::Device& logicalDrive)
{
    LabelBlock block(logicalDrive, kBootRecordBytes);
    SwapLabel(block, 0, kBootSignatureOffset, kDisabledBootSignature, kBootSignature, sizeof kBootSignature);
}

void RestoreGptHeaders(Core::Device& logicalDrive, const GptHeaderBlocks& blocks)
{
    LabelBlock block(logicalDrive, kGptHeaderBytes);
    for (std::uint64_t address : blocks)
        SwapLabel(block, address, 0, kDisabledGptSignature, kGptSignature, sizeof kGptSignature);
}

void StampMbrDiskSignature(Core::DevicePtr controller, std::uint16_t driveNumber, bool flag,
                           const LogicalDriveConfigBuffer& record)
{
    using Interface::SysMod::ReadLogicalDriveTrait;
    using Interface::SysMod::WriteLogicalDriveTrait;
    const std::uint32_t extra = flag ? 0 : 1;
    Core::OperationReturn result;

    Interface::SysMod::SenseLogicalDriveCommand<ReadLogicalDriveTrait> read(driveNumber, extra);
    read.SetRetryLimit(0);
    if (!Interface::SysMod::ExecuteBmicAndReportFailure(read, controller, result) || !result.IsSuccess())
        return;
    const auto& answer = read.Data();
    if (answer.IsNull() || answer.Size() < kBootRecordBytes)
        return;
    ReadLogicalDriveTrait::Structure block{};
    std::memcpy(block.bytes, answer.Bytes(), sizeof block.bytes);
    const std::uint8_t* stored = block.bytes + kDiskSignatureOffset;
    if (std::any_of(stored, stored + kDiskSignatureBytes, [](std::uint8_t byte) { return byte != 0; }))
        return;

    const std::uint32_t signature = static_cast<std::uint32_t>(
        Structures::ReadField("LOGICAL_DRIVE_CONFIG", "dwSignature", record.ByteSpan()).value_or(0));
    for (std::size_t i = 0; i < kDiskSignatureBytes; ++i)
        block.bytes[kDiskSignatureOffset + i] = static_cast<std::uint8_t>(signature >> (8 * (kDiskSignatureBytes - 1 - i)));

    Interface::SysMod::SetLogicalDriveCommand<WriteLogicalDriveTrait> write(block, driveNumber, extra);
    Interface::SysMod::ExecuteBmicAndReportFailure(write, controller, result);
}

} // namespace Schema
