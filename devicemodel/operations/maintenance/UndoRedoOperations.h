#pragma once
// Takes back the newest configuration change of a controller, and applies
// the change taken back last again, from the process-wide history
// (UndoRedoHistory), keyed by the controller's unique id.
#include "devicemodel/core/Device.h"
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kWriteUndo;
extern const OperationRow kWriteRedo;

// "ATTR_VALUE_STATUS_FAILED" when there is nothing to undo or the change's
// own undo failed (it moves to the redo stack all the same).
class WriteUndo : public Schema::VisitorArrayController,
                  public CatalogueOperation<kWriteUndo>,
                  public Core::CapabilityPublisher {
public:
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    using CatalogueOperation<kWriteUndo>::visit;
    // One parameter, "ATTR_NAME_UNDO_COMMAND", whose only value describes
    // the change an undo would take back (empty when there is none).
    Common::shared_ptr<Core::Capability> GetCapability(Core::DevicePtr device) override;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

class WriteRedo : public Schema::VisitorArrayController,
                  public CatalogueOperation<kWriteRedo>,
                  public Core::CapabilityPublisher {
public:
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    using CatalogueOperation<kWriteRedo>::visit;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

class WriteUndoFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

class WriteRedoFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

} // namespace Operations
