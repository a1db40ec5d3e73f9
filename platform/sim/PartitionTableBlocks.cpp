/*
 * Builds MBR and GPT partition tables as byte blocks from the description of each disk and writes
 * them to the disk's unit in the block store. Partition starts and lengths come in bytes and are
 * divided by the disk's block size, because the tables count in blocks. For GPT the entry array is
 * built first, since both headers carry its checksum, and the same array is then written next to
 * each header. No state is kept from one disk to the next.
 */
#include "platform/sim/PartitionTableBlocks.h"

#include "platform/sim/ByteFields.h"

#include <zlib.h>

#include <algorithm>
#include <vector>

namespace Sim {

namespace {

constexpr std::size_t kBootRecordBytes = 512;
constexpr std::size_t kDiskSignatureOffset = 440;
constexpr std::size_t kPartitionEntriesOffset = 446;
constexpr std::size_t kPartitionEntryBytes = 16;
constexpr std::size_t kBootRecordEntries = 4;
constexpr std::uint8_t kProtectiveType = 0xEE;

constexpr std::size_t kGptHeaderBytes = 92;
constexpr std::uint32_t kGptEntryCount = 128;
constexpr std::uint32_t kGptEntryBytes = 128;
constexpr std::uint32_t kGptRevision = 0x00010000;

// A boot-record field holds at most 32 bits of block address.
std::uint64_t Clamp32(std::uint64_t blocks)
{
    // A larger number becomes 0xFFFFFFFF; the low 32 bits of 0x100000005 alone would read as 5.
    return std::min<std::uint64_t>(blocks, 0xFFFFFFFFull);
}

// The first three fields are stored little-endian and the last eight bytes in their own order, so
// a Data1 of 0x12345678 becomes 78 56 34 12.
void PutGuid(std::span<std::uint8_t> bytes, std::size_t offset, const win::GUID& guid)
{
    Bytes::PutLittle(bytes, offset, 4, guid.Data1);
    Bytes::PutLittle(bytes, offset + 4, 2, guid.Data2);
    Bytes::PutLittle(bytes, offset + 6, 2, guid.Data3);
    std::copy(std::begin(guid.Data4), std::end(guid.Data4), bytes.begin() + static_cast<std::ptrdiff_t>(offset + 8));
}

// Sets type, first block and count; the other bytes of the entry stay as the caller left them.
// `index` must be below 4: entry 3 ends at 446 + 64 = 510, where the closing signature begins.
void PutBootRecordEntry(std::span<std::uint8_t> block, std::size_t index, std::uint8_t type, std::uint64_t firstBlock,
                        std::uint64_t blockCount)
{
    const std::size_t entry = kPartitionEntriesOffset + index * kPartitionEntryBytes;
    block[entry + 4] = type;
    Bytes::PutLittle(block, entry + 8, 4, Clamp32(firstBlock));
    Bytes::PutLittle(block, entry + 12, 4, Clamp32(blockCount));
}

std::vector<std::uint8_t> BootRecord(const OsDisk& disk)
{
    // At least 512 bytes, so that the fixed offsets up to 511 exist whatever the block size. With
    // 4096-byte blocks the rest stays zero.
    std::vector<std::uint8_t> block(std::max<std::size_t>(disk.identity.blockSize, kBootRecordBytes), 0);
    const std::uint64_t blockSize = disk.identity.blockSize;
    if (disk.style == PartitionStyle::Gpt) {
        // One entry over the whole disk keeps tools that know only boot
        // records away from it.
        PutBootRecordEntry(block, 0, kProtectiveType, 1, disk.identity.blocks - 1);
    } else {
        Bytes::PutLittle(block, kDiskSignatureOffset, 4, disk.mbrSignature);
        // Partitions after the fourth are left out, as no extended partition is built.
        const std::size_t count = std::min(disk.partitions.size(), kBootRecordEntries);
        for (std::size_t i = 0; i < count; ++i) {
            const OsPartition& p = disk.partitions[i];
            PutBootRecordEntry(block, i, p.mbrType, p.startBytes / blockSize, p.lengthBytes / blockSize);
        }
    }
    block[510] = 0x55;
    block[511] = 0xAA;
    return block;
}

std::vector<std::uint8_t> GptEntries(const OsDisk& disk)
{
    // Entries without a partition stay zero, and a zero type marks an entry as unused. The array
    // is 128 * 128 = 16384 bytes.
    std::vector<std::uint8_t> entries(std::size_t{kGptEntryCount} * kGptEntryBytes, 0);
    const std::uint64_t blockSize = disk.identity.blockSize;
    const std::size_t count = std::min<std::size_t>(disk.partitions.size(), kGptEntryCount);
    for (std::size_t i = 0; i < count; ++i) {
        const OsPartition& p = disk.partitions[i];
        const std::span<std::uint8_t> entry(entries.data() + i * kGptEntryBytes, kGptEntryBytes);
        PutGuid(entry, 0, p.type);
        PutGuid(entry, 16, p.id);
        Bytes::PutLittle(entry, 32, 8, p.startBytes / blockSize);
        // The last block is inclusive, hence the - 1: a start and a length of 1048576 bytes each,
        // in 512-byte blocks, give 2048 to 4095.
        Bytes::PutLittle(entry, 40, 8, (p.startBytes + p.lengthBytes) / blockSize - 1);
    }
    return entries;
}

// The header at `self` naming the other at `alternate`, its entries at
// `entriesAt`.
std::vector<std::uint8_t> GptHeader(const OsDisk& disk, std::uint64_t self, std::uint64_t alternate,
                                    std::uint64_t entriesAt, std::uint64_t entryBlocks, std::uint32_t entriesCrc)
{
    std::vector<std::uint8_t> block(disk.identity.blockSize, 0);
    const std::span<std::uint8_t> header(block);
    const char signature[] = "EFI PART";
    std::copy(signature, signature + 8, block.begin());
    Bytes::PutLittle(header, 8, 4, kGptRevision);
    Bytes::PutLittle(header, 12, 4, kGptHeaderBytes);
    Bytes::PutLittle(header, 24, 8, self);
    Bytes::PutLittle(header, 32, 8, alternate);
    Bytes::PutLittle(header, 40, 8, 2 + entryBlocks);
    // The last block left for partitions. With 1000 blocks and 32 entry blocks it is 966; the
    // backup entries take 967 to 998 and the backup header 999.
    Bytes::PutLittle(header, 48, 8, disk.identity.blocks - 2 - entryBlocks);
    PutGuid(header, 56, disk.diskId);
    Bytes::PutLittle(header, 72, 8, entriesAt);
    Bytes::PutLittle(header, 80, 4, kGptEntryCount);
    Bytes::PutLittle(header, 84, 4, kGptEntryBytes);
    Bytes::PutLittle(header, 88, 4, entriesCrc);
    // Must come last: the checksum covers the 92 header bytes with its own field still zero, so a
    // field set afterwards would make it wrong.
    Bytes::PutLittle(header, 16, 4, crc32(0L, block.data(), static_cast<uInt>(kGptHeaderBytes)));
    return block;
}

void WriteGpt(const OsDisk& disk, BlockStore& blocks)
{
    const std::uint64_t blockSize = disk.identity.blockSize;
    const std::vector<std::uint8_t> entries = GptEntries(disk);
    // Rounded up to whole blocks: 32 for 512-byte blocks, 4 for 4096-byte ones.
    const std::uint64_t entryBlocks = (entries.size() + blockSize - 1) / blockSize;
    // Too small for both copies of the table: left raw.
    if (disk.identity.blocks < 3 + 2 * entryBlocks) {
        // Returns before the first write, so not even the protective record appears.
        return;
    }
    const std::uint64_t last = disk.identity.blocks - 1;
    const std::uint64_t backupEntries = last - entryBlocks;
    const auto crc = static_cast<std::uint32_t>(crc32(0L, entries.data(), static_cast<uInt>(entries.size())));
    const std::string& unit = disk.identity.storeUnit;
    blocks.Write(unit, 0, BootRecord(disk));
    blocks.Write(unit, blockSize, GptHeader(disk, 1, last, 2, entryBlocks, crc));
    blocks.Write(unit, 2 * blockSize, entries);
    blocks.Write(unit, backupEntries * blockSize, entries);
    // Built anew instead of copied, because its own address, the alternate and the place of the
    // entries differ, and with them the header checksum.
    blocks.Write(unit, last * blockSize, GptHeader(disk, last, 1, backupEntries, entryBlocks, crc));
}

} // namespace

void WritePartitionTables(const OsView& os, BlockStore& blocks)
{
    for (const OsDisk& disk : os.disks) {
        // Also keeps a block size of zero away from the divisions in the builders.
        if (disk.identity.storeUnit.empty() || disk.identity.blockSize < kBootRecordBytes) {
            continue;
        }
        if (disk.style == PartitionStyle::Mbr) {
            blocks.Write(disk.identity.storeUnit, 0, BootRecord(disk));
        } else if (disk.style == PartitionStyle::Gpt) {
            WriteGpt(disk, blocks);
        }
    }
}

} // namespace Sim
