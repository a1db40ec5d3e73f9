#include "devicemodel/sysmod/SMPCommand.h"

#include <cstring>

#include "devicemodel/sysmod/TransportInterfaces.h"

namespace Interface::SysMod {

SMPCommand::SMPCommand() {
    std::memset(&request_, 0, sizeof request_);
}

bool SMPCommand::Execute(SCSIDevice& transport) {
    return transport.SendSmp(*this) && request_.status == 0;
}

bool SMPCommand::Send(SCSIDevice* transport) {
    request_.status = 0;
    const bool result = transport != nullptr && Execute(*transport);
    return request_.status == 0 && result;
}

} // namespace Interface::SysMod
