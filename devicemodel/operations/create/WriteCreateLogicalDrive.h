#pragma once
// Creates one or more logical drives (volumes) on an array: each volume's
// configuration is written to the controller, then labelled and given its
// controller-cache setting; a caching volume is also bound to the volume it
// caches. The first volume written names the array's drives, which is how
// the controller learns of a new array.
//
// An object of this class also serves as the undo record of a creation:
// undo deletes the volumes again, redo creates as many of the same size
// with the settings written the first time.
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/operations/LogicalDriveRecord.h"
#include "devicemodel/schema/Visitors.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Operations {

extern const OperationRow kWriteCreateLogicalDrive;

class WriteCreateLogicalDrive : public Schema::VisitorArray,
                                public CatalogueOperation<kWriteCreateLogicalDrive>,
                                public Core::CapabilityPublisher,
                                public LogicalDriveUndoCommand {
public:
    WriteCreateLogicalDrive();

    // The parameters of a new volume on the array (VolumeCreationCapability.h);
    // empty for another device or an array outside an array controller.
    Common::shared_ptr<Core::Capability> GetCapability(Common::shared_ptr<Core::Device> device) override;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

    // Refuses, before anything is written, arguments the parameter tree does
    // not offer (level, stripe), sizes and counts that do not fit, and a
    // plaintext volume without a login allowed to make one. On success the
    // result holds "ATTR_NAME_DRIVE_NUMBER" of the last volume; a failure
    // after some volumes were written names the last of them there too.
    Core::OperationReturn visit(Schema::Array& array) override;

    // Deletes every volume of the run, the last first, from the controller
    // and the tree.
    bool Undo() override;
    // Creates the run's count of volumes of its size again on the same
    // array, in the tree too, without a new undo entry.
    bool Redo() override;
    // "Create Logical Drive " and the recorded drive number.
    std::string GetDescription() override;
    // The run's volume count and size modifier.
    void AddCreationArguments(Core::DeviceOperation& creation) const override;

    // A caching logical drive for another drive.
    bool IsCaching() const { return caching_; }
    // The drive to be cached is named by "ATTR_NAME_PRIMARY_LUN_TO_CACHE".
    bool IsCachedDriveNamedByArgument() const { return cachedDriveNamedByArgument_; }
    std::uint16_t GetCachedDriveNumber() const { return cachedDriveNumber_; }

    // The numbers of the volumes the last run of this object wrote, in order,
    // and the signature each was given.
    const std::vector<std::uint16_t>& GetCreatedVolumes() const { return createdVolumes_; }
    const std::vector<std::uint32_t>& GetCreatedSignatures() const { return createdSignatures_; }

    // A volume brought back by an undo keeps its size to the block; an
    // ordinary creation rounds it down to whole cylinders.
    void KeepExactSize(bool exact) { exactSize_ = exact; }

protected:
    // The undo record a run fills and pushes; a caching creation records
    // one of its own kind, whose redo caches the same volume again.
    virtual std::unique_ptr<WriteCreateLogicalDrive> NewUndoRecord() const;
    // The volumes a redo made become the record's.
    void AdoptCreatedVolumes(const std::vector<std::uint16_t>& volumes, const std::vector<std::uint32_t>& signatures);

    bool caching_ = false;
    bool cachedDriveNamedByArgument_ = false;
    std::uint16_t cachedDriveNumber_ = 0;

private:
    friend class LogicalDriveCreationRun;

    std::vector<std::uint16_t> createdVolumes_;
    std::vector<std::uint32_t> createdSignatures_; // beside createdVolumes_
    bool exactSize_ = false;
    // Redo's arguments beyond the record's: the count and size mode.
    std::string redoVolumeCount_;
    std::string redoSizeModifier_;
};

} // namespace Operations
