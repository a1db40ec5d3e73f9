// The NVMe miniport request ("NvmeMini"): one admin command to the NVMe
// drive of an NVMe adapter, its data in the buffer behind the command and its
// completion entry.
#include "platform/MiniportLayouts.h"
#include "platform/WinErrors.h"
#include "platform/sim/ByteFields.h"
#include "platform/sim/NvmeAdmin.h"
#include "platform/sim/Request.h"

#include <algorithm>

namespace Sim {

win::DWORD AnswerNvmeRoad(Request& request, std::span<std::uint8_t> buffer)
{
    namespace L = win::NvmePassThroughLayout;
    Adapter* adapter = request.NodeAdapter();
    if (adapter == nullptr || !adapter->nvme) {
        return win::ERROR_NOT_SUPPORTED;
    }
    if (request.FaultIs(Fault::Type::DriverRefusal)) {
        SetReturnCode(buffer, request.ArmedFault()->value);
        return win::ERROR_SUCCESS;
    }
    if (buffer.size() < L::kFixedSize) {
        SetReturnCode(buffer, 1);
        return win::ERROR_SUCCESS;
    }
    std::array<std::uint32_t, 16> command{};
    for (std::size_t i = 0; i < 16; ++i) {
        command[i] = static_cast<std::uint32_t>(Bytes::GetLittle(buffer, L::kCommand + 4 * i, 4));
    }
    const std::uint32_t direction = static_cast<std::uint32_t>(Bytes::GetLittle(buffer, L::kDirection, 4));
    std::span<std::uint8_t> data = buffer.subspan(L::kData);
    NvmeCompletion completion;
    if (request.FaultIs(Fault::Type::CheckCondition)) {
        completion.status = 0x0006;  // internal error; the data area is left as it was
    } else {
        completion = AnswerNvmeAdmin(*adapter->nvme, command, data.size());
    }
    if ((direction == L::kDeviceToHost || direction == L::kBoth) && completion.status == 0) {
        std::size_t n = completion.data.size();
        if (request.FaultIs(Fault::Type::ShortTransfer)) {
            n = std::min<std::size_t>(n, request.ArmedFault()->value);
            request.CutAnswer(L::kData + n);
        }
        std::copy_n(completion.data.begin(), n, data.begin());
        request.Record().bytesAnswered = static_cast<std::uint32_t>(n);
    }
    // Completion: status field in bits 17-31 of dword 3, the phase tag set.
    Bytes::PutLittle(buffer, L::kCompletion, 12, 0);
    Bytes::PutLittle(buffer, L::kCompletionDword3, 4, (std::uint32_t(completion.status) << 17) | 0x10000u);
    SetReturnCode(buffer, 0);
    return win::ERROR_SUCCESS;
}

} // namespace Sim
