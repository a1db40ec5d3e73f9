#pragma once
// The controller's debug-log command (0x77): the size of a log, then its
// bytes in chunks.
#include "devicemodel/sysmod/ControllerCommand.h"

#include <cstdint>

namespace Operations {

class SenseDebugLogInfo : public Interface::SysMod::ControllerCommand<Interface::SysMod::DebugLogParametersTrait> {
public:
    // The request's extra word selects the log and asks for a clear.
    static constexpr std::uint32_t kCurrentState = 0;
    static constexpr std::uint32_t kLastCrashDump = 1;
    static constexpr std::uint32_t kShimLog = 2;
    static constexpr std::uint32_t kClear = 0x100;
    // The controller moves at most this much per command.
    static constexpr std::uint32_t kChunkSize = 16384;

    // The log's length, answered as a little-endian 32-bit number.
    static SenseDebugLogInfo SizeQuery(std::uint32_t selector);
    // `length` bytes of the log from byte `offset`, into `into`.
    static SenseDebugLogInfo Chunk(std::uint32_t selector, std::uint32_t offset, std::uint8_t* into,
                                   std::uint32_t length);

    bool Execute(Interface::SysMod::BMICDevice& transport) override;

    // After a successful size query.
    std::uint32_t AnsweredSize() const;

private:
    SenseDebugLogInfo(std::uint32_t selector, std::uint32_t target, std::uint8_t targetByte, std::uint8_t* into,
                      std::uint32_t length);

    std::uint8_t targetByte_;
    std::uint8_t* into_; // the command's own buffer for the size query
    std::uint32_t length_;
};

} // namespace Operations
