/*
 * Sorts requests into reads and changes from their own fields alone; nothing is sent and no state
 * is kept. The entry points negate the answer to count a change before the command goes out. SCSI
 * and ATA accept inbound data first, then a few commands without data; the other protocols need a
 * single test.
 */
#include "devicemodel/sysmod/CommandReads.h"

#include "devicemodel/sysmod/ATACommand.h"
#include "devicemodel/sysmod/CommandRequest.h"
#include "devicemodel/sysmod/LogicalIOCommand.h"
#include "devicemodel/sysmod/NVMECommand.h"
#include "devicemodel/sysmod/SMPCommand.h"

#include <cstdint>

namespace Interface::SysMod {

namespace {

constexpr std::uint8_t kTestUnitReady = 0x00;

constexpr std::uint8_t kAtaSmart = 0xB0;
constexpr std::uint8_t kAtaSmartReturnStatus = 0xDA;
constexpr std::uint8_t kAtaSanitizeDevice = 0xB4;
constexpr std::uint16_t kAtaSanitizeStatusExt = 0x0000;
// SANITIZE STATUS EXT with this count bit clears a failed sanitize.
constexpr std::uint8_t kAtaClearSanitizeFailure = 0x01;
constexpr std::uint8_t kAtaCheckPowerMode = 0xE5;

constexpr std::uint32_t kNvmeTransferMask = 0x3;
constexpr std::uint32_t kNvmeControllerToHost = 0x2;

constexpr std::uint8_t kFirstSmpConfigureFunction = 0x80;

constexpr std::uint32_t kLogicalRead = 0;

bool IsAtaRegisterQuery(const Command::ATARequest& request)
{
    const std::uint8_t command = request.current[Command::kAtaCommand];
    // The previous register holds the high byte: previous 0x01 with current 0x00 gives 0x0100,
    // which is not the sanitize status query and so counts as a change.
    const std::uint16_t features = static_cast<std::uint16_t>(request.previous[Command::kAtaFeatures] << 8 |
                                                              request.current[Command::kAtaFeatures]);
    switch (command) {
    case kAtaCheckPowerMode:
        return true;
    case kAtaSmart:
        return request.current[Command::kAtaFeatures] == kAtaSmartReturnStatus;
    case kAtaSanitizeDevice:
        return features == kAtaSanitizeStatusExt &&
               (request.current[Command::kAtaCount] & kAtaClearSanitizeFailure) == 0;
    default:
        return false;
    }
}

} // namespace

bool IsReadCommand(const Command::BMICRequest& request)
{
    return request.direction == Command::kDirectionIn;
}

bool IsReadCommand(const Command::SCSIRequest& request)
{
    if (request.direction == Command::kDirectionIn)
        return true;
    // The pointer and length tests must precede the opcode test; a missing or empty CDB counts as
    // a change.
    return request.direction == Command::kDirectionNone && request.cdb != nullptr && request.cdbLength != 0 &&
           request.cdb[0] == kTestUnitReady;
}

bool IsReadCommand(const Command::ATARequest& request)
{
    if (request.direction == Command::kDirectionIn)
        return true;
    // The direction test keeps a query opcode that claims to send data from passing as a read.
    return request.direction == Command::kDirectionNone && IsAtaRegisterQuery(request);
}

bool IsReadCommand(const Command::NVMERequest& request)
{
    // Opcode 0x02 masks to 2, a read; 0x01 (to the device) and 0x03 (both ways) do not.
    return (request.command[0] & kNvmeTransferMask) == kNvmeControllerToHost;
}

bool IsReadCommand(const Command::SMPRequest& request)
{
    return request.function < kFirstSmpConfigureFunction;
}

bool IsReadCommand(const Command::LogicalIORequest& request)
{
    return request.direction == kLogicalRead;
}

} // namespace Interface::SysMod
