#pragma once
// Rebuilds the arrays of an array controller. The controller reports logical
// drives, not arrays: logical drives that share a data drive make one array.
// Arrays that exist only in the tree (created without a logical drive yet)
// are kept from the previous pass.
#include "common/List.h"
#include "devicemodel/core/Filter.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Array.h"
#include "devicemodel/schema/Visitors.h"

#include <cstdint>

namespace Operations {

extern const OperationRow kDiscoverArray;

// Available while the controller is OK and not in (or about to enter) HBA
// mode.
class DiscoverArrayFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

// One array while a pass builds it.
struct ArrayInfo {
    explicit ArrayInfo(Interface::SysMod::BMICDevice& controller);

    LogicalDriveMap logicalDrives;
    PhysicalDriveMap dataDrives;
    PhysicalDriveMap transientDataDrives;
    PhysicalDriveMap spareDrives;
    PhysicalDriveMap activeSpares;
    PhysicalDriveMap failedDrives;
    Schema::LogicalDriveAddressList logicalDriveAddresses;
    int spareRebuildMode = 0; // 0 dedicated, 1 roaming
    std::uint8_t accelerationMode = 0;
};

using ArrayInfoList = Common::list<ArrayInfo>;

// Puts `info` into the first array that shares a data drive with it, or
// appends it. A kept array (keepOnly) that shares drives is dropped instead:
// its drives belong to an array found through its logical drives. Answers
// the entry that holds the info.
ArrayInfo& MergeOrAppendArrayInfo(ArrayInfoList& list, const ArrayInfo& info, bool keepOnly);

class DiscoverArray : public CatalogueOperation<kDiscoverArray>, public Schema::VisitorArrayController {
public:
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    using CatalogueOperation<kDiscoverArray>::visit;

    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
