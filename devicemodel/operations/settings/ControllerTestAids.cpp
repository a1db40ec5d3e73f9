#include "devicemodel/operations/settings/ControllerTestAids.h"

#include "common/TextConversion.h"
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/settings/SettingCapability.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/structures/HexText.h"
#include "devicemodel/structures/StructureFieldAccess.h"
#include "devicemodel/sysmod/ControllerCommand.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"

#include <algorithm>
#include <optional>
#include <string>

namespace Operations {

namespace {

namespace SysMod = Interface::SysMod;

constexpr const char* kTimeToFirst = "ATTR_NAME_INJECT_FAULT_TIME_TO_FIRST_ERROR";
constexpr const char* kTimeBetween = "ATTR_NAME_INJECT_FAULT_TIME_BETWEEN_ERRORS";
constexpr const char* kFaultType = "ATTR_NAME_INJECT_FAULT_TYPE";
constexpr const char* kInfiniteLoop = "ATTR_VALUE_INJECT_FAULT_TYPE_INFINITE_LOOP";
constexpr const char* kLockup = "ATTR_VALUE_INJECT_FAULT_TYPE_LOCKUP";
constexpr std::uint32_t kInfiniteLoopCode = 1;
constexpr std::uint32_t kLockupCode = 2;

constexpr const char* kPowerMode = "ATTR_NAME_POWER_MODE";
constexpr const char* kLow = "ATTR_VALUE_POWER_MODE_LOW";
constexpr const char* kLowAutomated = "ATTR_VALUE_POWER_MODE_LOW_AUTOMATED";
constexpr const char* kPerformant = "ATTR_VALUE_POWER_MODE_PERFORMANT";

constexpr const char* kBmicCommand = "ATTR_NAME_BMIC_COMMAND";
constexpr const char* kIdentifyCommand = "ATTR_VALUE_BMIC_COMMAND_0X11_IDENTIFY_CONTROLLER";
constexpr std::size_t kIdentifyBytes = 512;

// Signed decimal text stored bit for bit: "-1" gives 0xFFFFFFFF.
std::uint32_t FaultTime(const std::string& text)
{
    return static_cast<std::uint32_t>(Common::DecimalTextToInt(text));
}

std::optional<std::uint32_t> PowerModeCode(const std::string& value)
{
    if (value == kLow)
        return 1;
    if (value == kLowAutomated)
        return 2;
    if (value == kPerformant)
        return 4;
    return std::nullopt;
}

CapabilityPtr OpenNumber(const char* name, int value)
{
    CapabilityPtr parameter(new Core::CapabilityClass(name, "ATTR_VALUE_INSTANCE_TYPE_BLOCK",
                                                      "ATTR_VALUE_CARDINALITY_SINGLE", "ATTR_VALUE_ACTION_ABSOLUTE",
                                                      "ATTR_VALUE_INSTANCE_RANGE_OPEN"));
    parameter->SetAttribute(Core::NamedAttribute("ATTR_NAME_MINIMUM_VALUE", value));
    parameter->SetAttribute(Core::NamedAttribute("ATTR_NAME_DEFAULT_VALUE", value));
    parameter->AddSubCapability(CapabilityPtr(new Core::CapabilityInstance(Core::AttributeValue(value), false, false)));
    return parameter;
}

void Put(SysMod::InjectFaultTrait::Structure& block, const char* field, std::uint32_t value)
{
    Structures::WriteField("INJECT_FAULT", field, block.bytes, value);
}

} // namespace

Common::shared_ptr<Core::Capability> WriteSetInjectFault::GetCapability(Core::DevicePtr)
{
    Common::shared_ptr<Core::Capability> root(new Core::Capability);
    root->AddSubCapability(OpenNumber(kTimeToFirst, 1));
    root->AddSubCapability(OpenNumber(kTimeBetween, 0));
    root->AddSubCapability(SettingChoices(kFaultType, {{kInfiniteLoop, false, false}, {kLockup, true, false}}));
    return root;
}

Core::OperationReturn WriteSetInjectFault::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    SysMod::InjectFaultTrait::Structure block{};
    Put(block, "dwTimeToFirstFault", HasArgument(kTimeToFirst) ? FaultTime(GetArgument(kTimeToFirst)) : 1);
    Put(block, "dwTimeBetweenFaults", HasArgument(kTimeBetween) ? FaultTime(GetArgument(kTimeBetween)) : 0);
    std::uint32_t type = kLockupCode;
    if (HasArgument(kFaultType)) {
        const std::string value = GetArgument(kFaultType);
        if (value != kInfiniteLoop && value != kLockup) {
            Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", kFaultType, result);
            return result;
        }
        type = value == kInfiniteLoop ? kInfiniteLoopCode : kLockupCode;
    }
    Put(block, "dwFailureTypes", type);
    SysMod::SetControllerCommand<SysMod::InjectFaultTrait> command(block, 0);
    SysMod::ExecuteBmicAndReportFailure(command, controller, result);
    return result;
}

Common::shared_ptr<Core::Filter> WriteSetInjectFault::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteSetInjectFaultFilter);
}

Common::shared_ptr<Core::Capability> WriteSetPowerMode::GetCapability(Core::DevicePtr device)
{
    Common::shared_ptr<Core::Capability> root(new Core::Capability);
    if (!device || !device->HasAttribute("ATTR_NAME_POWER_MODE_OPERATIONAL"))
        return root;
    const std::string current = device->GetValueFor("ATTR_NAME_POWER_MODE_OPERATIONAL");
    CapabilityPtr parameter = SettingChoices(kPowerMode, {});
    const struct {
        const char* value;
        const char* supported;
        const char* supportedTrue;
        bool isDefault;
    } kModes[] = {
        {kLow, "ATTR_NAME_POWER_MODE_LOW_SUPPORTED", "ATTR_VALUE_POWER_MODE_LOW_SUPPORTED_TRUE", false},
        {kLowAutomated, "ATTR_NAME_POWER_MODE_LOW_AUTOMATED_SUPPORTED",
         "ATTR_VALUE_POWER_MODE_LOW_AUTOMATED_SUPPORTED_TRUE", true},
        {kPerformant, "ATTR_NAME_POWER_MODE_PERFORMANT_SUPPORTED", "ATTR_VALUE_POWER_MODE_PERFORMANT_SUPPORTED_TRUE",
         false},
    };
    for (const auto& mode : kModes)
        if (device->HasAttributeWithValue(mode.supported, mode.supportedTrue))
            parameter->AddSubCapability(
                CapabilityPtr(new Core::CapabilityInstance(mode.value, mode.isDefault, current == mode.value)));
    root->AddSubCapability(parameter);
    return root;
}

Core::OperationReturn WriteSetPowerMode::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    if (!HasArgument(kPowerMode)) {
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_MISSING", kPowerMode, result);
        return result;
    }
    const std::optional<std::uint32_t> code = PowerModeCode(GetArgument(kPowerMode));
    if (!code) {
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", kPowerMode, result);
        return result;
    }
    SysMod::SetPowerModeTrait::Structure block{};
    Structures::WriteField("SET_POWER_MODE", "dwPowerMode", block.bytes, *code);
    SysMod::SetControllerCommand<SysMod::SetPowerModeTrait> command(block, 0);
    SysMod::ExecuteBmicAndReportFailure(command, controller, result);
    return result;
}

Common::shared_ptr<Core::Filter> WriteSetPowerMode::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteSetPowerModeFilter);
}

Common::shared_ptr<Core::Capability> ReadBMICData::GetCapability(Core::DevicePtr)
{
    Common::shared_ptr<Core::Capability> root(new Core::Capability);
    root->AddSubCapability(SettingChoices(kBmicCommand, {{kIdentifyCommand, false, false}}));
    return root;
}

Core::OperationReturn ReadBMICData::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    if (!HasArgument(kBmicCommand)) {
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_MISSING", kBmicCommand, result);
        return result;
    }
    SysMod::SenseControllerCommand<SysMod::IdentifyControllerTrait> identify(0);
    if (SysMod::ExecuteBmicAndReportFailure(identify, controller, result) && result.IsSuccess())
        result.SetAttribute(Core::NamedAttribute(
            "ATTR_NAME_BMIC_DATA", BytesToHexText(identify.Data().Bytes(),
                                                  std::min<std::size_t>(kIdentifyBytes, identify.Data().Size()), "")));
    return result;
}

Common::shared_ptr<Core::Filter> ReadBMICData::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new ReadBMICDataFilter);
}

Core::FilterReturn WriteSetInjectFaultFilter::ApplyImpl(const Common::shared_ptr<Core::Device>&)
{
    return Core::FilterReturn();
}

Core::FilterReturn WriteSetPowerModeFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    Core::FilterReturn answer;
    if (!device ||
        !device->HasAttributeWithValue("ATTR_NAME_POWER_MODE_SUPPORTED", "ATTR_VALUE_POWER_MODE_SUPPORTED_TRUE")) {
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_POWER_MODE_NOT_SUPPORTED");
        answer.SetUnavailableComment("The controller reports it does not support setting the power mode - "
                                     "(pIDControllerBuffer->pbFeaturesSupported[10] & (BIT0 | BIT1 | BIT2))");
    }
    return answer;
}

Core::FilterReturn ReadBMICDataFilter::ApplyImpl(const Common::shared_ptr<Core::Device>&)
{
    return Core::FilterReturn();
}

} // namespace Operations
