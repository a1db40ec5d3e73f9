#pragma once
// The notes of an operation page: what the operation will do, warnings and
// the texts of its confirmation, chosen by the operation id (one row per id
// in the family tables) and refined by the device, the page's controls, the
// capability tree and the selection. Lines are display-string keys,
// optionally followed by "|" and their arguments, inserted as they are.
#include "app/webui/OperationRecords.h"
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/Device.h"

#include <cstddef>
#include <string>
#include <vector>

namespace VWDOPL {

// What one row reads and where it writes.
struct NoteContext {
    const std::string& operationId;
    // The page's device and its parent; either may be empty, and a step
    // that needs an absent one adds nothing.
    Core::DevicePtr device;
    Core::DevicePtr parent;
    OperationPage page;
    Common::shared_ptr<Core::Capability> capability;
    OperationMessages notes;

    void Add(const char* type, std::string line) { notes.emplace_back(type, std::move(line)); }
    void Add(const char* type, std::vector<std::string> lines) { notes.emplace_back(type, std::move(lines)); }
};

struct NoteRow {
    const char* operationId;
    void (*fill)(NoteContext& context);
};

// The rows of the configuration-creation operations.
const NoteRow* CreationNoteRows(std::size_t& count);
// The rows of the drive counts of expanding, shrinking and changing an
// array's data drives.
const NoteRow* DriveCountNoteRows(std::size_t& count);
// The rows of replacements, moves, heals and mirror operations.
const NoteRow* MoveAndMirrorNoteRows(std::size_t& count);
// The rows of controller encryption and the encryption agreement.
const NoteRow* EncryptionNoteRows(std::size_t& count);
// The rows of deletions, erases and controller or device settings.
const NoteRow* DeletionAndSettingsNoteRows(std::size_t& count);

// Whether the agreement was accepted, and, for the controllers of our own
// make, the agreement itself; appended to the list.
void AddEncryptionEULAMessages(OperationMessages& messages);

// The row of the id in any family; null when no family names it.
const NoteRow* FindNoteRow(const std::string& operationId);

// Shared checks of the rows.
// A controller that can reach drives over two paths.
bool IsMultiPathController(const Core::DevicePtr& device);
// A device attribute's text; empty for no device.
std::string AttributeOf(const Core::DevicePtr& device, const char* name);
// The ids the device manager has selected.
const std::vector<std::string>& SelectedIds();
// The first sub-capability of the node; empty for none or no node.
Common::shared_ptr<Core::Capability> FirstSubCapability(const Common::shared_ptr<Core::Capability>& node);

} // namespace VWDOPL
