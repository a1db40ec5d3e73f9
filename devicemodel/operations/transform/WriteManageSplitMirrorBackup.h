#pragma once
// Decides the fate of a split-mirror backup: on the primary array re-mirror
// (each backup volume merged into its primary as its mirror), roll back
// (merged the other way, the backup's data winning) or activate the backup
// (its volumes become ordinary ones); on an orphan backup, activation only.
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kWriteManageSplitMirrorBackup;

class WriteManageSplitMirrorBackup : public Schema::VisitorArray,
                                     public CatalogueOperation<kWriteManageSplitMirrorBackup>,
                                     public Core::CapabilityPublisher {
public:
    // "ATTR_NAME_SPLIT_MIRROR_ACTION" with the actions the array's role
    // allows (none for an array without a backup).
    Common::shared_ptr<Core::Capability> GetCapability(Common::shared_ptr<Core::Device> device) override;

    // An array of neither role gets "ATTR_VALUE_STATUS_FAILURE" and nothing
    // is sent.
    Core::OperationReturn visit(Schema::Array& array) override;

    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

    // The array of the controller whose volumes pair with this array's as
    // its split-mirror backup; empty when there is none.
    Core::DevicePtr FindSplitMirrorBackup(const Core::DevicePtr& array) const;
};

} // namespace Operations
