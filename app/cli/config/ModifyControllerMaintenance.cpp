// Maintenance switches of a controller: lockup for firmware tests, power
// mode, clearing stored configuration data, reading drives' creating
// controller, and manual rebuilds (the rebuild mode is a flag of the
// controller parameters, changed through raw controller commands).
#include "app/cli/config/ModifyFrame.h"
#include "app/cli/engine/StorageCLI.h"
#include "app/cli/facade/CapabilityMask.h"
#include "app/cli/targets/TargetWords.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/core/DeviceOperation.h"
#include "devicemodel/core/OperationReturn.h"
#include "devicemodel/structures/StructureFieldAccess.h"
#include "devicemodel/sysmod/CommandRequest.h"

#include <array>
#include <cstdint>

namespace VWDCML_PRIVATE {

namespace {

namespace Command = Interface::SysMod::Command;

const char kMaintControllerType[] = "ATTR_VALUE_TYPE_ARRAY_CONTROLLER";
const char kMaintNotAController[] = "The specified target must be a controller.";
const char kMaintInjectFault[] = "OPERATION_WRITE_INJECT_FAULT";
const char kMaintSetPowerMode[] = "OPERATION_WRITE_SET_POWER_MODE";
const char kMaintBmicCommand[] = "OPERATION_WRITE_BMIC_COMMAND";
const char kMaintNoRebuildModeChange[] =
    "This controller does not support changing the disable automatic rebuild flag.";

// Lockup exists for one firmware build only, where firmware tests need it.
const char kMaintLockupFirmwareVersion[] = "3.57";
const char kMaintLockupFirmwareBuild[] = "99";

const char kMaintBalancedQuestion[] =
    "A reboot may be required after changing power modes to optimize power savings and "
    "performance. When the power mode is set to Balanced, future controller configuration "
    "changes may require a reboot for optimal performance. Continue? (y/n)";
const char kMaintPowerModeQuestion[] =
    "A reboot may be required after changing power modes to optimize power savings and "
    "performance. Continue? (y/n)";

constexpr std::uint8_t kMaintSenseControllerParameters = 0x64;
constexpr std::uint8_t kMaintSetControllerParameters = 0x63;
constexpr std::uint8_t kMaintStartRebuild = 0x13;
const char kMaintParametersStructure[] = "CONTROLLER_PARAMETERS";
// A parameters structure this long or shorter ends before the flags that
// hold the rebuild mode.
constexpr std::uint64_t kMaintShortestWithRebuildFlag = 196;
// Set in dwMoreConfigFlags: automatic rebuilds are off.
constexpr std::uint64_t kMaintManualRebuildBit = 1u << 2;

// One raw controller request with its buffers. The operation is handed the
// block's address, so all three live here until the command is sent.
class RawControllerRequest {
public:
    RawControllerRequest() { block_ = Command::BMICRequest{}; }

    // All fields zero but the direction, the command and the two buffers.
    void Prepare(Command::Direction direction, std::uint8_t opcode)
    {
        block_ = Command::BMICRequest{};
        sense_.fill(0);
        block_.direction = direction;
        block_.opcode = opcode;
        block_.data = data_.data();
        block_.dataLength = static_cast<std::uint32_t>(data_.size());
        block_.sense = sense_.data();
        block_.senseLength = static_cast<std::uint32_t>(sense_.size());
    }
    void ClearData() { data_.fill(0); }

    // Sends the request as the operation's only argument.
    Core::OperationReturn Send(const Core::DevicePtr& controller, const Core::DeviceOperationPtr& operation)
    {
        OperationArgumentGuard guard(operation);
        operation->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_BMIC_REQUEST",
                               Core::AttributeValue(&block_));
        return controller->PerformOperation(operation);
    }

    std::span<std::uint8_t> Data() { return data_; }

private:
    Command::BMICRequest block_;
    std::array<std::uint8_t, 512> data_{};
    std::array<std::uint8_t, Command::kSenseBufferSize> sense_{};
};

// Takes an on/off style value of a controller switch and checks the
// leftovers, the target and the value; answers whether the branch goes on.
bool TakeControllerSwitch(StorageUTILS& utilities, const std::string& parameter, const std::string& first,
                          const std::string& second, std::string& value)
{
    value = TakeParameterValue(utilities.parameters, parameter, "");
    bool failed = utilities.RejectUnusedParameters();
    if (!failed)
        RequireTargetType(utilities, failed, kMaintControllerType, kMaintNotAController);
    const std::string options = "Available options are:\n   " + first + "\n   " + second;
    if ((!failed && value.empty()) || (!value.empty() && value != first && value != second)) {
        if (value == "?")
            utilities.printer.PrintLine(options);
        else
            utilities.printer.PrintError("Invalid parameters. " + parameter + "\n" + options);
        return false;
    }
    return !failed;
}

bool PowerModeInForce(const Core::DevicePtr& controller, const std::string& value)
{
    const auto configured = [&](const char* mode) {
        return controller->HasAttributeWithValue("ATTR_NAME_POWER_MODE_CONFIGURED", mode);
    };
    return (value == "balanced" && configured("ATTR_VALUE_POWER_MODE_LOW_AUTOMATED")) ||
           (value == "minpower" && configured("ATTR_VALUE_POWER_MODE_LOW")) ||
           (value == "maxperformance" && configured("ATTR_VALUE_POWER_MODE_PERFORMANT"));
}

// Reads the controller parameters, flips the manual-rebuild flag and writes
// them back, everything else as the controller returned it.
void ChangeRebuildMode(StorageUTILS& utilities, const Core::DevicePtr& controller, bool manual)
{
    const Core::DeviceOperationPtr operation = controller->GetOperation(kMaintBmicCommand);
    RawControllerRequest request;
    request.Prepare(Command::kDirectionIn, kMaintSenseControllerParameters);
    const Core::OperationReturn sensed = request.Send(controller, operation);
    utilities.facade.CheckOperationReturn(sensed);
    if (!sensed.IsSuccess())
        return;
    const std::uint64_t length =
        Structures::ReadField(kMaintParametersStructure, "dwTotalStructureLength", request.Data()).value_or(0);
    if (length <= kMaintShortestWithRebuildFlag) {
        utilities.printer.PrintError(kMaintNoRebuildModeChange);
        return;
    }
    std::uint64_t flags =
        Structures::ReadField(kMaintParametersStructure, "dwMoreConfigFlags", request.Data()).value_or(0);
    flags = manual ? (flags | kMaintManualRebuildBit) : (flags & ~kMaintManualRebuildBit);
    Structures::WriteField(kMaintParametersStructure, "dwMoreConfigFlags", request.Data(), flags);
    request.Prepare(Command::kDirectionOut, kMaintSetControllerParameters);
    utilities.facade.CheckOperationReturn(request.Send(controller, operation));
}

} // namespace

void StorageCLI::ModifyLockup(const std::string&, bool)
{
    StorageUTILS& utilities = Utilities();
    bool stop = false;
    RequireTargetType(utilities, stop, kMaintControllerType, kMaintNotAController);
    const Core::DevicePtr controller = FirstTargetDevice(utilities.devices);
    if (stop || !controller->HasOperation(kMaintInjectFault)) {
        utilities.printer.PrintUnsupportedOperation(controller, kMaintInjectFault);
        return;
    }
    if (!controller->HasAttributeWithValue("ATTR_NAME_FIRMWARE_VERSION", kMaintLockupFirmwareVersion) ||
        !controller->HasAttributeWithValue("ATTR_NAME_FIRMWARE_BUILD", kMaintLockupFirmwareBuild)) {
        utilities.printer.PrintError("Cannot perform lockup on this controller");
        return;
    }
    // The controller stops answering; there is nothing to report.
    const Core::DeviceOperationPtr operation = controller->GetOperation(kMaintInjectFault);
    OperationArgumentGuard guard(operation);
    controller->PerformOperation(operation);
}

void StorageCLI::ModifyPowerMode(const std::string&, bool forced)
{
    StorageUTILS& utilities = Utilities();
    ModifyBranch branch;
    branch.forced = forced;
    const std::string value =
        FindParameterValue(utilities.parameters.begin(), utilities.parameters.end(), "powermode", "");
    // A value a controller does not take is refused before the question.
    if (value != "?") {
        for (const auto& entry : utilities.devices) {
            const Core::DevicePtr& controller = entry.second.first;
            ParameterList checked;
            checked.PushBack(Common::pair<std::string, std::string>("ATTR_NAME_POWER_MODE", value));
            if (CMFacade::IsDeviceOfType(controller, kMaintControllerType) &&
                controller->HasOperation(kMaintSetPowerMode) &&
                !utilities.facade.AnswerParameterQuery(controller, kMaintSetPowerMode, checked))
                return;
        }
    }
    if (value != "?" && !PowerModeInForce(FirstTargetDevice(utilities.devices), value))
        ConfirmUnlessForced(branch, value == "balanced" ? kMaintBalancedQuestion : kMaintPowerModeQuestion);
    if (branch.stop)
        return;
    ModifyParameterOnTargets(utilities, "powermode", "ATTR_NAME_POWER_MODE", kMaintSetPowerMode,
                             kMaintControllerType, kMaintNotAController);
}

void StorageCLI::ModifyClearConfigData(const std::string&, bool)
{
    StorageUTILS& utilities = Utilities();
    const Core::DevicePtr target = FirstTargetDevice(utilities.devices);
    if (!CMFacade::IsDeviceOfType(target, kMaintControllerType) &&
        !CMFacade::IsDeviceOfType(target, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE")) {
        utilities.printer.PrintError("The specified target must be a controller or physical drive.");
        return;
    }
    const char kClear[] = "OPERATION_WRITE_CLEAR_RIS";
    if (!target->HasOperation(kClear)) {
        utilities.printer.PrintUnsupportedOperation(target, kClear);
        return;
    }
    const Core::DeviceOperationPtr operation = target->GetOperation(kClear);
    if (!operation)
        return;
    OperationArgumentGuard guard(operation);
    utilities.facade.CheckOperationReturn(target->PerformOperation(operation));
}

void StorageCLI::ModifyReadPdCtrlInfo(const std::string&, bool)
{
    std::string value;
    if (TakeControllerSwitch(Utilities(), "readpdctrlinfo", "on", "off", value))
        SetCapabilityMask("ATTR_NAME_CAPABILITY_MASK_READ_PDRIVE_CONTROLLER_INFO", value);
}

void StorageCLI::ModifyRebuildMode(const std::string&, bool)
{
    StorageUTILS& utilities = Utilities();
    std::string value;
    if (!TakeControllerSwitch(utilities, "rebuildmode", "automatic", "manual", value))
        return;
    const Core::DevicePtr controller = FirstTargetDevice(utilities.devices);
    if (!controller->HasAttributeWithValue("ATTR_NAME_MODIFY_REBUILD_MODE_SUPPORTED",
                                           "ATTR_VALUE_MODIFY_REBUILD_MODE_SUPPORTED_TRUE")) {
        utilities.printer.PrintError(kMaintNoRebuildModeChange);
        return;
    }
    const bool manual = value == "manual";
    const char* from = manual ? "ATTR_VALUE_CURRENT_REBUILD_MODE_AUTOMATIC" : "ATTR_VALUE_CURRENT_REBUILD_MODE_MANUAL";
    if (!controller->HasAttributeWithValue("ATTR_NAME_CURRENT_REBUILD_MODE", from))
        return;
    if (!controller->HasOperation(kMaintBmicCommand)) {
        utilities.printer.PrintUnsupportedOperation(controller, kMaintBmicCommand);
        return;
    }
    ChangeRebuildMode(utilities, controller, manual);
}

void StorageCLI::ModifyStartRebuild(const std::string&, bool)
{
    StorageUTILS& utilities = Utilities();
    TakeParameterValue(utilities.parameters, "startrebuild", "");
    bool failed = utilities.RejectUnusedParameters();
    if (!failed)
        RequireTargetType(utilities, failed, kMaintControllerType, kMaintNotAController);
    if (failed)
        return;
    const Core::DevicePtr controller = FirstTargetDevice(utilities.devices);
    if (!controller->HasAttributeWithValue("ATTR_NAME_CURRENT_REBUILD_MODE",
                                           "ATTR_VALUE_CURRENT_REBUILD_MODE_MANUAL")) {
        utilities.printer.PrintError("This controller is not currently in manual rebuild mode.");
        return;
    }
    if (!controller->HasOperation(kMaintBmicCommand)) {
        utilities.printer.PrintUnsupportedOperation(controller, kMaintBmicCommand);
        return;
    }
    RawControllerRequest request;
    request.Prepare(Command::kDirectionNone, kMaintStartRebuild);
    utilities.facade.CheckOperationReturn(request.Send(controller, controller->GetOperation(kMaintBmicCommand)));
}

} // namespace VWDCML_PRIVATE
