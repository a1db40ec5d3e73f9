#pragma once
// Creates a cache volume on the controller's cache array and binds it to a
// data volume (the primary volume) it is to cache: on the cache array the
// primary is named by "ATTR_NAME_PRIMARY_LUN_TO_CACHE"; on a data volume
// that volume is the primary and the cache array is found below its
// controller. Creation, binding, withdrawal of an unbound volume and the undo
// entry are those of WriteCreateLogicalDrive with its caching flag set.
#include "devicemodel/operations/create/ConfigurationFilters.h"
#include "devicemodel/operations/create/WriteCreateLogicalDrive.h"

#include <string>
#include <utility>
#include <vector>

namespace Operations {

extern const OperationRow kWriteCreateCachingLogicalDrive;

class WriteCreateCachingLogicalDrive : public WriteCreateLogicalDrive, public Schema::VisitorLogicalDrive {
public:
    static constexpr const OperationRow& kRow = kWriteCreateCachingLogicalDrive;

    WriteCreateCachingLogicalDrive();

    std::string GetOperationName() const override { return kRow.name; }
    int GetOperationKind() const override { return kRow.kind; }
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
    // CachingVolumeCapability.h.
    Common::shared_ptr<Core::Capability> GetCapability(Common::shared_ptr<Core::Device> device) override;

    using WriteCreateLogicalDrive::visit;
    // On the cache array, for the volume the argument names.
    Core::OperationReturn visit(Schema::Array& array) override;
    // For this data volume, on the controller's cache array; without one a
    // failure and nothing sent.
    Core::OperationReturn visit(Schema::LogicalDrive& drive) override;

    // Caches the recorded primary volume again with the recorded arguments,
    // without a new undo entry; false when that volume is gone or can no
    // longer be cached.
    bool Redo() override;

protected:
    std::unique_ptr<WriteCreateLogicalDrive> NewUndoRecord() const override;

private:
    // "ATTR_NAME_UNIQUE_ID" of the primary volume of the current run.
    std::string primaryId_;
    // The undo record's: the run's arguments, without the primary's name.
    std::vector<std::pair<std::string, std::string>> redoArguments_;
};

// On the cache array or a data volume: SSD caching supported, a working
// controller cache with batteries, at most one cache array, cache memory for
// the smallest cache volume, and a data volume of cacheable size that is not
// cached yet; then the logical-drive creation's own test on the cache array.
class WriteCreateCachingLogicalDriveFilter : public FilterCreateLogicalDrive {
public:
    WriteCreateCachingLogicalDriveFilter() : FilterCreateLogicalDrive(false, true) {}
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

} // namespace Operations
