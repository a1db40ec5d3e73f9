/*
 * Offers and writes two settings of an enclosure processor, its configuration mode and its zoning.
 * For each setting, GetCapability lists the permitted values and marks the default and the current
 * one from the device's attributes, and visit accepts only those same values before it sends a
 * command. Failures of the command are reported through the result that visit returns.
 * Availability is delegated to the filters of the matching read operations, so a change to those
 * filters also changes where the writes are offered.
 */
#include "devicemodel/operations/settings/SEPSettingWrites.h"

#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/create/ReadSEPSettings.h"
#include "devicemodel/operations/settings/SettingCapability.h"
#include "devicemodel/schema/SEP.h"
#include "devicemodel/sysmod/EnclosureCommands.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"

#include <cstdint>
#include <string>

namespace Operations {

namespace {

constexpr const char* kModeArgument = "ATTR_NAME_CONFIGURATION_MODE";
constexpr const char* kStoredMode = "ATTR_NAME_NVRAM_CONFIGURATION_MODE";
constexpr const char* kZoning = "ATTR_NAME_ENABLE_SEP_ZONING";
constexpr const char* kZoningOn = "ATTR_VALUE_ENABLE_SEP_ZONING_TRUE";
constexpr const char* kZoningOff = "ATTR_VALUE_ENABLE_SEP_ZONING_FALSE";
// Modes run from 0 to 7. The offered choices and the accepted arguments both use this bound, so
// they stay in step.
constexpr int kModes = 8;

// Text of the argument a caller passes. It has a different prefix from the stored attribute's
// text, so the two can only be matched through the mode number.
std::string ModeValue(int mode)
{
    return "ATTR_VALUE_CONFIGURATION_MODE_" + std::to_string(mode);
}

std::string StoredModeValue(int mode)
{
    return "ATTR_VALUE_NVRAM_CONFIGURATION_MODE_" + std::to_string(mode);
}

// The fallback also covers a null device, so the capabilities can be built without one.
std::string ValueOr(const Core::DevicePtr& device, const char* name, const std::string& fallback)
{
    return device && device->HasAttribute(name) ? device->GetValueFor(name) : fallback;
}

// True when the argument is given; else the result names it as missing.
bool TakeArgument(const Core::DeviceOperation& operation, const char* name, Core::OperationReturn& result)
{
    if (operation.HasArgument(name))
        return true;
    Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_MISSING", name, result);
    return false;
}

} // namespace

Common::shared_ptr<Core::Capability> WriteSetSEPConfigurationMode::GetCapability(Core::DevicePtr device)
{
    // An unknown stored mode is shown as mode 0, which is then both default and current.
    const std::string stored = ValueOr(device, kStoredMode, StoredModeValue(0));
    CapabilityPtr parameter = SettingChoices(kModeArgument, {});
    // Each number is turned into both texts: the argument text becomes the choice, the stored text
    // decides whether it is current. With a stored mode of 3, choice 3 is current and choice 0
    // stays the default. A stored text outside the eight modes leaves no choice marked current.
    for (int mode = 0; mode < kModes; ++mode)
        parameter->AddSubCapability(
            CapabilityPtr(new Core::CapabilityInstance(ModeValue(mode), mode == 0, stored == StoredModeValue(mode))));
    Common::shared_ptr<Core::Capability> root(new Core::Capability);
    root->AddSubCapability(parameter);
    return root;
}

Core::OperationReturn WriteSetSEPConfigurationMode::visit(Schema::SEP& sep)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    if (!TakeArgument(*this, kModeArgument, result))
        return result;
    const std::string value = GetArgument(kModeArgument);
    // The whole text must match, so a number with a leading zero or one beyond 7 is turned down.
    // The loop index then is the mode byte, which always fits the cast.
    for (int mode = 0; mode < kModes; ++mode)
        if (value == ModeValue(mode)) {
            Interface::SysMod::WriteSEPConfigurationMode command(static_cast<std::uint8_t>(mode));
            Interface::SysMod::ExecuteScsiAndReportFailure(command, sep, result);
            return result;
        }
    // Sending mode 0 for a text nobody meant would change the processor.
    Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", kModeArgument, result);
    return result;
}

Common::shared_ptr<Core::Filter> WriteSetSEPConfigurationMode::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteSetSEPConfigurationModeFilter);
}

Common::shared_ptr<Core::Capability> WriteSetSEPZoning::GetCapability(Core::DevicePtr device)
{
    const std::string stored = ValueOr(device, kZoning, kZoningOff);
    Common::shared_ptr<Core::Capability> root(new Core::Capability);
    root->AddSubCapability(
        SettingChoices(kZoning, {{kZoningOn, true, stored == kZoningOn}, {kZoningOff, false, stored == kZoningOff}}));
    return root;
}

Core::OperationReturn WriteSetSEPZoning::visit(Schema::SEP& sep)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    if (!TakeArgument(*this, kZoning, result))
        return result;
    const std::string value = GetArgument(kZoning);
    // Checked before the command is built, because the comparison below turns every text other
    // than the "true" value into switching zoning off.
    if (value != kZoningOn && value != kZoningOff) {
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", kZoning, result);
        return result;
    }
    Interface::SysMod::WriteSEPZoning command(value == kZoningOn);
    // Both the call and the result have to report success; otherwise the attribute would show a
    // state that the processor did not take.
    if (Interface::SysMod::ExecuteScsiAndReportFailure(command, sep, result) && result.IsSuccess())
        sep.SetAttribute(Core::NamedAttribute(kZoning, value));
    return result;
}

Common::shared_ptr<Core::Filter> WriteSetSEPZoning::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteSetSEPZoningFilter);
}

// The same processors as the reads of the same settings.
Core::FilterReturn WriteSetSEPConfigurationModeFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    // Calls the read filter's ApplyImpl on a temporary, so the write gives the same reasons for
    // refusing as the read.
    return ReadSEPConfigurationModeFilter().ApplyImpl(device);
}

Core::FilterReturn WriteSetSEPZoningFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    return ReadSEPZoningFilter().ApplyImpl(device);
}

} // namespace Operations
