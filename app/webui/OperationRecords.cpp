/*
 * Edits the control tree of an operation page in place: a control holds a list of child controls
 * for each of its choices, and the searches and edits recurse through those lists. The free
 * functions work on any list, and the page's methods either pass them its top-level list or loop
 * over that list themselves without descending. Attributes are ordered pairs in which a key may
 * repeat, and lookups settle on the first match. A pointer returned by a search reaches into these
 * vectors, so it holds only until a list on its path is resized or replaced.
 */
#include "app/webui/OperationRecords.h"

#include "common/SecureZero.h"

#include <algorithm>

namespace VWDOPL {

namespace {

// The device types whose lists the browser reads again after a page asks for
// it; the physical-devices view follows its drives and is not among them.
constexpr const char* kInvalidatedTypes[] = {
    "TypeOrrinArrayController",
    "TypeHostBusAdapter",
    "TypeStorageEnclosure",
    "TypeTapeDrive",
    "TypeLogicalArray",
    "TypeLogicalDrive",
    "TypeSolidStateDevice",
    "TypeConfiguredDrive",
    "TypeUnassignedDrive",
    "TypeAssignedDrive",
    "TypePhysicalDrive",
    "TypeLogicalDrivePartition",
    "TypeCacheManager",
    "TypeControllerCache",
    "TypeCache",
    "TypeOrrinCache",
    "TypeOrrinCacheArray",
    "TypeEncryptionManager",
    "TypePort",
};

// Later pairs of the same key, which PushValue can create, are never reached by the setters built
// on this. The iterator is lost once a pair is appended.
TextPairs::iterator FindKey(TextPairs& pairs, const std::string& key)
{
    return std::find_if(pairs.begin(), pairs.end(), [&](const auto& pair) { return pair.first == key; });
}

// Every control of that name in the list and below it, at every depth.
template <class Edit>
void EditEveryControlNamed(const std::string& name, OperationControls& controls, const Edit& edit)
{
    for (OperationControl& control : controls) {
        if (control.Name == name)
            edit(control);
        // The control is edited before its children are walked, so an edit may change the
        // control's own fields but must not add or remove controls in the lists being walked.
        for (auto& [value, children] : control.ValuesAndChildren)
            EditEveryControlNamed(name, children, edit);
    }
}

} // namespace

void WipeTextPairs(TextPairs& pairs)
{
    // Overwriting has to come before clear(), which only releases the strings and would leave
    // their bytes in memory. The keys are not overwritten.
    for (auto& pair : pairs)
        Common::SecureClear(pair.second);
    pairs.clear();
}

OperationMessage::OperationMessage(std::string type, std::string line) : NoteType(std::move(type))
{
    NoteContent.push_back(std::move(line));
}

OperationMessage::OperationMessage(std::string type, std::vector<std::string> lines)
    : NoteType(std::move(type)), NoteContent(std::move(lines))
{}

OperationButton::OperationButton(std::string label, std::uint8_t isDefault, std::string action, std::string operation)
    : Action(std::move(action)), Operation(std::move(operation)), Label(std::move(label)), DefaultButton(isDefault)
{}

std::string OperationButton::GetDefaultButtonText() const
{
    return DefaultButton == 1 ? "YES" : "NO";
}

// With "a" stored under the key, adding "b" leaves "a|b"; adding "b" to a stored empty value
// leaves "|b".
void OperationControl::AddValue(const std::string& key, std::string value)
{
    const auto pair = FindKey(OperationAttributes, key);
    if (pair == OperationAttributes.end())
        OperationAttributes.emplace_back(key, std::move(value));
    else
        pair->second += "|" + value;
}

void OperationControl::SetValue(const std::string& key, const std::string& value)
{
    const auto pair = FindKey(OperationAttributes, key);
    if (pair != OperationAttributes.end())
        pair->second = value;
}

// An absent key and a key with an empty value give the same answer, so a caller that must tell
// them apart has to look at the pairs.
std::string OperationControl::GetValue(const std::string& key) const
{
    for (const auto& [name, value] : OperationAttributes) {
        if (name == key)
            return value;
    }
    return std::string();
}

void OperationControl::SetControlType(const std::string& type)
{
    const auto pair = FindKey(OperationAttributes, "CONTROL_TYPE");
    if (pair == OperationAttributes.end())
        OperationAttributes.emplace_back("CONTROL_TYPE", type);
    else
        pair->second = type;
}

// Only the offered value goes: its children entry and the current and default attributes stay, so
// a caller that removes the preset value has to set another.
void OperationControl::RemoveOfferedValue(const std::string& value)
{
    const auto found = std::find(Values.begin(), Values.end(), value);
    if (found != Values.end())
        Values.erase(found);
}

OperationControls OperationControl::GetChildren(const std::string& choice) const
{
    for (const auto& [value, children] : ValuesAndChildren) {
        if (value == choice)
            return children;
    }
    return OperationControls();
}

bool ContainsControl(const std::string& name, const OperationControls& controls, bool recursive)
{
    for (const OperationControl& control : controls) {
        if (control.Name == name)
            return true;
    }
    if (!recursive)
        return false;
    for (const OperationControl& control : controls) {
        for (const auto& [value, children] : control.ValuesAndChildren) {
            if (ContainsControl(name, children, true))
                return true;
        }
    }
    return false;
}

// The list is checked to its end before any children are, so a control on this level wins over one
// nested under an earlier neighbour. With A holding a child X, followed by a top-level X, the
// top-level X is returned.
OperationControl* FindControl(const std::string& name, OperationControls& controls, bool recursive)
{
    for (OperationControl& control : controls) {
        if (control.Name == name)
            return &control;
    }
    if (!recursive)
        return nullptr;
    for (OperationControl& control : controls) {
        for (auto& [value, children] : control.ValuesAndChildren) {
            if (OperationControl* found = FindControl(name, children, true))
                return found;
        }
    }
    return nullptr;
}

void SetControlHidden(const std::string& name, bool hidden, OperationControls& controls)
{
    EditEveryControlNamed(name, controls, [hidden](OperationControl& control) { control.Hidden = hidden; });
}

// The pointers reach into nested vectors: a caller may change the controls through them, but
// adding or removing controls while holding them leaves them dangling.
std::vector<OperationControl*> ControlsNamed(const std::string& name, OperationControls& controls)
{
    std::vector<OperationControl*> found;
    EditEveryControlNamed(name, controls, [&found](OperationControl& control) { found.push_back(&control); });
    return found;
}

void DropRepeatedControls(OperationControls& controls)
{
    OperationControls kept;
    for (OperationControl& control : controls) {
        // Compared with the controls already kept, not with the list being emptied, whose earlier
        // entries have been moved from. The names A, B, A leave A, B with the first A's children.
        const auto named = [&control](const OperationControl& earlier) { return earlier.Name == control.Name; };
        if (std::none_of(kept.begin(), kept.end(), named))
            kept.push_back(std::move(control));
    }
    controls = std::move(kept);
    // Descends only after the kept controls are back in place, so children of the dropped ones
    // cost no work.
    for (OperationControl& control : controls) {
        for (auto& [value, children] : control.ValuesAndChildren)
            DropRepeatedControls(children);
    }
}

void SetControlLabel(const std::string& name, const std::string& label, OperationControls& controls)
{
    EditEveryControlNamed(name, controls, [&label](OperationControl& control) { control.Label = label; });
}

void SetControlType(const std::string& name, const std::string& type, OperationControls& controls)
{
    for (OperationControl& control : controls) {
        if (control.Name == name) {
            control.SetControlType(type);
            // Ends the scan of this list only; the caller's loop goes on with its next children
            // list. In the list A (child X), X, B (child X), the X under A and the top-level X
            // change, and the one under B does not.
            return;
        }
        for (auto& [value, children] : control.ValuesAndChildren)
            SetControlType(name, type, children);
    }
}

OperationDetails::OperationDetails(std::string name, std::int32_t phase) : Name(std::move(name)), Phase(phase) {}

bool OperationDetails::HasControl(const std::string& name, bool recursive) const
{
    return ContainsControl(name, Controls, recursive);
}

OperationControl* OperationDetails::FindControl(const std::string& name, bool recursive)
{
    return VWDOPL::FindControl(name, Controls, recursive);
}

// Goes on after a match, so neighbours that share the name are hidden together.
bool OperationDetails::HideControl(const std::string& name)
{
    bool found = false;
    for (OperationControl& control : Controls) {
        if (control.Name == name) {
            control.Hidden = true;
            found = true;
        }
    }
    return found;
}

void OperationDetails::SetControlLabel(const std::string& name, const std::string& label)
{
    VWDOPL::SetControlLabel(name, label, Controls);
}

void OperationDetails::SetControlType(const std::string& name, const std::string& type)
{
    VWDOPL::SetControlType(name, type, Controls);
}

void OperationDetails::SetControlDisplayType(const std::string& name, const std::string& type)
{
    for (OperationControl& control : Controls) {
        if (control.Name == name)
            control.DisplayType = type;
    }
}

void OperationDetails::InvalidateAllTypes()
{
    InvalidateTypes.assign(std::begin(kInvalidatedTypes), std::end(kInvalidatedTypes));
}

// A page given itself is left alone; otherwise the name and phase are replaced along with the
// rest.
void OperationDetails::CopyFrom(Common::shared_ptr<OperationDetails> source)
{
    if (source && source.get() != this)
        *this = *source;
}

OperationPage MakeOperationPage(const std::string& name)
{
    return OperationPage(new OperationDetails(name));
}

} // namespace VWDOPL
