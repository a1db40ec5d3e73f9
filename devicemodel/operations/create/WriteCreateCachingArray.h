#pragma once
// Creates the controller's cache array from unassigned SAS or SATA SSDs:
// the array creation's visit with its caching flag set, so the array lives
// in the tree only until its first cache volume is written. This class adds
// the drive choice and the availability test.
#include "devicemodel/operations/create/ConfigurationFilters.h"
#include "devicemodel/operations/create/WriteCreateArray.h"

#include <string>

namespace Operations {

extern const OperationRow kWriteCreateCachingArray;

class WriteCreateCachingArray : public WriteCreateArray {
public:
    static constexpr const OperationRow& kRow = kWriteCreateCachingArray;

    WriteCreateCachingArray() { caching_ = true; }

    std::string GetOperationName() const override { return kRow.name; }
    int GetOperationKind() const override { return kRow.kind; }
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
    // "ATTR_NAME_INTERFACE": SAS SSD (the default) then SATA SSD, each only
    // with usable drives, holding the choice of those drives; empty when
    // there is none.
    Common::shared_ptr<Core::Capability> GetCapability(Common::shared_ptr<Core::Device> device) override;
};

// On the controller: SSD caching supported, the array creation's own test, a
// working controller cache with batteries, no cache array yet, a data volume
// of cacheable size, and an unassigned SSD to build the cache array from.
class WriteCreateCachingArrayFilter : public FilterCreateArray {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

} // namespace Operations
