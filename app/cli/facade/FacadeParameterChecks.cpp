// Checks of typed values against what a controller or an operation offers,
// and the texts that answer or refuse them.
#include "app/cli/facade/CMFacade.h"
#include "app/cli/facade/DeviceNaming.h"
#include "app/cli/facade/DeviceQueries.h"

#include "app/cli/show/CommandFlags.h"
#include "common/TextConversion.h"
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/core/DeviceOperation.h"

#include <cctype>
#include <set>

namespace VWDCML_PRIVATE {

namespace {

// Checks typed values against the capabilities of an operation or the drives of a controller and
// builds the texts that answer a query or refuse a value. The two checks that print,
// CheckNumericParameterRange and AnswerDriveTypeQuery, return true when the command may go on and
// false when an answer or a refusal has been printed, so a false result needs no further message.
// A typed "?" takes the same path as a wrong value but is not treated as an error. The other
// methods only inspect capabilities or compose text, and print nothing.
const char kNoOptions[] = "There are no options currently available.";
const char kCurrentMark[] = " (current value)";

// Takes any int, including the negative values a signed char can produce, for which the standard
// isdigit is undefined.
int IsDecimalDigit(int c)
{
    return c >= '0' && c <= '9';
}

Common::shared_ptr<Core::Capability> FindParameter(const Common::shared_ptr<Core::Capability>& scope,
                                                   const std::string& attributeName)
{
    Core::CapabilityFinder finder(scope);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_ATTRIBUTE_NAME", attributeName));
    return finder.FindFirst();
}

// The parameter class below selector = value whose instances carry the
// attribute; empty when there is none.
Common::shared_ptr<Core::Capability> FindRangeClass(const Common::shared_ptr<Core::Capability>& selectorClass,
                                                    const std::string& selectorName, const std::string& selectorValue,
                                                    const std::string& attributeName)
{
    // Walks three levels: the choices of the selector, the parameters below the matching choice,
    // and their instances. The attribute is found on an instance, but its parent is returned,
    // because the callers read the minimum and maximum there.
    for (auto choice = selectorClass->SubCapabilitiesBegin(); choice != selectorClass->SubCapabilitiesEnd(); ++choice) {
        if ((*choice)->GetValueFor(selectorName) != selectorValue)
            continue;
        for (auto parameter = (*choice)->SubCapabilitiesBegin(); parameter != (*choice)->SubCapabilitiesEnd();
             ++parameter) {
            for (auto instance = (*parameter)->SubCapabilitiesBegin(); instance != (*parameter)->SubCapabilitiesEnd();
                 ++instance) {
                if ((*instance)->HasAttribute(attributeName))
                    return *parameter;
            }
        }
    }
    return Common::shared_ptr<Core::Capability>();
}

void InsertAfter(std::string& text, const std::string& anchor, const std::string& insertion)
{
    const std::size_t at = text.find(anchor);
    // Only the first occurrence gets the insertion, and a text without the anchor stays as it is.
    if (at != std::string::npos)
        text.insert(at + anchor.size(), insertion);
}

} // namespace

bool CMFacade::RapidParityInitAllowed(const std::string& method, const ParameterList& parameters)
{
    // Only the rapid method depends on the RAID level; any other method passes at once.
    if (method != "ATTR_VALUE_PARITY_INITIALIZATION_METHOD_RAPID")
        return true;
    for (const auto& parameter : parameters) {
        if (parameter.first != "ATTR_NAME_RAID")
            continue;
        // The level must be one of these parity levels. A list without a RAID parameter falls
        // through to false, so rapid initialization is refused when the level is not given.
        for (const char* level : {"ATTR_VALUE_RAID_4", "ATTR_VALUE_RAID_5", "ATTR_VALUE_RAID_6", "ATTR_VALUE_RAID_50",
                                  "ATTR_VALUE_RAID_60"}) {
            if (parameter.second == level)
                return true;
        }
    }
    return false;
}

bool CMFacade::CheckNumericParameterRange(Core::DevicePtr device, const std::string& operationName,
                                          const std::string& attributeName, std::string& value,
                                          const std::string& parameterWord, const std::string& selectorName,
                                          const std::string& selectorValue) const
{
    // A missing operation, selector or range each returns true below: with no limits published
    // there is nothing to check, and the value goes on unchanged.
    const OperationPtr operation = device->GetOperation(operationName);
    if (!operation)
        return true;
    const CapabilityPtr selectorClass = FindParameter(operation->GetCapability(device), selectorName);
    if (!selectorClass)
        return true;
    const CapabilityPtr range = FindRangeClass(selectorClass, selectorName, selectorValue, attributeName);
    if (!range)
        return true;
    // An omitted value is filled in through the reference, so the caller carries on with the
    // minimum as if it had been typed.
    if (value.empty()) {
        value = range->GetValueFor("ATTR_NAME_MINIMUM_VALUE");
        return true;
    }

    const bool query = value == "?";
    // The message is built before the check because a query and a refusal show the same limits;
    // only the opening words differ. A limit that is not published gets no line.
    std::string message = (query ? "" : "Invalid parameters. ") + parameterWord + "\nAvailable options are:";
    if (range->HasAttribute("ATTR_NAME_MINIMUM_VALUE"))
        message += "\n   min: " + range->GetValueFor("ATTR_NAME_MINIMUM_VALUE");
    if (range->HasAttribute("ATTR_NAME_MAXIMUM_VALUE"))
        message += "\n   max: " + range->GetValueFor("ATTR_NAME_MAXIMUM_VALUE");

    // Only digits are compared as a number, so "?", a sign or a letter goes straight to the
    // message. With limits of 1 and 8, "5" returns true, while "12" and "-3" are answered with the
    // options.
    if (AllCharsMatch(IsDecimalDigit, value)) {
        int number = 0;
        int minimum = 0;
        int maximum = 0;
        Common::ParseInt32(value, number);
        Common::ParseInt32(range->GetValueFor("ATTR_NAME_MINIMUM_VALUE"), minimum);
        Common::ParseInt32(range->GetValueFor("ATTR_NAME_MAXIMUM_VALUE"), maximum);
        const auto n = static_cast<unsigned>(number);
        if (n >= static_cast<unsigned>(minimum) && n <= static_cast<unsigned>(maximum))
            return true;
        printer_.PrintLine(message);
    } else {
        printer_.Print(message + "\n");
    }
    // The refusal is printed as plain text, yet the command failed: the
    // result must say so. A query is no failure.
    if (!query)
        SetCommandErrorFlag();
    return false;
}

bool CMFacade::AnswerDriveTypeQuery(Core::DevicePtr controller, const std::string& typed, bool unassignedOnly) const
{
    const std::string wanted = CLIValueToAttributeValue("ATTR_NAME_INTERFACE", typed);
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"));
    if (unassignedOnly)
        finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED"));
    Core::DeviceList drives;
    finder.Find(drives, Core::DeviceFinder::Subtree);
    // The set removes repeats and sorts, so each interface is listed once however many drives
    // share it.
    std::set<std::string> interfaces;
    for (const Core::DevicePtr& drive : drives) {
        if (drive->HasAttribute("ATTR_NAME_INTERFACE"))
            interfaces.insert(drive->GetValueFor("ATTR_NAME_INTERFACE"));
    }
    // If no drive reports an interface, a typed value cannot be judged and is let through. Only a
    // query still gets an answer, the sentence that there are no options.
    if (interfaces.empty() && typed != "?")
        return true;

    std::string answer = "\nAvailable options are:";
    for (const std::string& interfaceValue : interfaces)
        answer += "\n   " + AttributeNameToCLIParameter(interfaceValue);
    if (interfaces.empty())
        answer = std::string("\n   ") + kNoOptions;
    answer += "\n";

    // A query has been answered in full at this point, so false stops the command without an error
    // being printed.
    if (typed == "?") {
        printer_.Print(answer + "\n");
        return false;
    }
    // The comparison uses the translated attribute value, because the set holds the values as
    // stored on the drives and not the typed words.
    if (interfaces.count(wanted) != 0)
        return true;
    printer_.PrintError(GetInvalidOptionText(controller, "ATTR_NAME_INTERFACE", typed), answer);
    return false;
}

std::string CMFacade::GetInvalidOptionText(Core::DevicePtr device, const std::string& attributeName,
                                           const std::string& value)
{
    // A name without a command-line word is never shown as the key itself:
    // the typed value alone still says what was refused.
    const std::string word = AttributeNameToCLIParameter(attributeName);
    // rfind with position 0 can match only at the start, so this is a prefix test. A known word
    // gives "word=value" in the message.
    const std::string typed = word.rfind("ATTR_", 0) == 0 ? value : word + "=" + value;
    return "\"" + typed + "\" is not a valid option for " + GetCLIDeviceName(device, 0);
}

void CMFacade::MarkCurrentCacheRatio(std::string& text, Core::DevicePtr controller)
{
    if (!controller->HasAttribute("ATTR_NAME_CACHE_RATIO"))
        return;
    const std::string ratio = controller->GetValueFor("ATTR_NAME_CACHE_RATIO");
    if (ratio == "ATTR_VALUE_CACHE_RATIO_0_100") {
        // With no read share the current ratio is an end of the range that the text already lists,
        // so the mark is added to that line.
        InsertAfter(text, "100% write", kCurrentMark);
        return;
    }
    if (ratio == "ATTR_VALUE_CACHE_RATIO_100_0") {
        // The leading space in the anchor keeps it from matching inside "100% write", where
        // another zero comes before "0% write".
        InsertAfter(text, " 0% write", kCurrentMark);
        return;
    }
    const std::size_t prefixLength = std::string("ATTR_VALUE_CACHE_RATIO_").size();
    // The length is tested first because substr throws when its start lies beyond the end.
    // "ATTR_VALUE_CACHE_RATIO_25_75" leaves "25_75", which becomes "25% read / 75" and then "25%
    // read / 75% write (current value)".
    std::string readWrite = ratio.size() > prefixLength ? ratio.substr(prefixLength) : std::string();
    Common::ReplaceAll(readWrite, "_", "% read / ");
    const std::string lines = "\n   .\n   " + readWrite + "% write" + kCurrentMark + "\n   .";
    // The new lines go in after the first dot and bring a dot before and after the ratio. In a
    // list with two dots, the current ratio ends up in the middle with two dots on each side.
    // Without any dot they go to the front of the text.
    const std::size_t dot = text.find('.');
    text.insert(dot == std::string::npos ? 0 : dot + 1, lines);
}

bool CMFacade::CapabilityOffersDeviceId(Core::DevicePtr device, OperationPtr operation, const std::string& uniqueId)
{
    if (!operation)
        return false;
    // The first entry found is the starting point, and the device ids are expected exactly three
    // levels below it. Ids at another depth are not seen.
    const CapabilityPtr first = Core::CapabilityFinder(operation->GetCapability(device)).FindFirst();
    // A description without parameters offers no device.
    if (!first)
        return false;
    for (auto a = first->SubCapabilitiesBegin(); a != first->SubCapabilitiesEnd(); ++a) {
        for (auto b = (*a)->SubCapabilitiesBegin(); b != (*a)->SubCapabilitiesEnd(); ++b) {
            for (auto c = (*b)->SubCapabilitiesBegin(); c != (*b)->SubCapabilitiesEnd(); ++c) {
                if ((*c)->GetValueFor("ATTR_NAME_UNIQUE_ID") == uniqueId)
                    return true;
            }
        }
    }
    return false;
}

std::string CMFacade::GetDriveListText(Core::DevicePtr device, CapabilityPtr capability)
{
    Core::DeviceList drives;
    // The search starts at the controller above the device, so drives outside the device itself
    // can be named too. They are collected once and reused for each id.
    Core::DeviceFinder finder(FindNamedControllerAncestor(device));
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"));
    finder.Find(drives, Core::DeviceFinder::Subtree);
    std::string text;
    if (!capability)
        return text;
    for (auto it = capability->SubCapabilitiesBegin(); it != capability->SubCapabilitiesEnd(); ++it) {
        const std::string id = (*it)->GetValueFor("ATTR_NAME_UNIQUE_ID");
        for (const Core::DevicePtr& drive : drives) {
            // The capability decides the order of the lines, not the device tree. An id without a
            // matching drive adds no line, and the break keeps each id to one line.
            if (drive->GetValueFor("ATTR_NAME_UNIQUE_ID") == id) {
                text += "   " + GetPhysicalDriveName(drive, 0, true) + "\n";
                break;
            }
        }
    }
    return text;
}

} // namespace VWDCML_PRIVATE
