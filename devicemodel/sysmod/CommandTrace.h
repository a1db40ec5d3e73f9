#pragma once
// One log line before and one after every device command while the log is
// active: controller commands (mask 0x10), SCSI requests and the CDBs the
// controller pass-through carries (0x20), CSMI pass-through (0x40).
#include <cstdint>

#include "devicemodel/sysmod/CommandRequest.h"

namespace Interface::SysMod {

inline constexpr int kTraceBmicMask = 0x10;
inline constexpr int kTraceScsiMask = 0x20;
inline constexpr int kTraceCsmiMask = 0x40;

// Callers ask first and build no line when it is false.
bool IsTraceEnabled();

// BMIC(11,00000000) Dir:In,DBS:512
void TraceBmicRequest(const Command::BMICRequest& request);
// BMIC(11) Status:OK
void TraceBmicResult(bool success, const Command::BMICRequest& request);
// SCSI(<cdb>)
void TraceScsiRequest(const Command::SCSIRequest& request);
// SCSI(<cdb>) Status:OK,bStatus:0,LLCode:0x00000000
void TraceScsiResult(bool success, const Command::SCSIRequest& request);
// SCSIPT(<cdb>) Dir:In,DBS:96,SBS:32
void TraceScsiPassThroughRequest(std::uint32_t direction, const std::uint8_t* cdb, std::uint8_t cdbLength,
                                 std::uint32_t dataLength, std::uint32_t senseLength);
// SCSIPT(<cdb>) Status:Failed,LLCode:0x0000001F,DBS:96 (LLCode only when failed)
void TraceScsiPassThroughResult(bool success, const std::uint8_t* cdb, std::uint8_t cdbLength,
                                std::uint32_t dataLength, std::uint32_t lowLevelCode);
// CSMIPT(<cdb>) Address:04,5000000000000001,Dir:In,DBS:116,SBS:32
void TraceCsmiPassThroughRequest(std::uint8_t phy, const std::uint8_t (&sasAddress)[8], std::uint32_t direction,
                                 const std::uint8_t* cdb, std::uint8_t cdbLength, std::uint32_t dataLength,
                                 std::uint32_t senseLength);
// CSMIPT(<cdb>),Status:OK,DBS:116,bStatus:0,LLCode:00000000
void TraceCsmiPassThroughResult(bool success, const std::uint8_t* cdb, std::uint8_t cdbLength,
                                std::uint32_t dataLength, std::uint8_t scsiStatus, std::uint32_t lowLevelCode);

} // namespace Interface::SysMod
