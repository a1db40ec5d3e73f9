// The answers to "parameter=?" (one option list per parameter, laid out by
// the kind of parameter) and the choice of the offered value a typed value
// means.
#include "app/cli/facade/CMFacade.h"
#include "app/cli/facade/DeviceNaming.h"
#include "app/cli/facade/DeviceQueries.h"
#include "app/cli/facade/FacadeNumbers.h"

#include "app/cli/show/SizeFormatting.h"
#include "common/TextConversion.h"
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/core/DeviceOperation.h"

#include <cstdint>

namespace VWDCML_PRIVATE {

namespace {

using CapabilityPtr = Common::shared_ptr<Core::Capability>;

// Lays out the options of a parameter as text and, in the other direction, finds the capability
// instance a typed value stands for. A capability describes the parameter and its sub-capabilities
// are the instances on offer; an open range has a minimum and a maximum to check against instead.
// FormatParameterOption picks a layout helper by the kind of parameter, and GetParameterRange
// tells the kinds apart with the same tests. Sizes go through SizeLimitMiB in both directions, so
// the limits shown are the limits enforced. OfferedSwitchLines calls GetParameterRange itself to
// leave out values that have no instance.
const char kOptionLine[] = "\n   ";
const std::uint64_t kMbrLimitBlocks = 4294967296ull; // 2 TiB in 512-byte blocks
// The same limit as kMbrLimitBlocks in the unit of typed sizes: 4294967296 / 2048 blocks per MiB =
// 2097152. SizeLines tests the block count and SizeSelected uses this one, so the two must change
// together.
const double kMbrLimitMiB = 2097152.0;

// True only when the range is open and belongs to the named attribute; a closed list for the same
// attribute does not match.
bool IsOpenRange(const Core::Capability& capability, const char* attributeName)
{
    return capability.HasAttributeWithValue("ATTR_NAME_INSTANCE_RANGE", "ATTR_VALUE_INSTANCE_RANGE_OPEN") &&
           capability.HasAttributeWithValue("ATTR_NAME_ATTRIBUTE_NAME", attributeName);
}

bool IsMarked(const Core::Capability& instance, const char* mark, const char* value)
{
    return instance.HasAttributeWithValue(mark, value);
}

bool IsDefault(const Core::Capability& instance)
{
    return IsMarked(instance, "ATTR_NAME_DEFAULT_VALUE", "ATTR_VALUE_DEFAULT_VALUE_TRUE");
}

bool IsCurrent(const Core::Capability& instance)
{
    return IsMarked(instance, "ATTR_NAME_CURRENT_VALUE", "ATTR_VALUE_CURRENT_VALUE_TRUE");
}

CapabilityPtr FirstInstance(const CapabilityPtr& capability)
{
    // For an open range no instance is tied to a particular number, so the first one stands for
    // the whole range.
    return Core::CapabilityFinder(capability).FindFirst();
}

double BlockTextToMiB(const std::string& text)
{
    int unit = kUnitMB;
    return ConvertBlockTextToUnit(text, unit);
}

std::string SizeLines(const Core::Capability& capability)
{
    const std::string maximum = capability.GetValueFor("ATTR_NAME_MAXIMUM_VALUE");
    // The parentheses make "Max: " and the number a std::string before kOptionLine is added.
    // Without them two character arrays would be added, which does not compile.
    std::string lines = kOptionLine + ("Max: " + Common::IntToString(SizeLimitMiB(maximum, false))) + " (Units in MB)";
    lines += kOptionLine +
             ("Min: " + Common::IntToString(SizeLimitMiB(capability.GetValueFor("ATTR_NAME_MINIMUM_VALUE"), true))) +
             " (Units in MB)";
    // The word is offered only when the maximum reaches 2 TiB. Below that, maxmbr would lie above
    // the maximum and SizeSelected would refuse it.
    if (Common::StringToUInt64(maximum) >= kMbrLimitBlocks)
        lines += std::string(kOptionLine) + "MaxMBR: Max. for MBR Partition Table (2097152 MB = 2 TB)";
    return lines;
}

std::string CacheRatioLines(const Core::Capability& capability)
{
    const std::string minimum = capability.GetValueFor("ATTR_NAME_MINIMUM_VALUE");
    const std::string maximum = capability.GetValueFor("ATTR_NAME_MAXIMUM_VALUE");
    // Shows the two ends of the range with dots between them. A minimum of 0 and a maximum of 100
    // give "0% read / 100% write", two dots, then "100% read / 0% write". MarkCurrentCacheRatio
    // searches a text for "100% write", " 0% write" and the first dot, so wording and spacing here
    // matter to it.
    return kOptionLine + minimum + "% read / " + maximum + "% write" + kOptionLine + "." + kOptionLine + "." +
           kOptionLine + maximum + "% read / " + minimum + "% write" + "\n\n   " + "Values must be in increments of " +
           capability.GetValueFor("ATTR_NAME_CACHE_RATIO_INCREMENT") + "%";
}

// The values of `attribute` on the first instances marked current and
// default.
void CurrentAndDefault(const CapabilityPtr& capability, const std::string& attribute, std::string& current,
                       std::string& defaultValue)
{
    // Both strings must be empty on entry, because an empty string is what marks a value as still
    // to be found. The loop stops once both are filled, and the first marked instance wins.
    for (auto it = capability->SubCapabilitiesBegin();
         it != capability->SubCapabilitiesEnd() && (current.empty() || defaultValue.empty()); ++it) {
        if (current.empty() && IsCurrent(**it))
            current = (*it)->GetValueFor(attribute);
        if (defaultValue.empty() && IsDefault(**it))
            defaultValue = (*it)->GetValueFor(attribute);
    }
}

std::string SurfaceScanModeLines(const CapabilityPtr& capability)
{
    // The mode is not stored by itself but read from the delay: "0" is disable, "1" is high and
    // anything else is idle with that delay. The capability may describe the plain or the extended
    // delay, and this choice also decides which attribute is read from the instances.
    const bool extended =
        capability->HasAttributeWithValue("ATTR_NAME_ATTRIBUTE_NAME", "ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED");
    std::string current;
    std::string defaultValue;
    CurrentAndDefault(capability,
                      extended ? "ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED" : "ATTR_NAME_SURFACE_ANALYSIS_DELAY",
                      current, defaultValue);
    // Marks follow the values as stored; the extended delay is kept in
    // tenths of a second and shown in seconds.
    auto shown = [extended](const std::string& value) {
        if (!extended || value == "1")
            return value;
        long long stored = 0;
        Common::ParseInt64(value, stored);
        // Integer division drops the tenths: a stored 150 shows as 15, and so does 155. The mask
        // keeps the result within 32 bits.
        return Common::UInt64ToString(static_cast<unsigned long long>(stored / 10) & 0xFFFFFFFFull);
    };
    // An absent current or default value marks no line.
    auto idle = [](const std::string& value) { return !value.empty() && value != "0" && value != "1"; };
    std::string lines = std::string(kOptionLine) + "disable";
    if (current == "0")
        lines += " (current)";
    if (defaultValue == "0")
        lines += " (default)";
    lines += std::string(kOptionLine) + "high";
    if (current == "1")
        lines += " (current)";
    if (defaultValue == "1")
        lines += " (default)";
    lines += std::string(kOptionLine) + "idle";
    // The delay is added because idle alone does not say how long the controller waits. A plain
    // current value of 30 gives "idle (current, with surfacescandelay=30)".
    if (idle(current))
        lines += " (current, with surfacescandelay=" + shown(current) + ")";
    if (idle(defaultValue))
        lines += " (default, with surfacescandelay=" + shown(defaultValue) + ")";
    return lines;
}

std::string SurfaceDelayLines(const CapabilityPtr& capability, const std::string& attributeName)
{
    std::string current;
    std::string defaultValue;
    CurrentAndDefault(capability, attributeName, current, defaultValue);
    // The minimum is the value that means disabled, so the range of real delays is printed from 1.
    // A maximum of 30 gives "[1..30] secs". If no instance is marked, the place after "current:"
    // or "default:" stays blank. The line break at the end comes on top of the one
    // FormatParameterOption adds.
    return kOptionLine + capability->GetValueFor("ATTR_NAME_MINIMUM_VALUE") + " = disabled | [1.." +
           capability->GetValueFor("ATTR_NAME_MAXIMUM_VALUE") + "] secs (current: " + current +
           ", default: " + defaultValue + ")\n";
}

// The name of the logical drive, else the physical drive, below the
// controller that the boot identifier names; empty when none.
std::string BootVolumeName(const Core::DevicePtr& controller, const std::string& identifier)
{
    // Logical and physical drives keep their identifiers under different attributes, so each needs
    // a finder of its own. The logical drive is tried first and wins if both match.
    Core::DeviceFinder logical(controller);
    logical.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
    logical.AddCriterion(Core::NamedAttribute("ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER", identifier));
    if (const Core::DevicePtr volume = logical.FindFirst(Core::DeviceFinder::Subtree))
        return GetLogicalDriveName(volume, 0);
    Core::DeviceFinder physical(controller);
    physical.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"));
    physical.AddCriterion(Core::NamedAttribute("ATTR_NAME_DRIVE_UNIQUE_ID", identifier));
    if (const Core::DevicePtr drive = physical.FindFirst(Core::DeviceFinder::Subtree))
        return GetPhysicalDriveName(drive, 0, true);
    return std::string();
}

std::string BootPrecedenceLines(const CapabilityPtr& capability, const Core::DevicePtr& device)
{
    // Without a device there is no controller to ask, and the precedence words are then listed
    // without their current drives.
    const Core::DevicePtr controller = device ? FindNamedControllerAncestor(device) : Core::DevicePtr();
    CapabilityPtr primary;
    CapabilityPtr secondary;
    // Keeps the first instance of each precedence and stops once both are found, so repeated
    // instances add no lines.
    for (auto it = capability->SubCapabilitiesBegin();
         it != capability->SubCapabilitiesEnd() && !(primary && secondary); ++it) {
        const std::string precedence = (*it)->GetValueFor("ATTR_NAME_BOOT_VOLUME_PRECEDENCE");
        if (!primary && precedence == "ATTR_VALUE_BOOT_VOLUME_PRECEDENCE_PRIMARY")
            primary = *it;
        if (!secondary && precedence == "ATTR_VALUE_BOOT_VOLUME_PRECEDENCE_SECONDARY")
            secondary = *it;
    }
    std::string lines;
    // Adds nothing for a precedence that is not offered. The word comes from the instance, while
    // the current drive comes from the controller attribute passed along with it, so each call
    // must pair the two correctly.
    auto addLine = [&](const CapabilityPtr& instance, const char* controllerAttribute) {
        if (!instance)
            return;
        lines += kOptionLine +
                 CMFacade::AttributeNameToCLIParameter(instance->GetValueFor("ATTR_NAME_BOOT_VOLUME_PRECEDENCE"));
        if (!controller)
            return;
        const std::string identifier = controller->GetValueFor(controllerAttribute);
        // Thirty-two zeros: the controller has no such boot volume.
        if (identifier != std::string(32, '0'))
            lines += " (current drive: " + BootVolumeName(controller, identifier) + ")";
    };
    addLine(primary, "ATTR_NAME_BOOT_VOLUME_PRIMARY");
    addLine(secondary, "ATTR_NAME_BOOT_VOLUME_SECONDARY");
    // The word "none" is listed even when neither precedence is offered.
    return lines + kOptionLine + "none";
}

std::string CacheActionLines(const CapabilityPtr& capability)
{
    std::string lines;
    // The outer loop fixes the order, flush before disable, whatever the order of the instances.
    // The break keeps an action to one line if several instances carry it.
    for (const char* action : {"ATTR_VALUE_CACHE_FLAG_FLUSH", "ATTR_VALUE_CACHE_FLAG_DISABLE"}) {
        for (auto it = capability->SubCapabilitiesBegin(); it != capability->SubCapabilitiesEnd(); ++it) {
            if ((*it)->HasAttributeWithValue("ATTR_NAME_CACHE_FLAG", action)) {
                lines += kOptionLine + CMFacade::AttributeNameToCLIParameter(action);
                break;
            }
        }
    }
    return lines;
}

// One line per value the device's operation offers, true first, each the
// word of the instance that value selects here.
std::string OfferedSwitchLines(const CapabilityPtr& capability, const Core::DevicePtr& device,
                               const char* operationName, const std::string& attributeName, const char* trueValue,
                               const char* falseValue)
{
    // The values are checked against an operation of the device, so without a device nothing can
    // be listed.
    if (!device)
        return std::string();
    const Core::DeviceOperationPtr operation = device->GetOperation(operationName);
    std::string lines;
    for (const char* value : {trueValue, falseValue}) {
        // A value must pass two tests: the operation has to allow it, and this capability needs an
        // instance for it. The word is then taken from that instance.
        if (!CMFacade::OperationAllowsValue(device, operation, attributeName, value))
            continue;
        CapabilityPtr instance;
        CMFacade::GetParameterRange(instance, capability, attributeName, value);
        if (instance)
            lines += kOptionLine + CMFacade::AttributeNameToCLIParameter(instance->GetValueFor(attributeName));
    }
    return lines;
}

std::string PlainListLines(const CapabilityPtr& capability, const std::string& attributeName,
                           const Core::DevicePtr& device, const std::string& raidText,
                           const std::string& parityGroupText, bool driveNames)
{
    // The full stripe is shown only if a RAID level was given and the device is an array or a
    // logical drive, since otherwise there are no data drives to multiply by.
    const bool fullStripes = attributeName == "ATTR_NAME_STRIPE_SIZE" && !raidText.empty() && device &&
                             (CMFacade::IsDeviceOfType(device, "ATTR_VALUE_TYPE_ARRAY") ||
                              CMFacade::IsDeviceOfType(device, "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
    const long long dataDrives = fullStripes ? CMFacade::CountArrayDataDrives(GetOwningArray(device)) : 0;
    int parityGroups = 0;
    Common::ParseInt32(parityGroupText, parityGroups);
    int stripSizesSeen = 0;
    std::string lines;
    for (auto it = capability->SubCapabilitiesBegin(); it != capability->SubCapabilitiesEnd(); ++it) {
        lines += kOptionLine;
        const Core::Capability& instance = **it;
        if (!instance.HasAttribute(attributeName))
            continue;
        const std::string value = instance.GetValueFor(attributeName);
        std::string text = GetAttributeValueText(attributeName, value, "");
        // Option words are typed in lower case, but a drive address reads
        // as every other listing prints it.
        if (driveNames && device)
            text = CMFacade::GetPhysicalDriveNameById(device, text);
        else
            text = Common::ToLower(text);
        if (attributeName == "ATTR_NAME_STRIPE_SIZE") {
            ++stripSizesSeen;
            if (fullStripes) {
                long long strip = 0;
                Common::ParseInt64(value, strip);
                const auto stripBlocks = static_cast<unsigned long long>(strip);
                const auto driveCount = static_cast<unsigned long long>(dataDrives);
                // Strip size times data drives: a strip of 256 blocks on 4 drives gives 1024. The
                // product is only an input; ComputeFullStripeSize also gets the RAID level and the
                // parity groups and returns the text to show. The factors are unsigned, so a huge
                // product wraps instead of being undefined.
                unsigned long long fullStripe = stripBlocks * driveCount;
                text += " / ";
                // Only the first strip size carries the label; the later lines show just the
                // number after the slash.
                if (stripSizesSeen == 1)
                    text += "Full Stripe Size: ";
                text += CMFacade::ComputeFullStripeSize(raidText, fullStripe, stripBlocks, driveCount, parityGroups) +
                        " kb";
            }
        }
        // The answer to this parameter is yes or no, so that word goes first and the description
        // follows in brackets. The looked-up strings are lowered before the comparison because the
        // text was lowered above.
        if (attributeName == "ATTR_NAME_SHRINK_TYPE") {
            std::string word;
            if (text == Common::ToLower(LookupCLIString("ATTR_VALUE_SHRINK_TYPE_REMOVE_PARITY_GROUPS")))
                word = "yes";
            else if (text == Common::ToLower(LookupCLIString("ATTR_VALUE_SHRINK_TYPE_ORIGINAL")))
                word = "no";
            text = word + " (" + text + ")";
        }
        // Changes the state words into the words a user types, so "enabled" is listed as "enable".
        // It runs before the marks are added, because the comparison needs the bare word.
        if (text == "disabled")
            text = "disable";
        else if (text == "enabled")
            text = "enable";
        lines += text;
        if (IsCurrent(instance))
            lines += " (current value)";
        if (IsDefault(instance))
            lines += " (default value)";
    }
    return lines;
}

bool SizeSelected(const Core::Capability& capability, const std::string& value)
{
    // The same rounding as in SizeLines, so every limit shown can be typed back. With a shown
    // maximum of 1000, both 1001 and 1000.5 are refused.
    const double minimum = SizeLimitMiB(capability.GetValueFor("ATTR_NAME_MINIMUM_VALUE"), true);
    const double maximum = SizeLimitMiB(capability.GetValueFor("ATTR_NAME_MAXIMUM_VALUE"), false);
    // For "default" the number stays 0, which normally lies below the minimum. GetParameterRange
    // accepts that word by a test of its own.
    double number = 0;
    if (value == "maxmbr")
        number = kMbrLimitMiB;
    else if (value != "default")
        number = TextToDouble(value);
    // The shown limits fit in 32 bits, so a selected size never overflows
    // its block count.
    return number >= minimum && number <= maximum;
}

// Digits only, so that a sign or a number past 64 bits cannot wrap into the
// range.
bool CountSelected(const Core::Capability& capability, const std::string& value)
{
    // Eighteen digits reach 999999999999999999 at most, well within 64 bits, so the conversion
    // below cannot overflow. Leading zeros count towards the length.
    constexpr std::size_t kLongestCount = 18;
    if (value.empty() || value.size() > kLongestCount || value.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const std::uint64_t number = Common::StringToUInt64(value);
    return number >= Common::StringToUInt64(capability.GetValueFor("ATTR_NAME_MINIMUM_VALUE")) &&
           number <= Common::StringToUInt64(capability.GetValueFor("ATTR_NAME_MAXIMUM_VALUE"));
}

bool CacheRatioSelected(const Core::Capability& capability, const std::string& value)
{
    if (value == "default")
        return false;
    // Typed as read/write, so "25/75" gives read 25 and write 75. Without a slash both take the
    // same number, and since they must add up to 100 only "50" passes in that form.
    const std::size_t slash = value.find('/');
    const double read = TextToDouble(value.substr(0, slash));
    const double write = slash == std::string::npos ? read : TextToDouble(value.substr(slash + 1));
    // An increment below one percent would divide by zero: every whole
    // percentage counts.
    int increment = TruncateToInt32(TextToDouble(capability.GetValueFor("ATTR_NAME_CACHE_RATIO_INCREMENT")));
    if (increment < 1)
        increment = 1;
    // The sum must be exactly 100 and the read share a multiple of the increment. With an
    // increment of 25, "75/25" passes, while "70/30" fails because 70 % 25 is 20.
    return read + write == 100 && read >= 0 && read <= 100 && write >= 0 && write <= 100 &&
           TruncateToInt32(read) % increment == 0;
}

} // namespace

int SizeLimitMiB(const std::string& blocks, bool rounded)
{
    // Adding 0.5 before the truncation rounds to the nearest whole number. A limit of 3072 blocks
    // is 1.5 MiB and becomes 2 as a minimum but 1 as a maximum, so a maximum is never shown larger
    // than it is.
    return TruncateToInt32(BlockTextToMiB(blocks) + (rounded ? 0.5 : 0.0));
}

std::string CMFacade::FormatParameterOption(CapabilityPtr capability, const std::string& attributeName,
                                            Core::DevicePtr device, const std::string& raidText,
                                            const std::string& parityGroupText, bool driveNames)
{
    // No capability means that the parameter cannot be set at the moment, which is answered with a
    // sentence instead of an empty list.
    if (!capability)
        return std::string(kOptionLine) + "There are no options currently available." + "\n";
    const Core::Capability& parameter = *capability;
    std::string text = "\nAvailable options are:";
    // The order of these tests matters. "surfacescanmode" is recognised by the name asked for,
    // while its capability may describe the surface analysis delay; if the delay test came first,
    // it would take the mode query. Open ranges are tested before the lists, and whatever matches
    // no special kind is laid out as a plain list.
    if (IsOpenRange(parameter, "ATTR_NAME_USEABLE_BLOCKS"))
        text += SizeLines(parameter);
    else if (IsOpenRange(parameter, "ATTR_NAME_CACHE_RATIO_READ_PERCENT"))
        text += CacheRatioLines(parameter);
    else if (IsOpenRange(parameter, "ATTR_NAME_POST_PROMPT_TIMEOUT") || IsCountParameter(capability))
        text += kOptionLine + ("Max: " + parameter.GetValueFor("ATTR_NAME_MAXIMUM_VALUE")) + kOptionLine +
                "Min: " + parameter.GetValueFor("ATTR_NAME_MINIMUM_VALUE");
    else if (attributeName == "surfacescanmode")
        text += SurfaceScanModeLines(capability);
    else if (parameter.HasAttributeWithValue("ATTR_NAME_ATTRIBUTE_NAME", "ATTR_NAME_SURFACE_ANALYSIS_DELAY"))
        text += SurfaceDelayLines(capability, attributeName);
    else if (parameter.HasAttributeWithValue("ATTR_NAME_ATTRIBUTE_NAME", "ATTR_NAME_BOOT_VOLUME_PRECEDENCE"))
        text += BootPrecedenceLines(capability, device);
    else if (parameter.HasAttributeWithValue("ATTR_NAME_ATTRIBUTE_NAME", "ATTR_NAME_CACHE_FLAG"))
        text += CacheActionLines(capability);
    else if (parameter.HasAttributeWithValue("ATTR_NAME_ATTRIBUTE_NAME", "ATTR_NAME_VOLATILE_KEY"))
        text += OfferedSwitchLines(capability, device, "OPERATION_WRITE_SET_ENCRYPTION_DRIVE_OPTIONS",
                                   "ATTR_NAME_VOLATILE_KEY", "ATTR_VALUE_VOLATILE_KEY_TRUE",
                                   "ATTR_VALUE_VOLATILE_KEY_FALSE");
    else if (parameter.HasAttributeWithValue("ATTR_NAME_ATTRIBUTE_NAME",
                                             "ATTR_NAME_ENCRYPTION_CONTROLLER_PASSWORD_ENABLED"))
        text += OfferedSwitchLines(capability, device, "OPERATION_WRITE_SET_ENCRYPTION_CONTROLLER_PASSWORD_SKIP",
                                   attributeName, "ATTR_VALUE_ENCRYPTION_CONTROLLER_PASSWORD_ENABLED_TRUE",
                                   "ATTR_VALUE_ENCRYPTION_CONTROLLER_PASSWORD_ENABLED_FALSE");
    else
        text += PlainListLines(capability, attributeName, device, raidText, parityGroupText, driveNames);
    return text + "\n";
}

void CMFacade::GetParameterRange(CapabilityPtr& result, CapabilityPtr capability, const std::string& attributeName,
                                 const std::string& value)
{
    // Cleared first, so a null result means that the value was refused. The capability is taken by
    // value and therefore survives this line even if the caller passes the same pointer for both.
    result = CapabilityPtr();
    if (!capability)
        return;
    if (IsOpenRange(*capability, "ATTR_NAME_USEABLE_BLOCKS")) {
        // The words have to be accepted here because they are not numbers within the range. Only
        // the instance is returned; turning "max" or "min" into a size is left to the caller.
        if (SizeSelected(*capability, value) || value == "default" || value == "max" || value == "min")
            result = FirstInstance(capability);
        return;
    }
    if (IsCountParameter(capability)) {
        // Unlike sizes, counts take no "max" or "min", only digits within the range or "default".
        if (CountSelected(*capability, value) || value == "default")
            result = FirstInstance(capability);
        return;
    }
    if (IsOpenRange(*capability, "ATTR_NAME_CACHE_RATIO_READ_PERCENT")) {
        // "max" is accepted here as well, but "min" is not.
        if (CacheRatioSelected(*capability, value) || value == "default" || value == "max")
            result = FirstInstance(capability);
        return;
    }
    for (auto it = capability->SubCapabilitiesBegin(); it != capability->SubCapabilitiesEnd(); ++it) {
        const Core::Capability& instance = **it;
        // The value is compared with the stored attribute value, not with the word shown in the
        // option list, so a typed word must be translated before the call. "default" and "current"
        // select by mark, and the first match in list order wins.
        if ((instance.HasAttribute(attributeName) && instance.GetValueFor(attributeName) == value) ||
            (value == "default" && IsDefault(instance)) || (value == "current" && IsCurrent(instance))) {
            result = *it;
            return;
        }
    }
}

bool CMFacade::IsCountParameter(const CapabilityPtr& capability)
{
    // Accepts a null pointer and answers false, which lets FormatParameterOption and
    // GetParameterRange share this test.
    return capability && (IsOpenRange(*capability, "ATTR_NAME_MAX_LU_READ_COMMANDS") ||
                          IsOpenRange(*capability, "ATTR_NAME_MAX_LU_WRITE_COMMANDS"));
}

} // namespace VWDCML_PRIVATE
