// The helpers the modify command's groups share.
#include "app/cli/config/ModifyFrame.h"

#include "app/cli/engine/StorageUTILS.h"
#include "app/cli/engine/TargetAnswers.h"
#include "app/cli/engine/UserPrompts.h"
#include "app/cli/show/CommandFlags.h"
#include "devicemodel/core/DeviceOperation.h"
#include "devicemodel/core/OperationReturn.h"

#include <algorithm>

namespace VWDCML_PRIVATE {

OperationArgumentGuard::~OperationArgumentGuard()
{
    if (operation_)
        operation_->ClearArguments();
}

void ConfirmUnlessForced(ModifyBranch& branch, const std::string& question)
{
    if (branch.stop || branch.forced)
        return;
    if (!PromptUser(question, true, nullptr))
        branch.stop = true;
}

bool StorageUTILS::CheckUnusedParameters(bool& stop)
{
    const bool leftover = RejectUnusedParameters();
    if (leftover)
        stop = true;
    return leftover;
}

bool StorageUTILS::RequireAllowedValue(bool& stop, const std::string& value, const std::string& first,
                                       const std::string& second, const std::string& third, const std::string& fourth)
{
    if (stop)
        return false;
    for (const std::string* allowed : {&first, &second, &third, &fourth}) {
        if (!allowed->empty() && *allowed == value)
            return true;
    }
    // The typed word alone is the message: it is what the user must correct.
    printer.PrintError(value);
    stop = true;
    return false;
}

void RequireTargetType(StorageUTILS& utilities, bool& stop, const std::string& typeValue, const std::string& message)
{
    const bool matches =
        !utilities.devices.IsEmpty() && CMFacade::IsDeviceOfType(utilities.devices.begin()->second.first, typeValue);
    if (!matches) {
        utilities.printer.PrintError(message);
        stop = true;
    }
}

bool RunOperationOnTarget(StorageUTILS& utilities, const Core::DevicePtr& device, const std::string& operationName,
                          const ParameterList& pairs)
{
    for (const auto& pair : pairs)
        if (pair.second == "?") {
            NameTargetOfAnswer(utilities.printer, device);
            break;
        }
    ParameterList resolved = pairs;
    if (!utilities.facade.AnswerParameterQuery(device, operationName, resolved))
        return false;
    // A query was answered, or a value refused in print only: nothing may be
    // sent then.
    for (const auto& pair : resolved)
        if (pair.second == "?")
            return false;
    Core::DeviceOperationPtr operation = device->GetOperation(operationName);
    if (!operation || !IsCommandErrorFree())
        return false;
    OperationArgumentGuard guard(operation);
    for (const auto& [attributeName, value] : resolved) {
        if (value == "default")
            continue;
        operation->AddArgument(Core::DeviceOperation::ActionSet, attributeName, Core::AttributeValue(value));
    }
    const Core::OperationReturn result = device->PerformOperation(operation);
    utilities.facade.CheckOperationReturn(result);
    return result.IsSuccess();
}

void RunOperationWithParameters(StorageUTILS& utilities, const std::string& operationName, const ParameterList& pairs,
                                const std::string& doneText)
{
    // A refused target ends the command: the ones after it are named as
    // untried, not tried.
    TargetAnswers answers(utilities.printer, TargetAnswers::AfterRefusal::End, doneText);
    if (std::any_of(pairs.begin(), pairs.end(), [](const auto& pair) { return pair.second == "?"; }))
        answers.AnswerQuery();
    for (const auto& entry : utilities.devices) {
        const Core::DevicePtr& device = entry.second.first;
        answers.Run(device, [&] { return RunOperationOnTarget(utilities, device, operationName, pairs); });
    }
}

void ModifyParameterOnTargets(StorageUTILS& utilities, const std::string& parameterName,
                              const std::string& attributeName, const std::string& operationName,
                              const std::string& typeValue, const std::string& message)
{
    const std::string value = TakeParameterValue(utilities.parameters, parameterName, "");
    if (utilities.RejectUnusedParameters())
        return;
    bool stop = false;
    RequireTargetType(utilities, stop, typeValue, message);
    if (stop)
        return;
    ParameterList pairs;
    pairs.PushBack(Common::pair<std::string, std::string>(attributeName, value));
    RunOperationWithParameters(utilities, operationName, pairs);
}

} // namespace VWDCML_PRIVATE
