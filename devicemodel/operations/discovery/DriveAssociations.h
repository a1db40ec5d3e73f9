#pragma once
// The associations of physical drives: a controller's unassigned drives, an
// array's data, spare and transient data drives, the drives of mirror and
// parity groups, and the data drives an active spare has taken over.
#include "devicemodel/core/Filter.h"
#include "devicemodel/operations/discovery/CatalogueAssociation.h"

namespace Operations {

extern const AssociationRow kAssociationArrayControllerPhysicalDrive;
extern const AssociationRow kAssociationArrayPhysicalDrive;
extern const AssociationRow kAssociationMirrorGroupPhysicalDrive;
extern const AssociationRow kAssociationParityGroupPhysicalDrive;
extern const AssociationRow kAssociationPhysicalDrivePhysicalDrive;

class AssociationArrayControllerPhysicalDrive
    : public CatalogueAssociation<kAssociationArrayControllerPhysicalDrive> {
public:
    Core::OperationReturn visit(Core::Device& controller) override;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

class AssociationArrayPhysicalDrive : public CatalogueAssociation<kAssociationArrayPhysicalDrive> {
public:
    Core::OperationReturn visit(Core::Device& array) override;
};

class AssociationMirrorGroupPhysicalDrive : public CatalogueAssociation<kAssociationMirrorGroupPhysicalDrive> {
public:
    Core::OperationReturn visit(Core::Device& group) override;
};

class AssociationParityGroupPhysicalDrive : public CatalogueAssociation<kAssociationParityGroupPhysicalDrive> {
public:
    Core::OperationReturn visit(Core::Device& group) override;
};

class AssociationPhysicalDrivePhysicalDrive : public CatalogueAssociation<kAssociationPhysicalDrivePhysicalDrive> {
public:
    Core::OperationReturn visit(Core::Device& spare) override;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

// Offers the active-spare association only on spare drives of a controller
// that has logical drives.
class ActiveSpareAssociationFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

} // namespace Operations
