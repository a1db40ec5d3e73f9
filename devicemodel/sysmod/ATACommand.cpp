#include "devicemodel/sysmod/ATACommand.h"

#include <cstring>

#include "common/TextConversion.h"
#include "devicemodel/sysmod/TransportInterfaces.h"

namespace Interface::SysMod {

ATACommand::ATACommand() {
    std::memset(&request_, 0, sizeof request_);
}

void ATACommand::PostProcess() {}

bool ATACommand::Execute(ATADevice& transport) {
    return transport.Send(*this);
}

bool ATACommand::Send(ATADevice* transport) {
    std::memset(returned_, 0, sizeof returned_);
    request_.timeout = timeout_;
    const bool result = transport != nullptr && Execute(*transport);
    if (result)
        PostProcess();
    std::memcpy(returned_, request_.returned, sizeof returned_);
    return result;
}

void ATACommand::SetRegisters(std::uint8_t command, std::uint16_t features, std::uint16_t count,
                              std::uint64_t lba, std::uint32_t direction) {
    request_.direction = direction;
    request_.current[Command::kAtaFeatures] = static_cast<std::uint8_t>(features);
    request_.previous[Command::kAtaFeatures] = static_cast<std::uint8_t>(features >> 8);
    request_.current[Command::kAtaCount] = static_cast<std::uint8_t>(count);
    request_.previous[Command::kAtaCount] = static_cast<std::uint8_t>(count >> 8);
    request_.current[Command::kAtaLbaLow] = static_cast<std::uint8_t>(lba);
    request_.current[Command::kAtaLbaMid] = static_cast<std::uint8_t>(lba >> 8);
    request_.current[Command::kAtaLbaHigh] = static_cast<std::uint8_t>(lba >> 16);
    request_.previous[Command::kAtaLbaLow] = static_cast<std::uint8_t>(lba >> 24);
    request_.previous[Command::kAtaLbaMid] = static_cast<std::uint8_t>(lba >> 32);
    request_.previous[Command::kAtaLbaHigh] = static_cast<std::uint8_t>(lba >> 40);
    request_.current[Command::kAtaCommand] = command;
}

std::uint16_t ATACommand::GetReturnedCount() const {
    return static_cast<std::uint16_t>(returned_[Command::kReturnedCountHigh] << 8 | returned_[Command::kReturnedCountLow]);
}

std::uint16_t ATACommand::GetReturnedLbaLow() const {
    return static_cast<std::uint16_t>(returned_[Command::kReturnedLba15To8] << 8 | returned_[Command::kReturnedLba7To0]);
}

bool ATACommand::IsAborted() const {
    return (returned_[Command::kReturnedError] & 0x04) != 0;
}

bool ATACommand::IsCountUpperNonzero() const {
    return (returned_[Command::kReturnedLba47To40] & 0x40) != 0;
}

bool ATACommand::IsFixedFormatReturn() const {
    return request_.responseCode == 0x70 || request_.responseCode == 0x71;
}

std::string ATACommand::GetReturnedRegistersText() const {
    std::string text;
    for (std::size_t i = 0; i < Command::kAtaReturnedRegisterCount; ++i) {
        if (i != 0)
            text += ' ';
        text += Common::ByteToHex(returned_[i]);
    }
    return text;
}

} // namespace Interface::SysMod
