#pragma once
// What every group of the modify command shares: the stop and forced flags
// of one branch, the question that "forced" skips, the target-type check,
// the run of one operation with (attribute, value) arguments on every
// target, the generic single-attribute change, and the guard that leaves a
// device's reused operation object without arguments however a group ends.
#include "app/cli/engine/CommandUtilities.h"
#include "devicemodel/core/Device.h"

#include <string>

namespace VWDCML_PRIVATE {

class StorageUTILS;

// One branch of a command: `stop` is set by a printed refusal or a
// declined question, and no device operation runs once it is.
struct ModifyBranch {
    bool forced = false;
    bool stop = false;
};

// Asks the yes/no question unless the branch has stopped or is forced;
// "n" stops the branch.
void ConfirmUnlessForced(ModifyBranch& branch, const std::string& question);

// Prints `message` as an error and stops when the first target is not of
// `typeValue`. Looks at the first target only, and not at `stop` first.
void RequireTargetType(StorageUTILS& utilities, bool& stop, const std::string& typeValue, const std::string& message);

// One target's part of RunOperationWithParameters: answers a "?" or runs
// the operation with the pairs; answers whether the device took it.
bool RunOperationOnTarget(StorageUTILS& utilities, const Core::DevicePtr& device, const std::string& operationName,
                          const ParameterList& pairs);

// Runs the operation on every target in turn, with one action-8 argument
// per (attribute name, typed value) pair, and answers for each by name
// (TargetAnswers, `doneText` after the name of a target that took it); "?"
// is answered per target, a refused value, a missing operation or a failed
// operation ends the command (the targets after it are named as untried),
// and a value "default" is passed as no argument.
void RunOperationWithParameters(StorageUTILS& utilities, const std::string& operationName, const ParameterList& pairs,
                                const std::string& doneText = "Done.");

// The plain change of one attribute: takes the parameter's value, refuses
// leftovers and a first target of another type, then runs the operation.
void ModifyParameterOnTargets(StorageUTILS& utilities, const std::string& parameterName,
                              const std::string& attributeName, const std::string& operationName,
                              const std::string& typeValue, const std::string& message);

// Clears the arguments of a device's operation object when the scope ends:
// the object belongs to the device and is reused by the next command.
class OperationArgumentGuard {
public:
    explicit OperationArgumentGuard(Core::DeviceOperationPtr operation) : operation_(std::move(operation)) {}
    ~OperationArgumentGuard();
    OperationArgumentGuard(const OperationArgumentGuard&) = delete;
    OperationArgumentGuard& operator=(const OperationArgumentGuard&) = delete;

private:
    Core::DeviceOperationPtr operation_;
};

} // namespace VWDCML_PRIVATE
