#include "devicemodel/sysmod/NvmePassThrough.h"

#include <cstring>
#include <vector>

#include "devicemodel/structures/StructureFieldAccess.h"
#include "devicemodel/sysmod/ByteOrder.h"
#include "devicemodel/sysmod/DeviceNode.h"
#include "devicemodel/sysmod/IoControl.h"
#include "devicemodel/sysmod/NVMECommand.h"
#include "platform/MiniportIoctl.h"
#include "platform/MiniportLayouts.h"
#include "platform/StorageIoctl.h"
#include "platform/WinErrors.h"

namespace Interface::SysMod {

namespace {

// Bytes the drive did not write keep this filling.
constexpr std::uint8_t kNvmeUnwrittenFill = 0x55;

std::uint32_t NvmeDirection(std::uint32_t direction) {
    namespace Nvme = win::NvmePassThroughLayout;
    switch (direction) {
    case Command::kDirectionIn:
        return Nvme::kDeviceToHost;
    case Command::kDirectionOut:
        return Nvme::kHostToDevice;
    case Command::kDirectionInOut:
        return Nvme::kBoth;
    default:
        return Nvme::kNoData;
    }
}

} // namespace

bool SendNvmeRequest(std::uint32_t& lowLevelError, const DeviceNodeHandle& node, Command::NVMERequest& request) {
    namespace Nvme = win::NvmePassThroughLayout;
    if (!node.IsOpen()) {
        lowLevelError = static_cast<std::uint32_t>(node.openError);
        return false;
    }
    const std::uint32_t direction = request.direction;
    const bool in = direction == Command::kDirectionIn;
    const bool out = direction == Command::kDirectionOut;
    const bool both = direction == Command::kDirectionInOut;
    const std::uint32_t dataLength = request.dataLength;
    if ((request.data == nullptr && dataLength != 0) ||
        dataLength > 0xFFFFFFFFu - Nvme::kFixedSize) {
        lowLevelError = win::ERROR_INVALID_PARAMETER;
        return false;
    }
    const std::uint32_t size = Nvme::kFixedSize + dataLength;
    std::vector<std::uint8_t> buffer(size, 0);
    std::uint8_t* bytes = buffer.data();
    WriteMiniportHeader(bytes, win::NVME_SIGNATURE, request.timeout != 0 ? request.timeout : 1,
                        win::NVME_PASS_THROUGH_CONTROL_CODE, size - sizeof(win::SRB_IO_CONTROL));
    for (std::size_t i = 0; i < 16; ++i)
        StoreLittleEndian(bytes + Nvme::kCommand + 4 * i, 4, request.command[i]);
    StoreLittleEndian(bytes + Nvme::kDirection, 4, NvmeDirection(direction));
    StoreLittleEndian(bytes + Nvme::kQueue, 4, request.queue);
    StoreLittleEndian(bytes + Nvme::kDataBufferLength, 4, out || both ? dataLength : 0);
    StoreLittleEndian(bytes + Nvme::kReturnBufferLength, 4, out ? 0 : size);
    if (in)
        std::memset(bytes + Nvme::kData, kNvmeUnwrittenFill, dataLength);
    else if ((out || both) && dataLength != 0)
        std::memcpy(bytes + Nvme::kData, request.data, dataLength);

    win::DWORD returned = 0;
    const bool sent = DeviceIoControlWithRetry(node.handle, win::IOCTL_SCSI_MINIPORT, bytes, size, bytes, size,
                                               &returned, lowLevelError, kIoControlAttempts);
    if (sent) {
        request.returnCode = ReadMiniportReturnCode(bytes);
        request.completionStatus =
            static_cast<std::uint32_t>(LoadLittleEndian(bytes + Nvme::kCompletionDword3, 4)) >> 17;
        if ((in || both) && dataLength != 0)
            std::memcpy(request.data, bytes + Nvme::kData, dataLength);
        // The bytes returned end with the data the drive wrote.
        if ((in || both) && returned < Nvme::kData + dataLength)
            request.dataTransferred = returned > Nvme::kData ? returned - static_cast<std::uint32_t>(Nvme::kData) : 0;
    }
    // What went out may have been a key.
    if (out || both)
        Structures::SecureZero(bytes, size);
    return sent;
}

} // namespace Interface::SysMod
