// The label command (0x57): names one logical drive. The host proves which
// volume it means by the volume identifier that identify answered for it.
#include "platform/sim/ControllerCommands.h"
#include "platform/sim/StructureBlock.h"

#include "devicemodel/structures/StructureFieldAccess.h"

namespace Sim {

namespace {

constexpr const char* kLabel = "LABEL_LOGICAL_DRIVE";

ControllerReply LabelLogicalDrive(Adapter& adapter, const ControllerRequest& request)
{
    ArrayController& c = *adapter.controller;
    LogicalDrive* ld = c.FindLogicalDrive(request.LogicalDrive());
    if (ld == nullptr) {
        return ControllerReply::Invalid(0x24);
    }
    if (request.dataOut.size() < StructureBlock(kLabel).FixedSize()) {
        return ControllerReply::Invalid(0x26);
    }
    if (Structures::ReadField(kLabel, "dwLogicalDriveIdentifier", request.dataOut).value_or(0) != ld->signature) {
        return ControllerReply::Invalid(0x26, 0x02);  // another volume's identifier
    }
    // The label field holds bytes: a full 64-character label has no terminator.
    const auto bytes = Structures::FieldBytes(kLabel, "pbLogicalDriveLabel", request.dataOut);
    std::string label;
    for (std::uint8_t byte : *bytes) {
        if (byte == 0) {
            break;
        }
        label.push_back(static_cast<char>(byte));
    }
    ld->label = label;
    return ControllerReply::Done(true);
}

} // namespace

void AddVolumeLabelHandlers(ControllerHandlerTable& table)
{
    table[{0x57, true}] = LabelLogicalDrive;
}

} // namespace Sim
