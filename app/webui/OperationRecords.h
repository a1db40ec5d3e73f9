#pragma once
// The records of an operation page and of operation lists, as the handlers
// fill them and the JSON answers write them: a page holds controls, buttons
// and notes; a control holds named attributes, offered values and, per
// choice, the child controls shown under it. The editing operations search
// control lists in list order and, below a control, its children lists in
// pair order; every comparison is exact.
#include "app/webui/SortRecords.h"
#include "common/SharedPtr.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace VWDOPL {

using TextPairs = std::vector<std::pair<std::string, std::string>>;
// Submitted values may be passwords or keys: zeroes every value's room and
// empties the list.
void WipeTextPairs(TextPairs& pairs);

struct OperationMessage {
    OperationMessage() = default;
    OperationMessage(std::string type, std::string line);
    OperationMessage(std::string type, std::vector<std::string> lines);

    std::string NoteType;
    std::vector<std::string> NoteContent;
};
using OperationMessages = std::vector<OperationMessage>;

struct OperationButton {
    // isDefault: the button is the default exactly when it is 1.
    OperationButton(std::string label, std::uint8_t isDefault, std::string action, std::string operation = {});

    // "YES" or "NO".
    std::string GetDefaultButtonText() const;

    std::string Action;
    std::string Operation;
    std::string Label;
    std::uint8_t DefaultButton = 0;
    OperationMessages ButtonNotes;
};

struct OperationControl;
using OperationControls = std::vector<OperationControl>;

struct OperationControl {
    void SetName(std::string name) { Name = std::move(name); }
    void SetLabel(std::string label) { Label = std::move(label); }
    void SetHidden(bool hidden) { Hidden = hidden; }
    void SetDisplayType(std::string type) { DisplayType = std::move(type); }
    bool HasValuesAndChildren() const { return !ValuesAndChildren.empty(); }

    // Appends the pair even when the key is there already.
    void PushValue(std::string key, std::string value) { OperationAttributes.emplace_back(std::move(key), std::move(value)); }
    // The first attribute of that key gets "|" and the value appended; a new
    // key is appended as a pair.
    void AddValue(const std::string& key, std::string value);
    // The first attribute of that key; nothing when the key is absent.
    void SetValue(const std::string& key, const std::string& value);
    // Empty when the key is absent.
    std::string GetValue(const std::string& key) const;
    std::string GetDefaultValue() const { return GetValue("DEFAULT_VALUE"); }
    std::string GetCurrentValue() const { return GetValue("CURRENT_VALUE"); }
    // Sets the first "CONTROL_TYPE" attribute, else appends one.
    void SetControlType(const std::string& type);
    // The offered values (the page's "Values"; the attribute pairs are its
    // "OperationAttributes").
    void AddOperationAttribute(std::string value) { Values.push_back(std::move(value)); }
    void ClearOperationAttributes() { Values.clear(); }
    // Removes the first offered value equal to the text.
    void RemoveOfferedValue(const std::string& value);
    // The controls shown under one offered value; a copy of the list.
    void AddValueChildren(std::string value, const OperationControls& children)
    {
        ValuesAndChildren.emplace_back(std::move(value), children);
    }
    // A copy of the children of the first pair of that choice; none when absent.
    OperationControls GetChildren(const std::string& choice) const;
    void Assign(const OperationControl& other) { *this = other; }

    std::string Name;
    std::string Label;
    bool ValueOptional = false;
    // A hidden control stays in the page but is not written to the browser.
    bool Hidden = false;
    std::string DisplayType = "NORMAL";
    TextPairs OperationAttributes;
    std::vector<std::string> Values;
    std::vector<std::pair<std::string, OperationMessages>> DynamicNotes;
    std::vector<std::pair<std::string, OperationControls>> ValuesAndChildren;
    FilterInfo Filter;
};

// Whether a control of that name is in the list, or, when recursive, below
// any of its controls.
bool ContainsControl(const std::string& name, const OperationControls& controls, bool recursive);
// The first control of that name in the list; when none and recursive, the
// first found in the children lists of the list's controls in order, each
// searched by the same rule. Null when there is none.
OperationControl* FindControl(const std::string& name, OperationControls& controls, bool recursive);
// Every control of that name in the list and below it, at every depth.
void SetControlHidden(const std::string& name, bool hidden, OperationControls& controls);
// Every control of that name in the list and below it, at every depth, in
// list order.
std::vector<OperationControl*> ControlsNamed(const std::string& name, OperationControls& controls);
// In the list and in every children list below it, a control named as an
// earlier one of the same list is removed: a page would send both values
// under the one name, and only the first is read.
void DropRepeatedControls(OperationControls& controls);
void SetControlLabel(const std::string& name, const std::string& label, OperationControls& controls);
// In every list visited only the first control of that name changes; the
// controls before it are descended into, its own children and the controls
// after it are not visited.
void SetControlType(const std::string& name, const std::string& type, OperationControls& controls);

class OperationDetails {
public:
    explicit OperationDetails(std::string name, std::int32_t phase = 0);

    const std::string& GetName() const { return Name; }
    std::string GetPageName() const { return PageName; }
    void SetButtons(std::vector<OperationButton> buttons) { Buttons = std::move(buttons); }
    void SetNotes(OperationMessages notes) { Notes = std::move(notes); }
    void SetReturnDevice(std::string id) { ReturnDevice = std::move(id); }
    void SetDisplayType(std::string type) { DisplayType = std::move(type); }
    void SetStatus(std::string status) { Status = std::move(status); }
    void SetReturnOperation(std::string name) { PageName = std::move(name); }
    void SetValidationNotes(const OperationMessages& notes) { ValidationNotes = notes; }
    void SetReturnAttributes(const TextPairs& pairs) { ReturnAttributes = pairs; }

    bool HasControl(const std::string& name, bool recursive) const;
    OperationControl* FindControl(const std::string& name, bool recursive);
    // Top-level controls only; true when there was at least one.
    bool HideControl(const std::string& name);
    void SetControlLabel(const std::string& name, const std::string& label);
    void SetControlType(const std::string& name, const std::string& type);
    // Top-level controls only.
    void SetControlDisplayType(const std::string& name, const std::string& type);
    // Names every device type the browser lists, so that it reads all its
    // device views again; replaces what was there.
    void InvalidateAllTypes();
    // Every member of the source page; a null source changes nothing.
    void CopyFrom(Common::shared_ptr<OperationDetails> source);

    std::string DisplayType = "NORMAL";
    std::string Name;
    // The handler's outcome word ("Executed", "ExecutedWithNewPage" …).
    std::string Status;
    std::int32_t Phase = 0;
    OperationMessages Notes;
    OperationControls Controls;
    std::vector<OperationButton> Buttons;
    std::string ReturnDevice;
    OperationMessages ValidationNotes;
    std::vector<std::string> InvalidateTypes;
    TextPairs GUIParams;
    TextPairs ReturnAttributes;
    // The page a following execution returns to; never sent to the browser.
    std::string PageName;
};
using OperationPage = Common::shared_ptr<OperationDetails>;

OperationPage MakeOperationPage(const std::string& name);

// One entry of an operation list.
struct Operation {
    std::string Name;
    std::string Label;
    std::string Hint;
    std::string Param;
};
using Operations = std::vector<Operation>;

struct OperationGroup {
    std::string GroupName;
    Operations OperationList;
};

} // namespace VWDOPL
