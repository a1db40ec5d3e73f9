#include "devicemodel/sysmod/LogicalIOCommand.h"

#include <cstring>

#include "devicemodel/sysmod/CommandRequest.h"
#include "devicemodel/sysmod/TransportInterfaces.h"

namespace Interface::SysMod {

LogicalIOCommand::LogicalIOCommand(bool write, void* data, std::uint32_t length,
                                   std::uint16_t blockSize, std::uint64_t firstBlock) {
    std::memset(&request_, 0, sizeof request_);
    request_.direction = write ? Command::kDirectionOut : Command::kDirectionIn;
    request_.firstBlock = firstBlock;
    request_.data = data;
    request_.length = length;
    request_.blockSize = blockSize;
}

bool LogicalIOCommand::Execute(LogicalIODevice& transport) {
    return transport.Send(*this) && request_.osError == 0;
}

bool LogicalIOCommand::Send(LogicalIODevice* transport) {
    request_.osError = 0;
    const bool result = transport != nullptr && Execute(*transport);
    return request_.osError == 0 && result;
}

} // namespace Interface::SysMod
