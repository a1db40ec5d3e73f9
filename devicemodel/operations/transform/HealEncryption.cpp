#include "devicemodel/operations/transform/HealEncryption.h"

#include "devicemodel/structures/StructureFieldAccess.h"
#include "devicemodel/sysmod/ControllerCommand.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"

namespace Operations {

namespace {

using namespace Interface::SysMod;

constexpr std::uint32_t kRekeySubFunction = 16;
constexpr std::uint32_t kMakePlaintext = 16;
constexpr std::uint32_t kNoRole = 0xFFFFFFFF;

HealEncryption* g_current = nullptr;

// The rekey command carries its sub-function in the target.
class SetEncryptionRekey : public SetControllerCommand<SetEncryptionRekeyTrait> {
public:
    explicit SetEncryptionRekey(const Structure& data) : SetControllerCommand(data, kRekeySubFunction) {}
};

} // namespace

bool ControllerHealEncryption::IsEncryptionEnabled(const Core::DevicePtr& controller)
{
    if (!controller)
        return false;
    Core::OperationReturn scratch("ATTR_VALUE_STATUS_SUCCESS");
    SenseControllerCommand<IdentifyControllerTrait> identify(0);
    if (!ExecuteBmicAndReportFailure(identify, controller, scratch) || !scratch.IsSuccess())
        return false;
    const auto status = Structures::ReadField("IDENTIFY_CONTROLLER", "dwEncryptionStatus", identify.Data().ByteSpan());
    return status && (*status & 1) != 0;
}

void ControllerHealEncryption::DisableOnLogicalDrive(const Core::DevicePtr& controller, std::uint16_t logicalDrive,
                                                     Core::OperationReturn& result)
{
    if (!controller)
        return;
    SetEncryptionRekeyTrait::Structure data{};
    const std::span<unsigned char> bytes(data.bytes, sizeof data.bytes);
    Structures::WriteField("ENCRYPTION_REKEY", "dwRole", bytes, kNoRole);
    Structures::WriteField("ENCRYPTION_REKEY", "dwKeyType", bytes, kMakePlaintext);
    Structures::WriteField("ENCRYPTION_REKEY", "dwIndex", bytes, logicalDrive);
    Structures::WriteField("ENCRYPTION_REKEY", "dwDriveType", bytes, 0);
    SetEncryptionRekey rekey(data);
    ExecuteBmicAndReportFailure(rekey, controller, result);
}

HealEncryption& CurrentHealEncryption()
{
    static ControllerHealEncryption controllerOwn;
    return g_current != nullptr ? *g_current : controllerOwn;
}

ScopedHealEncryption::ScopedHealEncryption(HealEncryption& replacement) : previous_(g_current)
{
    g_current = &replacement;
}

ScopedHealEncryption::~ScopedHealEncryption()
{
    g_current = previous_;
}

} // namespace Operations
