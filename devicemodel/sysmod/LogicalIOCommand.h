#pragma once
// A block read or write of a logical drive through the operating system.
#include <cstddef>
#include <cstdint>

namespace Interface::SysMod {

class LogicalIODevice;

namespace Command {

struct LogicalIORequest {
    std::uint32_t direction;    // 0 read, 2 write
    std::uint32_t reserved0;
    std::uint64_t firstBlock;
    void* data;
    std::uint32_t length;       // bytes
    std::uint16_t blockSize;    // bytes
    std::uint16_t reserved1;
    std::uint32_t osError;      // written by the send path; 0 is success
};

static_assert(offsetof(LogicalIORequest, firstBlock) == 8);
static_assert(offsetof(LogicalIORequest, data) == 16);
static_assert(offsetof(LogicalIORequest, length) == 24);
static_assert(offsetof(LogicalIORequest, blockSize) == 28);
static_assert(offsetof(LogicalIORequest, osError) == 32);

} // namespace Command

class LogicalIOCommand {
public:
    LogicalIOCommand(bool write, void* data, std::uint32_t length, std::uint16_t blockSize,
                     std::uint64_t firstBlock);
    virtual ~LogicalIOCommand() = default;
    virtual bool Execute(LogicalIODevice& transport);

    // A non-zero operating-system error makes any answer a failure.
    bool Send(LogicalIODevice* transport);

    Command::LogicalIORequest* GetRequest() { return &request_; }
    const Command::LogicalIORequest* GetRequest() const { return &request_; }

private:
    Command::LogicalIORequest request_;
};

} // namespace Interface::SysMod
