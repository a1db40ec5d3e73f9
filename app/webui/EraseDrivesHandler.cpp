// Erasing several drives at once. The device model erases one drive at a
// time, and drives of different kinds support different patterns: the page
// shows one pattern choice per group of drives that support the same ones,
// and a run erases every drive of a group with its group's pattern (and,
// for a sanitize pattern, the completion mode chosen under it). One drive
// failing does not stop the others.
#include "app/webui/EraseGroups.h"
#include "app/webui/HandlerPredicates.h"
#include "app/webui/OPLState.h"
#include "app/webui/OperationHandlers.h"
#include "app/webui/OperationOutcome.h"
#include "app/webui/PhysicalDriveDetails.h"
#include "app/webui/TextSets.h"
#include "devicemodel/core/DeviceOperation.h"

#include <algorithm>

namespace VWDOPL {

namespace {

using VWDOPL_PRIVATE::GetOPLState;
using VWDOPL_PRIVATE::IsOneOf;

// The single-drive operation, used to decide whether a drive can join a group and to read its
// patterns.
constexpr const char* kEraseDrive = "OPERATION_WRITE_ERASE_DRIVE";
// The group's index is appended to form the control name, such as STR_SEL_ERASE_TYPE_GROUP0.
// Perform recognises submitted pattern choices by this prefix.
constexpr const char* kGroupPrefix = "STR_SEL_ERASE_TYPE_GROUP";
// Has two uses: with a group index appended it names a control, and without one it is the argument
// name given to the drive's operation.
constexpr const char* kCompletionMode = "ATTR_NAME_ERASE_SANITIZE_COMPLETION_MODE";
constexpr const char* kRestricted = "ATTR_VALUE_ERASE_SANITIZE_COMPLETION_MODE_RESTRICTED";
constexpr const char* kUnrestricted = "ATTR_VALUE_ERASE_SANITIZE_COMPLETION_MODE_UNRESTRICTED";
constexpr const char* kPreselectedPattern = "ATTR_VALUE_ERASE_PATTERN_4";

// Patterns that get a completion mode choice below them on the page.
constexpr const char* kSanitizePatterns[] = {
    "ATTR_VALUE_ERASE_PATTERN_CRYPTO_SCRAMBLE",
    "ATTR_VALUE_ERASE_PATTERN_BLOCK_ERASE",
    "ATTR_VALUE_ERASE_PATTERN_OVERWRITE",
};

// The name of a class of choices; a class of interfaces names none.
std::string ChoiceNameOf(const Core::Capability& parameter)
{
    const std::string name = parameter.GetValueFor("ATTR_NAME_ATTRIBUTE_NAME");
    // The empty name matches no pattern attribute, so a class of interfaces adds no patterns in
    // PatternSetOf.
    return name == "ATTR_NAME_INTERFACE" ? std::string() : name;
}

// Whether a value offers the unrestricted completion mode below it.
bool OffersUnrestricted(const Core::Capability& value)
{
    for (auto mode = value.SubCapabilitiesBegin(); mode != value.SubCapabilitiesEnd(); ++mode) {
        const std::string name = ChoiceNameOf(**mode);
        for (auto it = (*mode)->SubCapabilitiesBegin(); it != (*mode)->SubCapabilitiesEnd(); ++it) {
            if ((*it)->HasAttributeWithValue(name, kUnrestricted))
                return true;
        }
    }
    return false;
}

// Walks two levels, the classes of choices and their values, and takes from each value the
// attribute named by its class. The order is that of the capability, which later becomes the order
// of the choices on the page.
std::vector<std::string> PatternSetOf(Core::Capability& capability)
{
    std::vector<std::string> patterns;
    bool unrestricted = false;
    for (auto parameter = capability.SubCapabilitiesBegin(); parameter != capability.SubCapabilitiesEnd();
         ++parameter) {
        const std::string name = ChoiceNameOf(**parameter);
        for (auto value = (*parameter)->SubCapabilitiesBegin(); value != (*parameter)->SubCapabilitiesEnd(); ++value) {
            for (auto it = (*value)->AttributesBegin(); it != (*value)->AttributesEnd(); ++it) {
                if (it->first == name)
                    patterns.push_back(it->second.ToString());
            }
            unrestricted = unrestricted || OffersUnrestricted(**value);
        }
        // The marker becomes part of the set, so drives with the same patterns but a different
        // completion mode offer end up in different groups.
        if (unrestricted)
            patterns.push_back(kUnrestrictedSanitizeMarker);
    }
    return patterns;
}

// Compares without regard to order: {A, B} matches {B, A}, while {A} and {A, B} differ in size and
// do not match.
bool SamePatterns(const std::vector<std::string>& group, const std::vector<std::string>& drive)
{
    return group.size() == drive.size() && std::all_of(drive.begin(), drive.end(), [&](const std::string& pattern) {
               return std::find(group.begin(), group.end(), pattern) != group.end();
           });
}

// Gives the zero-based position as text. The value has to be in the list already, since a missing
// one would yield the list's size.
std::string PositionText(const std::vector<std::string>& values, const std::string& value)
{
    return std::to_string(std::find(values.begin(), values.end(), value) - values.begin());
}

// The group index in the name keeps the controls of different groups apart on one page, while the
// label is the same for all.
OperationControl CompletionModeControl(std::size_t group, bool unrestricted)
{
    OperationControl control;
    control.SetName(kCompletionMode + std::to_string(group));
    control.SetLabel(kCompletionMode);
    control.PushValue("CONTROL_TYPE", "Radio");
    control.PushValue("DATA_TYPE", "String");
    control.PushValue("CARDINALITY", "Single");
    // The unrestricted choice, when offered, comes before the restricted one. The default
    // therefore has index 1 with both choices and 0 with the restricted one alone, which is why
    // the index is looked up after the choices are added.
    if (unrestricted)
        control.AddOperationAttribute(kUnrestricted);
    control.AddOperationAttribute(kRestricted);
    control.PushValue("DEFAULT_VALUE", kRestricted);
    control.PushValue("DEFAULT_VALUE_INDEX", PositionText(control.Values, kRestricted));
    return control;
}

// Builds everything Perform later needs: the name it recognises, the patterns to choose from, and
// the ids of the drives the choice applies to.
OperationControl PatternControl(const EraseGroup& group, std::size_t index)
{
    OperationControl control;
    control.SetName(kGroupPrefix + std::to_string(index));
    control.SetLabel("STR_SEL_ERASE_TYPE");
    control.PushValue("CONTROL_TYPE", "RadioDevices");
    control.PushValue("DATA_TYPE", "String");
    control.PushValue("CARDINALITY", "Single");
    const bool unrestricted = std::find(group.patterns.begin(), group.patterns.end(), kUnrestrictedSanitizeMarker) !=
                              group.patterns.end();
    for (const std::string& pattern : group.patterns) {
        // The marker describes the drives and is no pattern, so it must not appear as a choice.
        if (pattern == kUnrestrictedSanitizeMarker)
            continue;
        control.AddOperationAttribute(pattern);
        if (IsOneOf(pattern, kSanitizePatterns))
            control.AddValueChildren(pattern, {CompletionModeControl(index, unrestricted)});
        // A group that does not offer this pattern gets no default, so nothing is preselected for
        // it.
        if (pattern == kPreselectedPattern) {
            control.AddValue("DEFAULT_VALUE", pattern);
            control.AddValue("DEFAULT_VALUE_INDEX", PositionText(control.Values, pattern));
        }
    }
    // The ids travel with the control, and Perform reads them back as one bar-separated text.
    for (const std::string& id : group.drives)
        control.AddValue("CONTAINED_DEVICES", id);
    return control;
}

// The submitted completion mode of the group's chosen pattern; empty when
// the pattern has no such choice or none was submitted.
std::string ChosenCompletionMode(const OperationControl& group, const std::string& pattern, const TextPairs& pairs)
{
    for (const OperationControl& child : group.GetChildren(pattern)) {
        // Compares just the prefix, because the control's name ends in the group index. The full
        // name is then matched against the submitted pairs, so one group cannot pick up another
        // group's mode.
        if (child.Name.compare(0, std::char_traits<char>::length(kCompletionMode), kCompletionMode) != 0)
            continue;
        for (const auto& [name, value] : pairs) {
            if (name == child.Name)
                return value;
        }
    }
    return std::string();
}

// The drive's label line (when its summary has one), then the reason.
void AppendDriveFailure(const Core::DevicePtr& drive, const std::string& reason, std::vector<std::string>& lines)
{
    // Level 0 is enough here, as only the label row of its first section is used.
    const VWDOPL_PRIVATE::DetailSections summary = VWDOPL_PRIVATE::BuildPhysicalDriveDetails(drive, 0);
    if (!summary.empty()) {
        for (const auto& [label, value] : summary.front().rows) {
            if (label == "LABEL") {
                lines.push_back(value + ":");
                break;
            }
        }
    }
    lines.push_back(reason);
}

} // namespace

void AddDriveToEraseGroups(EraseGroups& groups, const std::string& id)
{
    const Core::DevicePtr drive = GetOPLState().deviceManager.GetDevice(id);
    if (!drive || !drive->HasOperation(kEraseDrive))
        return;
    // The patterns come from the capability the operation reports for this very drive; without an
    // operation or a capability the drive is left out.
    const Core::DeviceOperationPtr operation = drive->GetOperation(kEraseDrive);
    const Common::shared_ptr<Core::Capability> capability = operation ? operation->GetCapability(drive)
                                                                      : Common::shared_ptr<Core::Capability>();
    if (!capability)
        return;
    const std::vector<std::string> patterns = PatternSetOf(*capability);
    bool added = false;
    for (EraseGroup& group : groups) {
        if (SamePatterns(group.patterns, patterns)) {
            group.drives.push_back(id);
            added = true;
        }
    }
    // A new group takes its pattern order from this drive, and drives that join later do not
    // change it.
    if (!added)
        groups.push_back({patterns, {id}});
}

// An empty status means the base class reported no problem of its own, so only then does a page
// without controls mean that no erasable drive is left. An existing status is passed through
// unchanged.
Common::shared_ptr<OperationDetails> OPLEraseDrivesHandler::GetDetails()
{
    OperationPage page = OPLOperationHandler::GetDetails();
    // Nothing left to erase: every selected device is gone or is no drive.
    if (page && page->Status.empty() && page->Controls.empty())
        return ErrorPage("STR_ERROR_DEVICE_NO_LONGER_VALID", "Dismiss");
    return page;
}

// Ignores the capability it is given, since no single capability covers a mixed selection; the
// controls are built anew from the selected ids.
OperationControls OPLEraseDrivesHandler::BuildControls(CapabilityPtr)
{
    EraseGroups groups;
    for (const std::string& id : GetOPLState().selection)
        AddDriveToEraseGroups(groups, id);
    OperationControls controls;
    for (std::size_t i = 0; i < groups.size(); ++i)
        controls.push_back(PatternControl(groups[i], i));
    return controls;
}

// Runs the erases one after another, collecting failure lines instead of stopping, and settles the
// page's outcome once all groups are done.
Common::shared_ptr<OperationDetails> OPLEraseDrivesHandler::Perform(int phase)
{
    OperationPage page = MakeOperationPage(operationId_);
    page->Phase = phase;
    std::vector<std::string> lines;
    VWDOPL_PRIVATE::_OPLDeviceManager& manager = GetOPLState().deviceManager;
    // The drives come from the page that was submitted, not from the
    // selection, which may have changed since.
    const OperationPage submitted = GetOPLState().currentPage;
    for (const auto& [name, pattern] : arguments_) {
        // The arguments also hold the completion modes, which are skipped here and looked up per
        // group below. Without a submitted page nothing is run.
        if (name.compare(0, std::char_traits<char>::length(kGroupPrefix), kGroupPrefix) != 0 || !submitted)
            continue;
        const OperationControl* group = submitted->FindControl(name, false);
        if (!group)
            continue;
        const std::string completion = ChosenCompletionMode(*group, pattern, arguments_);
        for (const std::string& id : SplitAtBar(group->GetValue("CONTAINED_DEVICES"))) {
            // Looked up again for each id, because the enumeration after an earlier drive's erase
            // may have changed the devices. A drive that is gone gets no label line, as there may
            // be no device to take one from.
            const Core::DevicePtr drive = manager.GetDevice(id);
            if (!drive || !drive->IsPresent()) {
                lines.push_back("STR_ERROR_DEVICE_NO_LONGER_VALID");
                continue;
            }
            // The lists are refreshed before the check, so it reflects the drive's present state
            // and not the one from when the page was built.
            drive->RebuildOperationLists();
            if (!drive->HasOperation(deviceOperationName_)) {
                AppendDriveFailure(drive, VWDOPL_PRIVATE::UnavailableReason(drive, deviceOperationName_), lines);
                continue;
            }
            const Core::DeviceOperationPtr operation = drive->GetOperation(deviceOperationName_);
            operation->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_ERASE_PATTERN",
                                   Core::AttributeValue(pattern));
            // The argument is left out when no mode was chosen, so patterns without a completion
            // mode are sent with the pattern alone. The name carries no group index here.
            if (!completion.empty())
                operation->AddArgument(Core::DeviceOperation::ActionSet, kCompletionMode,
                                       Core::AttributeValue(completion));
            const Core::OperationReturn result = drive->PerformOperation(operation);
            // Runs after a failed erase as well as a successful one, before the result is
            // evaluated.
            manager.ReenumerateAfterOperation(drive, deviceOperationName_);
            std::string reason;
            if (TakeRunResult(result, page, lines, reason))
                AppendDriveFailure(drive, reason, lines);
        }
    }
    // One failed drive is enough for an error outcome, even when others succeeded; the added note
    // says that the remaining drives continue.
    if (!lines.empty()) {
        VWDOPL_PRIVATE::SetErrorOutcome(
            *page, {OperationMessage("ERROR", lines), OperationMessage("NOTE", "STR_ERROR_OTHER_DRIVES_WILL_CONTINUE")},
            "Refresh");
    } else if (page->Status.empty()) {
        // No group named a drive: the page still closes.
        page->Status = "Executed";
        page->Buttons = {OperationButton("STR_DISMISS", 1, "Dismiss")};
        page->InvalidateAllTypes();
    }
    return page;
}

} // namespace VWDOPL
