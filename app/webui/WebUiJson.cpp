#include "app/webui/WebUiJson.h"

#include <string>

namespace VWDOPL {

namespace {

using VWDCOMMON::JSONArray;
using VWDCOMMON::JSONConstant;
using VWDCOMMON::JSONMember;
using VWDCOMMON::JSONObject;

JSONConstant Quoted(const std::string& text)
{
    return JSONConstant(text, true, false);
}

JSONConstant QuotedNumber(int number)
{
    return Quoted(std::to_string(number));
}

JSONArray TextArray(const std::vector<std::string>& texts)
{
    JSONArray array;
    for (const std::string& text : texts)
        array.Add(Quoted(text));
    return array;
}

JSONObject PairsObject(const TextPairs& pairs)
{
    JSONObject object;
    for (const auto& [name, value] : pairs)
        object.Add(JSONMember(name, Quoted(value)));
    return object;
}

JSONArray NotesArray(const OperationMessages& notes)
{
    JSONArray array;
    for (const OperationMessage& note : notes) {
        JSONObject object;
        object.Add(JSONMember("NoteType", Quoted(note.NoteType)));
        object.Add(JSONMember("NoteContent", TextArray(note.NoteContent)));
        array.Add(object);
    }
    return array;
}

JSONObject NamedObject(const std::string& name)
{
    JSONObject object;
    object.Add(JSONMember("NAME", Quoted(name)));
    return object;
}

JSONArray SortListsArray(const std::vector<SortList>& lists)
{
    JSONArray array;
    for (const SortList& list : lists) {
        JSONObject object = NamedObject(list.Name);
        JSONArray values;
        for (std::uint64_t value : list.Values)
            values.Add(JSONConstant(value));
        object.Add(JSONMember("SORTLIST", values));
        array.Add(object);
    }
    return array;
}

JSONArray GroupsArray(const std::vector<Group>& groups)
{
    JSONArray array;
    for (const Group& group : groups) {
        JSONObject object = NamedObject(group.Name);
        JSONArray groupValues;
        for (const auto& [name, lists] : group.GroupValues) {
            JSONObject value = NamedObject(name);
            value.Add(JSONMember("SORT_LISTS", SortListsArray(lists)));
            groupValues.Add(value);
        }
        object.Add(JSONMember("GROUP_VALUES", groupValues));
        array.Add(object);
    }
    return array;
}

JSONObject ButtonObject(const OperationButton& button)
{
    JSONObject object;
    object.Add(JSONMember("Action", Quoted(button.Action)));
    object.Add(JSONMember("Operation", Quoted(button.Operation)));
    object.Add(JSONMember("Label", Quoted(button.Label)));
    object.Add(JSONMember("DefaultButton", Quoted(button.GetDefaultButtonText())));
    if (!button.ButtonNotes.empty())
        object.Add(JSONMember("ButtonNotes", NotesArray(button.ButtonNotes)));
    return object;
}

JSONObject ControlObject(const OperationControl& control, int& counter)
{
    JSONObject object;
    object.Add(JSONMember("Name", Quoted(control.Name)));
    object.Add(JSONMember("Label", Quoted(control.Label)));
    object.Add(JSONMember("ControlID", QuotedNumber(counter++)));
    object.Add(JSONMember("DisplayType", Quoted(control.DisplayType)));
    object.Add(JSONMember("ValueOptional", Quoted(control.ValueOptional ? "TRUE" : "FALSE")));
    object.Add(JSONMember("OperationAttributes", PairsObject(control.OperationAttributes)));
    object.Add(JSONMember("Values", TextArray(control.Values)));
    if (!control.ValuesAndChildren.empty()) {
        JSONObject children;
        for (const auto& [value, controls] : control.ValuesAndChildren)
            children.Add(JSONMember(value, WriteOperationControlsJson(controls, counter)));
        object.Add(JSONMember("ValuesAndChildren", children));
    }
    if (!control.DynamicNotes.empty()) {
        JSONObject notes;
        for (const auto& [value, messages] : control.DynamicNotes)
            notes.Add(JSONMember(value, NotesArray(messages)));
        object.Add(JSONMember("DynamicNotes", notes));
    }
    if (!control.Filter.Name.empty())
        object.Add(JSONMember("Filter", WriteSortListsJson(control.Filter)));
    return object;
}

JSONObject DashboardElementObject(const DashboardElement& element)
{
    JSONObject object;
    object.Add(JSONMember("ElementType", Quoted(element.elementType)));
    object.Add(JSONMember("DisplayType", Quoted(element.displayType)));
    object.Add(JSONMember("ElementAttributes", PairsObject(element.elementAttributes)));
    return object;
}

JSONObject DashboardTable(const DashboardSection& section)
{
    JSONObject object;
    object.Add(JSONMember("SectionName", Quoted(section.SectionName)));
    object.Add(JSONMember("SectionType", Quoted(section.SectionType)));
    object.Add(JSONMember("ColumnCount", QuotedNumber(section.ColumnCount)));
    JSONArray rows;
    for (const DashboardRow& row : section.Rows) {
        JSONArray cells;
        for (const DashboardCell& cell : row.cells) {
            JSONObject cellObject;
            cellObject.Add(JSONMember("CellType", Quoted(cell.cellType)));
            JSONArray elements;
            for (const DashboardElement& element : cell.elements)
                elements.Add(DashboardElementObject(element));
            cellObject.Add(JSONMember("Elements", elements));
            cells.Add(cellObject);
        }
        rows.Add(cells);
    }
    object.Add(JSONMember("Rows", rows));
    return object;
}

} // namespace

JSONObject WriteSortListsJson(const FilterInfo& filter)
{
    JSONObject object = NamedObject(filter.Name);
    JSONArray values;
    for (const auto& [name, groups] : filter.FilterValues) {
        JSONObject value = NamedObject(name);
        value.Add(JSONMember("GROUPS", GroupsArray(groups)));
        values.Add(value);
    }
    object.Add(JSONMember("FILTER_VALUES", values));
    return object;
}

JSONArray WriteOperationGroupsJson(const std::vector<OperationGroup>& groups)
{
    JSONArray array;
    for (const OperationGroup& group : groups) {
        JSONObject object;
        object.Add(JSONMember("GroupName", Quoted(group.GroupName)));
        JSONArray operations;
        for (const Operation& operation : group.OperationList) {
            JSONObject entry;
            entry.Add(JSONMember("Name", Quoted(operation.Name)));
            entry.Add(JSONMember("Label", Quoted(operation.Label)));
            entry.Add(JSONMember("Param", Quoted(operation.Param)));
            entry.Add(JSONMember("Hint", Quoted(operation.Hint)));
            operations.Add(entry);
        }
        object.Add(JSONMember("OperationList", operations));
        array.Add(object);
    }
    return array;
}

JSONObject WriteOperationDetailsJson(const OperationPage& page)
{
    JSONObject object;
    if (!page)
        return object;
    const OperationDetails& details = *page;
    object.Add(JSONMember("DisplayType", Quoted(details.DisplayType)));
    object.Add(JSONMember("Name", Quoted(details.Name)));
    object.Add(JSONMember("Status", Quoted(details.Status)));
    object.Add(JSONMember("Phase", QuotedNumber(details.Phase)));
    object.Add(JSONMember("Notes", NotesArray(details.Notes)));
    object.Add(JSONMember("ValidationNotes", NotesArray(details.ValidationNotes)));
    int counter = 0;
    object.Add(JSONMember("Controls", WriteOperationControlsJson(details.Controls, counter)));
    JSONArray buttons;
    for (const OperationButton& button : details.Buttons)
        buttons.Add(ButtonObject(button));
    object.Add(JSONMember("Buttons", buttons));
    object.Add(JSONMember("ReturnDevice", Quoted(details.ReturnDevice)));
    object.Add(JSONMember("ReturnAttributes", PairsObject(details.ReturnAttributes)));
    object.Add(JSONMember("GUIParams", PairsObject(details.GUIParams)));
    object.Add(JSONMember("InvalidateTypes", TextArray(details.InvalidateTypes)));
    return object;
}

JSONArray WriteOperationControlsJson(const OperationControls& controls, int& counter)
{
    JSONArray array;
    for (const OperationControl& control : controls)
        if (!control.Hidden)
            array.Add(ControlObject(control, counter));
    return array;
}

JSONArray WriteDetailSectionsJson(const DetailSections& sections)
{
    JSONArray array;
    for (const DetailSection& section : sections) {
        JSONObject object;
        object.Add(JSONMember("SectionName", Quoted(section.name)));
        if (section.name == "L0" || section.name == "L1" || section.name == "STATUS") {
            for (const auto& [label, value] : section.rows)
                object.Add(JSONMember(label, Quoted(value)));
        } else {
            JSONArray labels;
            JSONArray values;
            for (const auto& [label, value] : section.rows) {
                labels.Add(Quoted(label));
                values.Add(Quoted(value));
            }
            object.Add(JSONMember("SectionLabels", labels));
            object.Add(JSONMember("SectionValues", values));
        }
        array.Add(object);
    }
    return array;
}

JSONArray WriteActivitiesJson(const ActiveTasks& tasks)
{
    JSONArray array;
    for (const ActiveTask& task : tasks) {
        JSONObject object;
        object.Add(JSONMember("DEVICE_ID", Quoted(task.DeviceId)));
        if (task.HasCompletionPercentage)
            object.Add(JSONMember("COMPLETION_PERCENTAGE", Quoted(task.CompletionPercentage)));
        object.Add(JSONMember("ICON_OVERLAY_ACTIVITY", Quoted(task.GetIconOverlay())));
        array.Add(object);
    }
    return array;
}

JSONObject WriteDashboardJson(const DashboardSections& sections)
{
    JSONArray array;
    for (const DashboardSection& section : sections) {
        if (section.SectionType == "TABLE") {
            array.Add(DashboardTable(section));
        } else if (section.SectionType == "MESSAGE") {
            JSONObject object;
            object.Add(JSONMember("SectionName", Quoted(section.SectionName)));
            object.Add(JSONMember("SectionType", Quoted(section.SectionType)));
            object.Add(JSONMember("Message", Quoted(section.Message)));
            array.Add(object);
        }
    }
    JSONObject object;
    object.Add(JSONMember("Sections", array));
    return object;
}

} // namespace VWDOPL
