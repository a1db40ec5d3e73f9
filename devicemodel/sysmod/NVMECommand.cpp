#include "devicemodel/sysmod/NVMECommand.h"

#include <cstring>

#include "devicemodel/sysmod/TransportInterfaces.h"

namespace Interface::SysMod {

NVMECommand::NVMECommand() {
    std::memset(&request_, 0, sizeof request_);
}

void NVMECommand::PostProcess() {}

bool NVMECommand::Execute(NVMEDevice& transport) {
    return transport.Send(*this);
}

bool NVMECommand::Send(NVMEDevice* transport) {
    request_.timeout = timeout_;
    request_.completionStatus = 0;
    request_.returnCode = 0;
    request_.dataTransferred = request_.dataLength;
    // A drive that rejected the command leaves the buffer as it was; that
    // is a failure, not data. So is a read cut short: its tail is filler.
    const bool result = transport != nullptr && Execute(*transport) && request_.returnCode == 0 &&
                        request_.completionStatus == 0 &&
                        (request_.direction != Command::kDirectionIn || request_.dataTransferred >= request_.dataLength);
    if (result)
        PostProcess();
    return result;
}

NVMEReadCommand::NVMEReadCommand(std::uint8_t opcode, std::uint32_t namespaceId,
                                 std::uint32_t length, std::uint32_t dword10)
    : buffer_(Common::copy_ptr<std::uint8_t>::MakeBytes(length)) {
    std::memset(buffer_.get(), 0x55, length);
    Command::NVMERequest& request = *GetRequest();
    const auto address = reinterpret_cast<std::uintptr_t>(buffer_.get());
    request.command[0] = opcode;
    request.command[1] = namespaceId;
    request.command[6] = static_cast<std::uint32_t>(address);
    request.command[7] = static_cast<std::uint32_t>(static_cast<std::uint64_t>(address) >> 32);
    request.command[9] = length;
    request.command[10] = dword10;
    request.direction = Command::kDirectionIn;
    request.data = buffer_.get();
    request.dataLength = length;
}

// Log identifier 02h, 128 dwords (the count field holds 127), all namespaces.
NVMEGetLogPage::NVMEGetLogPage() : NVMEReadCommand(0x02, 0xFFFFFFFF, 512, 0x007F0002) {}

// CNS 1: identify controller.
NVMEIdentifyController::NVMEIdentifyController() : NVMEReadCommand(0x06, 0, 4096, 0x00000001) {}

} // namespace Interface::SysMod
