#pragma once
// The links between devices the tree places apart: an OS disk's storage
// volume with the logical drive, drive or remote volume it is; a remote
// volume with the external controller serving it; a port with its drives.
#include "devicemodel/operations/discovery/CatalogueAssociation.h"

#include <cstdint>
#include <map>
#include <string>

namespace Operations {

extern const AssociationRow kAssociationPortDevice;
extern const AssociationRow kAssociationRemoteVolumeExternalController;
extern const AssociationRow kAssociationStorageVolumeDevice;

using AssociationPredicate = Core::DeviceAssociationOperation::AssociationPredicate;

// The volume is the candidate logical drive or remote volume (same unique
// identifier), or the drive (same model and serial number after trimming
// the drive's, else the drive's WWID equal to the identifier).
class StorageVolumeLogicalDrivePredicate : public AssociationPredicate {
public:
    StorageVolumeLogicalDrivePredicate() : AssociationPredicate("ASSOCIATION_STORAGE_VOLUME_DEVICE", kLinkBothWays) {}
    bool test(Core::DevicePtr volume, Core::DevicePtr candidate) override;
};

// The remote volume and the external controller have the same box index.
class RemoteVolumeExternalControllerPredicate : public AssociationPredicate {
public:
    RemoteVolumeExternalControllerPredicate()
        : AssociationPredicate("ASSOCIATION_REMOTE_VOLUME_EXTERNAL_CONTROLLER", kLinkBothWays)
    {}
    bool test(Core::DevicePtr volume, Core::DevicePtr controller) override;
};

// A drive is on a port when the drive's port text is the port's name; on a
// mixed-mode controller, a physical drive instead when the controller
// reports the port's connection number among the drive's connectors.
class PortDevicePredicate : public AssociationPredicate {
public:
    explicit PortDevicePredicate(Core::DevicePtr controller);
    bool test(Core::DevicePtr port, Core::DevicePtr drive) override;

private:
    // The drive's four connection numbers; false when they could not be read.
    bool ReadConnectors(const Core::Device& drive, std::uint32_t& connectors);

    Core::DevicePtr controller_;
    bool mixedMode_;
    // Answers per drive number, asked once per visit.
    std::map<std::uint16_t, std::pair<bool, std::uint32_t>> connectors_;
};

class AssociationStorageVolumeDevice : public CatalogueAssociation<kAssociationStorageVolumeDevice> {
public:
    Core::OperationReturn visit(Core::Device& volume) override;
};

class AssociationRemoteVolumeExternalController
    : public CatalogueAssociation<kAssociationRemoteVolumeExternalController> {
public:
    Core::OperationReturn visit(Core::Device& volume) override;
};

class AssociationPortDevice : public CatalogueAssociation<kAssociationPortDevice> {
public:
    Core::OperationReturn visit(Core::Device& port) override;
};

} // namespace Operations
