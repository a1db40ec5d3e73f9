// The debug-log command (77h) of a simulated controller. The size query
// (target byte 0) chooses a log by the request's extra word, which travels
// in CDB bytes 7-8: 0 (the bytes then state the 4-byte transfer) the current
// state, 1 the last crash dump, 2 the shim log, bit 8 clear the crash dump
// once read. Chunk reads (target byte 1, the offset as 32-bit target) read
// the chosen log: their bytes 7-8 carry the same word, but for the current
// state they state the chunk's length, which cannot be told from a type
// code, so the size query's choice holds.
#include "platform/sim/ByteFields.h"
#include "platform/sim/DebugLog.h"

#include <algorithm>

namespace Sim {

namespace {

constexpr std::uint8_t kCurrentState = 0;
constexpr std::uint8_t kCrashDump = 1;
constexpr std::uint8_t kShimLog = 2;
constexpr std::uint16_t kDebugLogClear = 0x100;
constexpr std::size_t kSizeAnswer = 4;

std::uint32_t& LogSize(DebugLogs& logs, std::uint8_t type)
{
    return type == kCrashDump ? logs.crashDump : type == kShimLog ? logs.shimLog : logs.currentState;
}

// A log's bytes: text lines that tell the log and the position, so that
// each type and each chunk is recognisable, with a NUL ending every line.
std::uint8_t LogByte(std::uint8_t type, std::uint32_t offset)
{
    static constexpr char kLine[] = "LOG t=0 line\n";
    const std::uint32_t at = offset % 14;
    if (at == 13)
        return 0;
    if (at == 6)
        return static_cast<std::uint8_t>('0' + type);
    return static_cast<std::uint8_t>(kLine[at]);
}

ControllerReply SizeQuery(DebugLogs& logs, const ControllerRequest& request)
{
    if (request.dataInLength < kSizeAnswer)
        return ControllerReply::Invalid(0x24);
    DebugLogs::Selection selection;
    if (request.transferField != kSizeAnswer) {
        selection.type = static_cast<std::uint8_t>(request.transferField & 0xFF);
        selection.clear = (request.transferField & kDebugLogClear) != 0;
        if ((request.transferField & ~(kDebugLogClear | 0xFF)) != 0 ||
            (selection.type != kCrashDump && selection.type != kShimLog))
            return ControllerReply::Invalid(0x24);
    }
    logs.selection = selection;
    std::vector<std::uint8_t> size(kSizeAnswer, 0);
    Bytes::PutLittle(size, 0, 4, LogSize(logs, selection.type));
    return ControllerReply::Data(std::move(size));
}

ControllerReply Chunk(DebugLogs& logs, const ControllerRequest& request)
{
    const DebugLogs::Selection selection = logs.selection.value_or(DebugLogs::Selection{});
    std::uint32_t& size = LogSize(logs, selection.type);
    const std::uint32_t offset = request.target32;
    if (offset >= size || request.dataInLength == 0)
        return ControllerReply::Invalid(0x24);
    const std::size_t length = std::min<std::size_t>(request.dataInLength, size - offset);
    std::vector<std::uint8_t> data(length);
    for (std::size_t i = 0; i < length; ++i)
        data[i] = LogByte(selection.type, static_cast<std::uint32_t>(offset + i));
    ControllerReply reply = ControllerReply::Data(std::move(data));
    if (selection.type == kCrashDump && selection.clear && offset + length >= size) {
        // Read to its end: the dump asked to be cleared is gone.
        size = 0;
        logs.selection.reset();
        reply.stateChanged = true;
    }
    return reply;
}

ControllerReply SenseDebugLog(Adapter& adapter, const ControllerRequest& request)
{
    DebugLogs& logs = adapter.controller->debugLogs;
    const std::uint8_t kind = request.target16 & 0xFF;
    const std::uint8_t targetByte = request.target16 >> 8;
    if (kind != 1)
        return ControllerReply::Invalid(0x24);
    if (targetByte == 0 && request.target32 == 0)
        return SizeQuery(logs, request);
    if (targetByte == 1)
        return Chunk(logs, request);
    return ControllerReply::Invalid(0x24);
}

} // namespace

void AddDebugLogHandlers(ControllerHandlerTable& table)
{
    table[{0x77, false}] = SenseDebugLog;
}

void ReadDebugLogs(const nlohmann::json& c, const std::string& path, ArrayController& controller)
{
    if (!Json::Has(c, "debugLogs"))
        return;
    const nlohmann::json& d = c.at("debugLogs");
    const std::string p = Json::Join(path, "debugLogs");
    Json::ExpectObject(d, p, {"currentState", "crashDump", "shimLog"});
    DebugLogs& logs = controller.debugLogs;
    constexpr std::uint64_t kLargest = 256u << 20;
    logs.currentState = static_cast<std::uint32_t>(Json::GetUInt(d, p, "currentState", 0, kLargest, 0));
    logs.crashDump = static_cast<std::uint32_t>(Json::GetUInt(d, p, "crashDump", 0, kLargest, 0));
    logs.shimLog = static_cast<std::uint32_t>(Json::GetUInt(d, p, "shimLog", 0, kLargest, 0));
}

void WriteDebugLogs(const ArrayController& controller, nlohmann::json& c)
{
    const DebugLogs& logs = controller.debugLogs;
    if (logs.currentState == 0 && logs.crashDump == 0 && logs.shimLog == 0)
        return;
    c["debugLogs"] = {{"currentState", logs.currentState}, {"crashDump", logs.crashDump}, {"shimLog", logs.shimLog}};
}

} // namespace Sim
