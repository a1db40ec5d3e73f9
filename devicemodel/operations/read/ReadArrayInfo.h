#pragma once
// The read that fills an array's derived state in every reenumeration.
// Top-down it identifies the data drives (size figures of the smallest one,
// alignment, interface), labels the array, senses each logical drive's
// status and configuration for the layout and free space, and derives the
// array's status. Bottom-up, when its logical drives carry their own types,
// it types the array and turns a split-mirror half that lost its partner
// into a data array or an orphaned backup.
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Array.h"
#include "devicemodel/schema/Visitors.h"

#include <string>

namespace Operations {

extern const OperationRow kReadArrayInfo;

class ReadArrayInfo : public Schema::VisitorArray,
                      public Core::CapabilityPublisher,
                      public CatalogueOperation<kReadArrayInfo> {
public:
    using Core::DeviceOperation::visit;
    // Fails only when a logical drive's status or configuration sense fails;
    // the array then keeps its earlier status. Without a reenumeration
    // context the top-down read runs.
    Core::OperationReturn visit(Schema::Array& array) override;

private:
    bool ScanDataDrives(Schema::Array& array, bool& erasing);
    void PublishArrayLabel(Schema::Array& array);
    void ReadLogicalDriveLayout(Schema::Array& array, bool failed, bool& erasing, bool& initializing,
                                Core::OperationReturn& result);
    bool AreSpareDrivesLargeEnough(Schema::Array& array);
    bool HasFailedDrivesFromPredictiveSpareRebuild(Schema::Array& array);
    void UpdateArrayType(Schema::Array& array);
};

// Whether a logical drive's status marks its array as transforming: the drive
// changes its layout, rebuilds, waits to, or runs degraded.
bool IsTransformingStatus(const std::string& status);

// The letters of an array number: 0 is A, 25 Z, 26 AA, 701 ZZ, 702 AAA.
std::string ArrayLabel(std::uint16_t arrayNumber);

} // namespace Operations
