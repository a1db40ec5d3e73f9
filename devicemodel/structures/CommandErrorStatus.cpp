/*
 * Turns the status values of a failed command into attribute groups below a parent node.
 * DumpCommandErrorStatus builds the structure node, attaches it to the parent and then fills it
 * through AddErrorGroup, one child for each value.
 */
#include "devicemodel/structures/CommandErrorStatus.h"

#include "devicemodel/structures/ValueText.h"

#include <string>

namespace {

// Callers pass string literals for type and name, since just the pointers go into the entry; the
// value is handed over as a string.
void AddErrorGroup(const Core::SharedAttributeComposite& structure, const char* type, const char* name,
                   const std::string& value)
{
    Core::AttributeMap entry;
    // Type and name are held as char* (not copied texts): readers that compare
    // values expect that held type.
    entry["ATTR_NAME_TYPE"] = const_cast<char*>(type);
    entry["ATTR_NAME_NAME"] = const_cast<char*>(name);
    entry["ATTR_NAME_VALUE"] = value;
    structure->AddChild(Core::SharedAttributeComposite(new Core::AttributeComposite("ATTR_NAME_ERROR", entry)));
}

}  // namespace

void DumpCommandErrorStatus(const CommandErrorStatus& status, const char* structureName,
                            Core::SharedAttributeComposite parent, const char* variation)
{
    if (!parent) {
        return;
    }
    Core::AttributeMap header;
    header["ATTR_NAME_NAME"] = structureName;
    // Without a variation the attribute is left out, so no null pointer is stored.
    if (variation != nullptr) {
        header["ATTR_NAME_VARIATION"] = variation;
    }
    const Core::SharedAttributeComposite structure(new Core::AttributeComposite("ATTR_NAME_STRUCTURE", header));
    // Attached before it is filled, so the early return below still leaves the node in the tree.
    parent->AddChild(structure);

    if (status.lowLevelStatus != 0) {
        // The command never reached the device: its other statuses mean nothing.
        AddErrorGroup(structure, "INT32", "i32LowLevelStatus", FormatInt32Value(status.lowLevelStatus));
        return;
    }
    AddErrorGroup(structure, "WORD", "wCommandStatus", FormatWordValue(status.commandStatus));
    AddErrorGroup(structure, "BYTE", "bScsiStatus", FormatByteValue(status.scsiStatus));
    AddErrorGroup(structure, "BYTE", "bSenseKey", FormatByteValue(status.senseKey));
    AddErrorGroup(structure, "BYTE", "bASC", FormatByteValue(status.asc));
    AddErrorGroup(structure, "BYTE", "bASCQ", FormatByteValue(status.ascq));
}
