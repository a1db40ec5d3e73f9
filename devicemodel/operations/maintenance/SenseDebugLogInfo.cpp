/*
 * Builds and sends the debug-log command in its two uses. A size query receives its answer in the
 * command's own buffer, where AnsweredSize decodes it, while a chunk goes straight into the
 * caller's memory. Both share Execute, where a null destination tells them apart.
 */
#include "devicemodel/operations/maintenance/SenseDebugLogInfo.h"

#include "devicemodel/sysmod/ByteOrder.h"

namespace Operations {

namespace {

constexpr std::uint32_t kSizeAnswerLength = 4;
// Both requests carry 1 in the byte between the target index and the
// target byte.
constexpr std::uint8_t kDebugLogRequest = 1;

} // namespace

SenseDebugLogInfo::SenseDebugLogInfo(std::uint32_t selector, std::uint32_t target, std::uint8_t targetByte,
                                     std::uint8_t* into, std::uint32_t length)
    : ControllerCommand(target, 0, selector, Interface::SysMod::Command::kDirectionIn), targetByte_(targetByte),
      into_(into), length_(length)
{
    // Logs change and a clear must reach the controller: never from a cache.
    SetBypassCache(true);
    SetNoCacheStore(true);
}

SenseDebugLogInfo SenseDebugLogInfo::SizeQuery(std::uint32_t selector)
{
    return SenseDebugLogInfo(selector, 0, 0, nullptr, kSizeAnswerLength);
}

SenseDebugLogInfo SenseDebugLogInfo::Chunk(std::uint32_t selector, std::uint32_t offset, std::uint8_t* into,
                                           std::uint32_t length)
{
    // The byte offset travels as the request's target, so the second chunk of kChunkSize bytes has
    // target 16384.
    return SenseDebugLogInfo(selector, offset, 1, into, length);
}

bool SenseDebugLogInfo::Execute(Interface::SysMod::BMICDevice& transport)
{
    Interface::SysMod::Command::BMICRequest& request = Request();
    request.direction = Interface::SysMod::Command::kDirectionIn;
    request.opcode = Interface::SysMod::DebugLogParametersTrait::kOpcode;
    request.target = GetTarget();
    // The shift binds tighter than the OR: a size query gives 0x0001 and a chunk 0x0101.
    request.target16 = static_cast<std::uint16_t>(kDebugLogRequest | targetByte_ << 8);
    request.blockCount = GetBlockCount();
    // The caller's memory must hold length_ bytes and stay valid until the command has been
    // carried.
    request.data = into_ != nullptr ? into_ : Data().Bytes();
    request.dataLength = length_;
    return Carry(transport);
}

std::uint32_t SenseDebugLogInfo::AnsweredSize() const
{
    return Interface::SysMod::LoadLittleEndian32(Data().Bytes());
}

} // namespace Operations
