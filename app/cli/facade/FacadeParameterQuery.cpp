// Parameter resolution: every typed parameter becomes the argument the
// operation takes on the device, a "?" is answered with the operation's
// options, and a value the operation does not offer is refused.
#include "app/cli/facade/CMFacade.h"
#include "app/cli/facade/DeviceNaming.h"
#include "app/cli/facade/DeviceQueries.h"
#include "app/cli/facade/FacadeNumbers.h"

#include "app/cli/show/CommandFlags.h"
#include "app/cli/show/SizeFormatting.h"
#include "app/client/HttpText.h"
#include "common/TextConversion.h"
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/core/DeviceOperation.h"

#include <cctype>

namespace VWDCML_PRIVATE {

namespace {

using CapabilityPtr = Common::shared_ptr<Core::Capability>;

const char kNoOptionsText[] = "There are no options currently available.";
const char kHealOperation[] = "OPERATION_WRITE_HEAL_ARRAY";
const char kEraseOperation[] = "OPERATION_WRITE_ERASE_DRIVE";

int IsDigitCharacter(int c)
{
    return c >= '0' && c <= '9';
}

bool IsOpenRangeOf(const CapabilityPtr& capability, const char* attributeName)
{
    return capability->HasAttributeWithValue("ATTR_NAME_INSTANCE_RANGE", "ATTR_VALUE_INSTANCE_RANGE_OPEN") &&
           capability->HasAttributeWithValue("ATTR_NAME_ATTRIBUTE_NAME", attributeName);
}

// The advanced controller parameters live under the custom performance
// profile; the scope moves there when the operation describes one.
void EnterCustomPerformanceProfile(CapabilityPtr& scope)
{
    Core::CapabilityFinder finder(scope);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_ATTRIBUTE_NAME", "ATTR_NAME_PERFORMANCE_PROFILE"));
    Core::CapabilityList profiles;
    finder.FindAllTwoLevels(profiles);
    for (const CapabilityPtr& profile : profiles) {
        Core::CapabilityFinder custom(profile);
        custom.AddCriterion(
            Core::NamedAttribute("ATTR_NAME_PERFORMANCE_PROFILE", "ATTR_VALUE_PERFORMANCE_PROFILE_CUSTOM"));
        if (const CapabilityPtr found = custom.FindFirst())
            scope = found;
    }
}

// A size typed in MiB as the blocks the operation takes. A size typed as the
// list shows a limit maps to the exact limit, not to that number of MiB.
std::string SizeArgument(const CapabilityPtr& parameter, const std::string& typed)
{
    const std::string minimum = parameter->GetValueFor("ATTR_NAME_MINIMUM_VALUE");
    const std::string maximum = parameter->GetValueFor("ATTR_NAME_MAXIMUM_VALUE");
    if (typed == "default" || typed == "max")
        return maximum;
    if (typed == "min")
        return minimum;
    if (typed == "maxmbr")
        return "4294967296";
    // The whole MiB that is sent: a fraction typed after the shown minimum
    // would otherwise fall below the exact limit the list stands for.
    const std::int64_t number = ParseInt64(typed);
    if (SizeLimitMiB(minimum, true) == number)
        return minimum;
    if (SizeLimitMiB(maximum, false) == number)
        return maximum;
    return Common::UInt64ToString(static_cast<unsigned long long>(number) * 2048u);
}

} // namespace

bool CMFacade::AnswerParameterQuery(Core::DevicePtr device, const std::string& operationName, ParameterList& parameters,
                                    const ParameterList& typedTexts) const
{
    int queries = 0;
    for (const auto& parameter : parameters) {
        if (parameter.second == "?")
            ++queries;
    }
    if (queries > 1) {
        printer_.PrintError("Only one query can be issued at a time.");
        return false;
    }
    if (!device->HasOperation(operationName)) {
        if (device->HasOperationStatus(operationName)) {
            if (GetOperationUnavailableReason(device, operationName) ==
                "ATTR_VALUE_UNAVAILABLE_REASON_MAX_LOGICAL_DRIVE_COUNT_REACHED")
                printer_.PrintError("This operation cannot be completed because the maximum number of logical drives "
                                    "supported on this controller has been reached.");
            else
                printer_.PrintUnsupportedOperation(device, operationName);
        } else {
            printer_.PrintUnsupportedOperation(device, operationName);
        }
        return false;
    }

    const OperationPtr operation = device->GetOperation(operationName);
    CapabilityPtr scope = operation->GetCapability(device);
    CapabilityPtr outer;
    std::string raidText;
    std::string parityGroupText = "1";
    bool result = true;
    for (auto& parameter : parameters) {
        if (!result || !IsCommandErrorFree())
            break;
        const std::string& name = parameter.first;
        const std::string typed = parameter.second;
        const std::string value = CLIValueToAttributeValue(name, typed);
        if (operationName == "OPERATION_WRITE_MANAGE_ADVANCED_CONTROLLER_PARAMETERS")
            EnterCustomPerformanceProfile(scope);

        CapabilityPtr parameterClass = FindParameterClass(scope, name);
        if (!parameterClass && outer)
            parameterClass = FindParameterClass(outer, name);
        CapabilityPtr chosen;
        GetParameterRange(chosen, parameterClass, name, value);
        std::string options = FormatParameterOption(parameterClass, name, device, raidText, parityGroupText, false);
        // Strip sizes come in KiB; a number the value map does not know is
        // no strip size, whatever the capability holds.
        const bool usable =
            !(name == "ATTR_NAME_STRIPE_SIZE" && value == typed && typed != "current" && typed != "default");

        if (typed == "?" && operationName != kHealOperation) {
            if (name == "ATTR_NAME_CACHE_RATIO_READ_PERCENT" && device->HasAttribute("ATTR_NAME_CACHE_RATIO") &&
                options.find(kNoOptionsText) == std::string::npos)
                MarkCurrentCacheRatio(options, device);
            else if (operationName == kEraseOperation)
                options = GetPhysicalDriveName(device, 0, true) + " " + options;
            printer_.PrintLine(options);
            continue;
        }

        if (usable && chosen) {
            outer = scope;
            scope = chosen;
            if (IsOpenRangeOf(parameterClass, "ATTR_NAME_USEABLE_BLOCKS")) {
                parameter.second = SizeArgument(parameterClass, typed);
            } else if (IsCountParameter(parameterClass)) {
                parameter.second = typed == "default" ? chosen->GetValueFor(name) : typed;
                if (operationName == "OPERATION_WRITE_MODIFY_SSD_CACHING_PARAMETERS")
                    scope = outer;
            } else if (IsOpenRangeOf(parameterClass, "ATTR_NAME_CACHE_RATIO_READ_PERCENT")) {
                if (typed == "max") {
                    parameter.second = parameterClass->GetValueFor("ATTR_NAME_MAXIMUM_VALUE");
                } else if (typed == "default") {
                    std::string read = "0";
                    for (auto it = parameterClass->SubCapabilitiesBegin(); it != parameterClass->SubCapabilitiesEnd();
                         ++it) {
                        if ((*it)->HasAttributeWithValue("ATTR_NAME_DEFAULT_VALUE", "ATTR_VALUE_DEFAULT_VALUE_TRUE")) {
                            read = (*it)->GetValueFor("ATTR_NAME_CACHE_RATIO_READ_PERCENT");
                            break;
                        }
                    }
                    parameter.second = Common::DoubleToString(TextToDouble(read));
                } else {
                    const std::size_t slash = typed.find('/');
                    const std::string readPart = typed.substr(0, slash);
                    const std::string writePart = slash == std::string::npos ? std::string() : typed.substr(slash + 1);
                    if (readPart.empty() || writePart.empty() || !AllCharsMatch(IsDigitCharacter, readPart) ||
                        !AllCharsMatch(IsDigitCharacter, writePart)) {
                        printer_.PrintError("Invalid cache ratio.");
                        result = false;
                        continue;
                    }
                    const double read = TextToDouble(readPart);
                    const std::string minimum = parameterClass->GetValueFor("ATTR_NAME_MINIMUM_VALUE");
                    const std::string maximum = parameterClass->GetValueFor("ATTR_NAME_MAXIMUM_VALUE");
                    if (read == static_cast<double>(static_cast<long long>(TextToDouble(minimum))))
                        parameter.second = minimum;
                    else if (read == static_cast<double>(static_cast<long long>(TextToDouble(maximum))))
                        parameter.second = maximum;
                    else
                        parameter.second = Common::DoubleToString(read);
                }
            } else {
                parameter.second = chosen->GetValueFor(name);
                if (name == "ATTR_NAME_RAID")
                    raidText = parameter.second;
                else if (name == "ATTR_NAME_PARITY_GROUP_COUNT")
                    parityGroupText = parameter.second;
                // These operations take every parameter from the top level.
                if (operationName == kHealOperation || operationName == "OPERATION_WRITE_MODIFY_SSD_CACHING_PARAMETERS")
                    scope = outer;
            }
            continue;
        }

        if (typed == "default")
            continue;
        if (name == "ATTR_NAME_UNIQUE_ID" && operationName == "OPERATION_WRITE_MOVE_LOGICAL_DRIVE")
            continue;
        if (name == "ATTR_NAME_PARITY_INITIALIZATION_METHOD") {
            if (value == "ATTR_VALUE_PARITY_INITIALIZATION_METHOD_RAPID" ||
                value == "ATTR_VALUE_PARITY_INITIALIZATION_METHOD_DEFAULT")
                continue;
            printer_.PrintError("Invalid parameters. parityinitializationmethod \n" + options);
            result = false;
            continue;
        }
        if (name == "ATTR_NAME_UNIQUE_ID" && operationName == kHealOperation) {
            std::string message = typed == "?" ? "" : "Syntax Error.";
            const std::string address = GetPhysicalDriveNameById(FindNamedControllerAncestor(device), typed);
            if (!address.empty())
                message = "Invalid drive(s) specified: " + address;
            message += "\nAvailable options are:";
            const Core::DevicePtr parent = ParentOf(device);
            const Core::DevicePtr below = parent ? parent : device;
            // The option text lists the offered drives by their (lower-cased)
            // identifiers; the user is shown their names.
            for (const std::string& word : VWDCLIENT_PRIVATE::SplitString(options, " ")) {
                std::string id = word;
                for (std::size_t i = 0; i < id.size(); ++i) {
                    if (std::isspace(static_cast<unsigned char>(id[i]))) {
                        id.resize(i);
                        break;
                    }
                }
                Core::DeviceFinder finder(below);
                finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"));
                finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_UNIQUE_ID", Common::ToUpper(id)));
                if (const Core::DevicePtr drive = finder.FindFirst(Core::DeviceFinder::Subtree))
                    message += "\n   " + GetPhysicalDriveName(drive, 0, true);
            }
            if (typed == "?")
                printer_.PrintLine(message);
            else
                printer_.PrintError(message);
            continue;
        }
        if (name == "ATTR_NAME_ACCELERATION_MODE" && value == "ATTR_VALUE_ACCELERATION_MODE_INDEPENDENT" &&
            operationName == "OPERATION_WRITE_CREATE_LOGICAL_DRIVE")
            continue;

        const std::string message =
            GetInvalidOptionText(device, name, FindParameterValue(typedTexts.begin(), typedTexts.end(), name, typed));
        if (name == "ATTR_NAME_CACHE_RATIO_READ_PERCENT" && options.find(kNoOptionsText) == std::string::npos)
            MarkCurrentCacheRatio(options, device);
        result = false;
        if (operationName == kEraseOperation) {
            // Printed as plain text, yet the command failed.
            printer_.PrintLine(message + options);
            SetCommandErrorFlag();
        } else
            printer_.PrintError(message, options);
    }
    return result;
}

CMFacade::CapabilityPtr CMFacade::FindParameterClass(const CapabilityPtr& scope, const std::string& attributeName)
{
    if (!scope)
        return CapabilityPtr();
    Core::CapabilityFinder finder(scope);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_ATTRIBUTE_NAME", attributeName));
    return finder.FindFirst();
}

std::string CMFacade::GetAvailableOptionsText(Core::DevicePtr device, OperationPtr operation,
                                              const std::string& attributeName)
{
    const CapabilityPtr parameter =
        operation ? FindParameterClass(operation->GetCapability(device), attributeName) : CapabilityPtr();
    return FormatParameterOption(parameter, attributeName, Core::DevicePtr(), "", "", false);
}

bool CMFacade::CapabilityHasInstanceWith(CapabilityPtr capability, const std::string& attributeName,
                                         const std::string& value)
{
    for (auto it = capability->SubCapabilitiesBegin(); it != capability->SubCapabilitiesEnd(); ++it) {
        if ((*it)->HasAttributeWithValue(attributeName, value))
            return true;
    }
    return false;
}

} // namespace VWDCML_PRIVATE
