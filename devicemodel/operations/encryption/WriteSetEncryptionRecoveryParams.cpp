#include "devicemodel/operations/encryption/WriteSetEncryptionRecoveryParams.h"

#include "devicemodel/core/FilterRefusal.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/encryption/Encryption.h"
#include "devicemodel/operations/encryption/EncryptionFilters.h"
#include "devicemodel/operations/encryption/EncryptionOperationSupport.h"
#include "devicemodel/schema/ArrayController.h"

namespace Operations {

namespace {

constexpr const char* kQuestion = "ATTR_NAME_ENCRYPTION_RECOVERY_QUESTION";
constexpr std::size_t kQuestionMinimum = 16;
constexpr std::size_t kQuestionMaximum = 256;
constexpr std::uint32_t kSetRecoveryParamsPrivilege = 0x800;

} // namespace

Core::OperationReturn WriteSetEncryptionRecoveryParams::visit(Schema::ArrayController& controller)
{
    const Core::FilterReturn answer = pFilterImpl()->Apply(controller.GetSharedThis());
    if (!answer.IsAvailable())
        return Core::RefusedByFilter(answer);
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    for (const char* name : {kQuestion, kRecoveryAnswer})
        if (!HasArgument(name))
            Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_MISSING", name, result);
    if (!result.IsSuccess())
        return result;
    const std::string question = GetArgument(kQuestion);
    const std::string secret = GetArgument(kRecoveryAnswer);
    if (!AcceptableRecoveryText(question, kQuestionMinimum, kQuestionMaximum) ||
        !AcceptableRecoveryText(secret, kRecoveryAnswerMinimum, kRecoveryAnswerMaximum))
        return EncryptionFailure("ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_ARGUMENT");
    Encryption encryption(&controller);
    if (!encryption.IsSessionActive())
        return EncryptionFailure("ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_TIMEOUT");
    encryption.SetRecoveryParams(question, secret, result);
    return result;
}

Common::shared_ptr<Core::Capability> WriteSetEncryptionRecoveryParams::GetCapability(Core::DevicePtr)
{
    Common::shared_ptr<Core::Capability> root(new Core::Capability);
    root->AddSubCapability(OpenTextParameter(kQuestion, kQuestionMinimum, kQuestionMaximum));
    root->AddSubCapability(OpenTextParameter(kRecoveryAnswer, kRecoveryAnswerMinimum, kRecoveryAnswerMaximum));
    return root;
}

Common::shared_ptr<Core::Filter> WriteSetEncryptionRecoveryParams::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteSetEncryptionRecoveryParamsFilter);
}

Core::FilterReturn WriteSetEncryptionRecoveryParamsFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    Core::FilterReturn answer = FilterEncryptionCheckControllerOneButtonMode().Apply(device);
    if (answer.IsAvailable())
        answer = FilterEncryptionStatusWithCryptoPasswordSetAndLoggedIn().Apply(device);
    if (answer.IsAvailable())
        answer = FilterEncryptionCheckPrivilege().ApplyForPrivilege(device, kSetRecoveryParamsPrivilege);
    return answer;
}

} // namespace Operations
