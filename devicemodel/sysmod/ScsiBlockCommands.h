#pragma once
// Block reads and writes and the capacity queries.
#include <cstdint>

#include "devicemodel/sysmod/ScsiCommand.h"

namespace Interface::SysMod {

// READ(10) and WRITE(10): a 32-bit LBA and a count of 512-byte blocks.
class ScsiBlockCommand10 : public ScsiCommand {
public:
    bool Execute(SCSIDevice& transport) override;

protected:
    ScsiBlockCommand10(std::uint8_t opcode, std::uint32_t direction, std::uint32_t lba, void* buffer,
                       std::uint32_t byteCount)
        : opcode_(opcode), direction_(direction), lba_(lba), buffer_(buffer), byteCount_(byteCount) {}

private:
    std::uint8_t opcode_;
    std::uint32_t direction_;
    std::uint32_t lba_;
    void* buffer_;
    std::uint32_t byteCount_;
};

class SCSIRead10 : public ScsiBlockCommand10 {
public:
    SCSIRead10(const std::uint32_t& lba, void* buffer, std::uint32_t byteCount)
        : ScsiBlockCommand10(0x28, Command::kDirectionIn, lba, buffer, byteCount) {}
};

class SCSIWrite10 : public ScsiBlockCommand10 {
public:
    SCSIWrite10(const std::uint32_t& lba, void* buffer, std::uint32_t byteCount)
        : ScsiBlockCommand10(0x2A, Command::kDirectionOut, lba, buffer, byteCount) {}
};

class SCSIRead16 : public ScsiCommand {
public:
    SCSIRead16(const std::uint64_t& lba, void* buffer, std::uint32_t byteCount,
               std::uint16_t blockSize)
        : lba_(lba), buffer_(buffer), byteCount_(byteCount), blockSize_(blockSize) {}
    // A block size of 0 is refused without sending.
    bool Execute(SCSIDevice& transport) override;

private:
    std::uint64_t lba_;
    void* buffer_;
    std::uint32_t byteCount_;
    std::uint16_t blockSize_;
};

// READ CAPACITY answers, turned to host order after a successful send.
struct ReadCapacity10Data {
    std::uint32_t lastLba;
    std::uint32_t blockLength;
};
static_assert(sizeof(ReadCapacity10Data) == 8);

struct ReadCapacity16Data {
    std::uint64_t lastLba;
    std::uint32_t blockLength;
    std::uint8_t rest[20];  // as returned
};
static_assert(sizeof(ReadCapacity16Data) == 32);

class SCSIReadCapacity10 : public ScsiCommand {
public:
    SCSIReadCapacity10(const std::uint32_t& lba, ReadCapacity10Data* record)
        : lba_(lba), record_(record) {}
    bool Execute(SCSIDevice& transport) override;

private:
    std::uint32_t lba_;
    ReadCapacity10Data* record_;
};

class SCSIReadCapacity16 : public ScsiCommand {
public:
    SCSIReadCapacity16(const std::uint64_t& lba, ReadCapacity16Data* record)
        : lba_(lba), record_(record) {}
    bool Execute(SCSIDevice& transport) override;

private:
    std::uint64_t lba_;
    ReadCapacity16Data* record_;
};

} // namespace Interface::SysMod
