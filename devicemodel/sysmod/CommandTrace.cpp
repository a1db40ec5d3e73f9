#include "devicemodel/sysmod/CommandTrace.h"

#include <string>

#include "common/Log.h"
#include "common/TextConversion.h"

namespace Interface::SysMod {

namespace {

std::string TraceCdbText(const std::uint8_t* cdb, std::uint8_t length) {
    std::string text;
    for (std::uint8_t i = 0; cdb != nullptr && i < length; ++i)
        text += Common::ByteToHex(cdb[i]);
    return text;
}

const char* TraceDirectionWord(std::uint32_t direction) {
    switch (direction) {
    case Command::kDirectionIn:
        return "In";
    case Command::kDirectionInOut:
        return "InOut";
    case Command::kDirectionOut:
        return "Out";
    case Command::kDirectionNone:
        return "None";
    default:
        return "";
    }
}

const char* TraceStatusWord(bool success) {
    return success ? "OK" : "Failed";
}

void WriteTraceLine(int mask, const std::string& line) {
    Common::WriteLogLine(mask, line, true, true);
}

} // namespace

bool IsTraceEnabled() {
    return Common::IsLoggingActive();
}

void TraceBmicRequest(const Command::BMICRequest& request) {
    std::string size = request.blockCount != 0 ? "(Blocks)" + std::to_string(request.blockCount)
                                               : std::to_string(request.dataLength);
    WriteTraceLine(kTraceBmicMask, "BMIC(" + Common::ByteToHex(request.opcode) + "," + Common::UInt32ToHex(request.target) +
                                       ") Dir:" + TraceDirectionWord(request.direction) + ",DBS:" + size);
}

void TraceBmicResult(bool success, const Command::BMICRequest& request) {
    WriteTraceLine(kTraceBmicMask,
                   "BMIC(" + Common::ByteToHex(request.opcode) + ") Status:" + TraceStatusWord(success));
}

void TraceScsiRequest(const Command::SCSIRequest& request) {
    WriteTraceLine(kTraceScsiMask, "SCSI(" + TraceCdbText(request.cdb, request.cdbLength) + ")");
}

void TraceScsiResult(bool success, const Command::SCSIRequest& request) {
    WriteTraceLine(kTraceScsiMask, "SCSI(" + TraceCdbText(request.cdb, request.cdbLength) +
                                       ") Status:" + TraceStatusWord(success) +
                                       ",bStatus:" + std::to_string(request.scsiStatus) + ",LLCode:0x" +
                                       Common::UInt32ToHex(static_cast<std::uint32_t>(request.lowLevelStatus)));
}

void TraceScsiPassThroughRequest(std::uint32_t direction, const std::uint8_t* cdb, std::uint8_t cdbLength,
                                 std::uint32_t dataLength, std::uint32_t senseLength) {
    WriteTraceLine(kTraceScsiMask, "SCSIPT(" + TraceCdbText(cdb, cdbLength) + ") Dir:" +
                                       TraceDirectionWord(direction) + ",DBS:" + std::to_string(dataLength) +
                                       ",SBS:" + std::to_string(senseLength));
}

void TraceScsiPassThroughResult(bool success, const std::uint8_t* cdb, std::uint8_t cdbLength,
                                std::uint32_t dataLength, std::uint32_t lowLevelCode) {
    std::string line = "SCSIPT(" + TraceCdbText(cdb, cdbLength) + ") Status:" + TraceStatusWord(success);
    if (!success)
        line += ",LLCode:0x" + Common::UInt32ToHex(lowLevelCode);
    WriteTraceLine(kTraceScsiMask, line + ",DBS:" + std::to_string(dataLength));
}

void TraceCsmiPassThroughRequest(std::uint8_t phy, const std::uint8_t (&sasAddress)[8], std::uint32_t direction,
                                 const std::uint8_t* cdb, std::uint8_t cdbLength, std::uint32_t dataLength,
                                 std::uint32_t senseLength) {
    WriteTraceLine(kTraceCsmiMask, "CSMIPT(" + TraceCdbText(cdb, cdbLength) + ") Address:" + Common::ByteToHex(phy) +
                                       "," + TraceCdbText(sasAddress, 8) + ",Dir:" + TraceDirectionWord(direction) +
                                       ",DBS:" + std::to_string(dataLength) + ",SBS:" + std::to_string(senseLength));
}

void TraceCsmiPassThroughResult(bool success, const std::uint8_t* cdb, std::uint8_t cdbLength,
                                std::uint32_t dataLength, std::uint8_t scsiStatus, std::uint32_t lowLevelCode) {
    WriteTraceLine(kTraceCsmiMask, "CSMIPT(" + TraceCdbText(cdb, cdbLength) + "),Status:" +
                                       TraceStatusWord(success) + ",DBS:" + std::to_string(dataLength) +
                                       ",bStatus:" + std::to_string(scsiStatus) +
                                       ",LLCode:" + Common::UInt32ToHex(lowLevelCode));
}

} // namespace Interface::SysMod
