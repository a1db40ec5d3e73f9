#include "devicemodel/operations/maintenance/UndoRedoOperations.h"

#include "devicemodel/core/Capability.h"
#include "devicemodel/core/UndoRedoHistory.h"
#include "devicemodel/operations/LogicalDriveRecord.h"
#include "devicemodel/operations/settings/SettingCapability.h"
#include "devicemodel/schema/ArrayController.h"

#include <string>

namespace Operations {

namespace {

std::string HistoryKey(const Core::Device& controller)
{
    return controller.GetValueFor("ATTR_NAME_UNIQUE_ID");
}

// The step changed volumes, and with them arrays and the drives' roles,
// behind the tree's back: the controller is read again whole (a pass over
// the logical side alone would keep an array that left with its last
// volume), so that the running program shows what a new process would.
Core::OperationReturn Outcome(bool succeeded, Schema::ArrayController& controller)
{
    Core::Device::ReenumeratePredicate everything;
    controller.GetSharedThis()->Reenumerate(everything);
    // The history's own word for a change that did not happen, not FAILURE.
    return Core::OperationReturn(succeeded ? "ATTR_VALUE_STATUS_SUCCESS" : "ATTR_VALUE_STATUS_FAILED");
}

} // namespace

Core::OperationReturn WriteUndo::visit(Schema::ArrayController& controller)
{
    const ScopedUndoTree tree(controller.GetSharedThis());
    return Outcome(UndoRedoHistory::Undo(HistoryKey(controller)), controller);
}

Common::shared_ptr<Core::Capability> WriteUndo::GetCapability(Core::DevicePtr device)
{
    const std::string description = device ? UndoRedoHistory::UndoDescription(HistoryKey(*device)) : std::string();
    Common::shared_ptr<Core::Capability> root(new Core::Capability);
    root->AddSubCapability(SettingChoices("ATTR_NAME_UNDO_COMMAND", {{description, false, false}}));
    return root;
}

Common::shared_ptr<Core::Filter> WriteUndo::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteUndoFilter);
}

Core::OperationReturn WriteRedo::visit(Schema::ArrayController& controller)
{
    const ScopedUndoTree tree(controller.GetSharedThis());
    return Outcome(UndoRedoHistory::Redo(HistoryKey(controller)), controller);
}

Common::shared_ptr<Core::Filter> WriteRedo::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteRedoFilter);
}

Core::FilterReturn WriteUndoFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    if (!device || UndoRedoHistory::UndoCount(HistoryKey(*device)) == 0)
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_NO_UNDOS");
    return Core::FilterReturn();
}

Core::FilterReturn WriteRedoFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    if (!device || UndoRedoHistory::RedoCount(HistoryKey(*device)) == 0)
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_NO_REDOS");
    return Core::FilterReturn();
}

} // namespace Operations
