#include "devicemodel/sysmod/AtaPassThrough.h"

#include <algorithm>
#include <cstring>

#include "devicemodel/sysmod/ATACommand.h"
#include "devicemodel/sysmod/DeviceNode.h"
#include "devicemodel/sysmod/IoControl.h"
#include "platform/StorageIoctl.h"

namespace Interface::SysMod {

namespace {

constexpr std::uint8_t kAtaPassThrough16 = 0x85;
constexpr std::uint8_t kProtocolNonData = 3;
constexpr std::uint8_t kProtocolPioIn = 4;
constexpr std::uint8_t kProtocolPioOut = 5;
constexpr std::uint8_t kAtaStatusError = 0x01;

bool IsFixedSense(std::uint8_t responseCode) {
    return responseCode == 0x70 || responseCode == 0x71;
}

// Descriptor-format sense whose first descriptor is the ATA status return
// descriptor (code 09h, length 0Ch), complete within `length`.
bool HasAtaReturnDescriptor(const std::uint8_t* sense, std::uint32_t length) {
    return length >= 22 && (sense[0] == 0x72 || sense[0] == 0x73) && sense[7] > 0 && sense[8] == 0x09 &&
           sense[9] == 0x0C;
}

} // namespace

bool BuildAtaPassThrough16Cdb(const Command::ATARequest& request, std::uint8_t* cdb, std::size_t size) {
    if (cdb == nullptr || size != 16)
        return false;
    const bool in = request.direction == Command::kDirectionIn;
    const bool out = request.direction == Command::kDirectionOut || request.direction == Command::kDirectionInOut;
    const std::uint8_t protocol = in ? kProtocolPioIn : out ? kProtocolPioOut : kProtocolNonData;
    const std::uint8_t* previous = request.previous;
    const std::uint8_t* current = request.current;
    std::memset(cdb, 0, size);
    cdb[0] = kAtaPassThrough16;
    cdb[1] = static_cast<std::uint8_t>(protocol << 1 | 1);
    cdb[2] = in ? 0x2E : 0x26;
    cdb[3] = previous[Command::kAtaFeatures];
    cdb[4] = current[Command::kAtaFeatures];
    cdb[5] = previous[Command::kAtaCount] != 0 ? previous[Command::kAtaCount]
                                                : static_cast<std::uint8_t>(request.dataLength >> 17);
    cdb[6] = current[Command::kAtaCount] != 0 ? current[Command::kAtaCount]
                                               : static_cast<std::uint8_t>(request.dataLength >> 9);
    cdb[7] = previous[Command::kAtaLbaLow];
    cdb[8] = current[Command::kAtaLbaLow];
    cdb[9] = previous[Command::kAtaLbaMid];
    cdb[10] = current[Command::kAtaLbaMid];
    cdb[11] = previous[Command::kAtaLbaHigh];
    cdb[12] = current[Command::kAtaLbaHigh];
    cdb[13] = current[Command::kAtaDevice];
    cdb[14] = current[Command::kAtaCommand];
    return true;
}

bool CheckAtaPassThroughSense(const std::uint8_t* sense, std::uint32_t length) {
    if (sense == nullptr || length == 0)
        return false;
    if (sense[0] == 0x72 || sense[0] == 0x73) {
        if (HasAtaReturnDescriptor(sense, length))
            return (sense[21] & kAtaStatusError) == 0;
        return false;
    }
    if (IsFixedSense(sense[0]))
        return length > 4 && (sense[4] & kAtaStatusError) == 0;
    return sense[0] == 0;
}

void FillAtaRegistersFromSense(Command::ATARequest& request, const std::uint8_t* sense, std::uint32_t length) {
    std::memset(request.returned, 0, sizeof request.returned);
    request.responseCode = 0;
    if (sense == nullptr || length == 0)
        return;
    request.responseCode = sense[0];
    std::uint8_t* registers = request.returned;
    if (IsFixedSense(sense[0])) {
        if (length < 7)
            return;
        registers[Command::kReturnedError] = sense[3];
        registers[Command::kReturnedStatus] = sense[4];
        registers[Command::kReturnedDevice] = sense[5];
        registers[Command::kReturnedCountLow] = sense[6];
        if (length >= 12 && sense[7] >= 4) {
            registers[Command::kReturnedLba47To40] = sense[8];
            registers[Command::kReturnedLba23To16] = sense[9];
            registers[Command::kReturnedLba15To8] = sense[10];
            registers[Command::kReturnedLba7To0] = sense[11];
        }
    } else if (HasAtaReturnDescriptor(sense, length)) {
        std::memcpy(registers, sense + 11, Command::kAtaReturnedRegisterCount);
    }
}

bool SendAtaPassThroughDirect(std::uint32_t& lowLevelError, const DeviceNodeHandle& node, std::uint32_t direction,
                              const std::uint8_t (&previous)[8], const std::uint8_t (&current)[8], void* data,
                              std::uint32_t dataLength, std::uint32_t timeout, std::uint8_t* answer,
                              std::uint32_t answerLength, std::uint8_t (*returnedTaskFiles)[16]) {
    if (!node.IsOpen()) {
        lowLevelError = static_cast<std::uint32_t>(node.openError);
        return false;
    }
    win::ATA_PASS_THROUGH_DIRECT request{};
    request.Length = sizeof request;
    const bool in = direction == Command::kDirectionIn;
    const bool out = direction == Command::kDirectionOut || direction == Command::kDirectionInOut;
    request.AtaFlags = win::ATA_FLAGS_DRDY_REQUIRED | win::ATA_FLAGS_48BIT_COMMAND |
                       (in ? win::ATA_FLAGS_DATA_IN : 0) | (out ? win::ATA_FLAGS_DATA_OUT : 0);
    request.DataTransferLength = dataLength;
    request.TimeOutValue = timeout != 0 ? timeout : 1;
    request.DataBuffer = data;
    std::memcpy(request.PreviousTaskFile, previous, 8);
    std::memcpy(request.CurrentTaskFile, current, 8);
    win::DWORD returned = 0;
    const bool sent = DeviceIoControlWithRetry(node.handle, win::IOCTL_ATA_PASS_THROUGH_DIRECT, &request,
                                               sizeof request, &request, sizeof request, &returned, lowLevelError,
                                               kIoControlAttempts);
    if (answer != nullptr)
        std::memcpy(answer, request.CurrentTaskFile, std::min<std::uint32_t>(answerLength, 8));
    if (returnedTaskFiles != nullptr) {
        std::memcpy(*returnedTaskFiles, request.PreviousTaskFile, 8);
        std::memcpy(*returnedTaskFiles + 8, request.CurrentTaskFile, 8);
    }
    return sent;
}

void FillAtaRegistersFromTaskFiles(Command::ATARequest& request, const std::uint8_t (&taskFiles)[16]) {
    const std::uint8_t* previous = taskFiles;
    const std::uint8_t* current = taskFiles + 8;
    std::uint8_t* registers = request.returned;
    request.responseCode = 0;
    registers[Command::kReturnedError] = current[Command::kAtaFeatures];
    registers[Command::kReturnedCountHigh] = previous[Command::kAtaCount];
    registers[Command::kReturnedCountLow] = current[Command::kAtaCount];
    registers[Command::kReturnedLba31To24] = previous[Command::kAtaLbaLow];
    registers[Command::kReturnedLba7To0] = current[Command::kAtaLbaLow];
    registers[Command::kReturnedLba39To32] = previous[Command::kAtaLbaMid];
    registers[Command::kReturnedLba15To8] = current[Command::kAtaLbaMid];
    registers[Command::kReturnedLba47To40] = previous[Command::kAtaLbaHigh];
    registers[Command::kReturnedLba23To16] = current[Command::kAtaLbaHigh];
    registers[Command::kReturnedDevice] = current[Command::kAtaDevice];
    registers[Command::kReturnedStatus] = current[Command::kAtaCommand];
}

} // namespace Interface::SysMod
