#include "devicemodel/sysmod/CSMICommand.h"

#include "devicemodel/sysmod/TransportInterfaces.h"

namespace Interface::SysMod {

bool CSMIPauseResumeActivity::Execute(CSMIDevice& transport, Command::CSMIParameterBlock& block) {
    block.pause = pause_;
    return transport.Send(block);
}

bool CSMIPauseResumeActivity::Send(CSMIDevice* transport) {
    Command::CSMIParameterBlock block{};
    return transport != nullptr && Execute(*transport, block) && block.returnCode == 0;
}

} // namespace Interface::SysMod
