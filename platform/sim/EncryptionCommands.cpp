// Controller encryption: the status senses, answered from the controller's
// encryption engine (zeros when it has none), and its set commands.
#include "platform/sim/ControllerCommands.h"
#include "platform/sim/ControllerStatusAnswers.h"
#include "platform/sim/EncryptionEngine.h"
#include "platform/sim/StructureBlock.h"

namespace Sim {

namespace {

const char* EncryptionStatusStructure(std::uint32_t subCode)
{
    switch (subCode) {
    case 1:
        return "ENCRYPTION_LOCAL_KEK_CACHE_ATTRIBUTES";
    case 2:
        return "ENCRYPTION_ROLE_ATTRIBUTES";
    case 3:
        return "ENCRYPTION_PASSWORD_RECOVERY_PARAMS";
    case 6:
        return "ENCRYPTION_BOOT_PASSWORD_STATUS";
    case 7:
        return "ENCRYPTION_IKEK_STATUS";
    case 8:
        return "ENCRYPTION_BOOT_STATUS";
    case 9:
        return "ENCRYPTION_PASSWORD_STATUS";
    case 10:
        return "ENCRYPTION_KEY_MANAGER_STATUS";
    default:
        return nullptr;
    }
}

ControllerReply SenseEncryption(Adapter& adapter, const ControllerRequest& request)
{
    // The sub-code travels in the command's target index.
    const char* structure = EncryptionStatusStructure(request.target32);
    if (structure == nullptr) {
        return ControllerReply::Invalid(0x24);
    }
    StructureBlock b(structure);
    FillEncryptionStatus(b, *adapter.controller, request.target32);
    if (adapter.controller->encryption)
        FillEncryptionEngineStatus(b, *adapter.controller->encryption, request.target32);
    return ControllerReply::Data(std::move(b.Bytes()));
}

} // namespace

void AddEncryptionHandlers(ControllerHandlerTable& table)
{
    table[{0x1E, false}] = SenseEncryption;
    table[{0x1E, true}] = SetEncryption;
}

} // namespace Sim
