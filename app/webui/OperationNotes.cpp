/*
 * Looks up the operation's id in the family tables and lets the matching row fill in the page's
 * notes. FillDetails gathers the page, its device, the device's parent and the capability into one
 * context, the row's function adds lines to it, and the collected notes then replace those on the
 * page. The other functions are small checks that the rows share.
 */
#include "app/webui/OperationNotes.h"

#include "app/webui/OPLState.h"
#include "app/webui/OperationHandler.h"

#include <iterator>

namespace VWDOPL {

namespace {

using RowTable = const NoteRow* (*)(std::size_t&);

// The families, searched in this order; ids are distinct across them.
constexpr RowTable kNoteFamilies[] = {
    CreationNoteRows,
    DriveCountNoteRows,
    MoveAndMirrorNoteRows,
    DeletionAndSettingsNoteRows,
    EncryptionNoteRows,
};

} // namespace

const NoteRow* FindNoteRow(const std::string& operationId)
{
    // The first match ends the search, so an id repeated in a later family would never be reached.
    for (RowTable family : kNoteFamilies) {
        std::size_t count = 0;
        const NoteRow* rows = family(count);
        for (std::size_t i = 0; i < count; ++i) {
            if (operationId == rows[i].operationId)
                return &rows[i];
        }
    }
    return nullptr;
}

bool IsMultiPathController(const Core::DevicePtr& device)
{
    return device && device->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER") &&
           device->HasAttribute("ATTR_NAME_MULTI_PATH_SUPPORTED");
}

std::string AttributeOf(const Core::DevicePtr& device, const char* name)
{
    return device ? device->GetValueFor(name) : std::string();
}

const std::vector<std::string>& SelectedIds()
{
    return VWDOPL_PRIVATE::GetOPLState().selection;
}

Common::shared_ptr<Core::Capability> FirstSubCapability(const Common::shared_ptr<Core::Capability>& node)
{
    // An empty range is caught here because its begin iterator must not be dereferenced.
    if (!node || node->SubCapabilitiesBegin() == node->SubCapabilitiesEnd())
        return Common::shared_ptr<Core::Capability>();
    return *node->SubCapabilitiesBegin();
}

// Notes from an earlier build of the page are dropped, also when no row
// names the operation.
void OPLOperationHandler::FillDetails(Common::shared_ptr<OperationDetails> page, CapabilityPtr capability)
{
    // The parent is asked for only when there is a device, so a page without one gets two empty
    // pointers.
    NoteContext context{operationId_, device_, device_ ? device_->GetParent() : Core::DevicePtr(), page, capability, {}};
    if (const NoteRow* row = FindNoteRow(operationId_))
        row->fill(context);
    page->Notes = context.notes;
}

} // namespace VWDOPL
