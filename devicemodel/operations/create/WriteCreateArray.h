#pragma once
// Creates an array on a controller. A caching array goes through the same
// visit with the caching flag set.
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/OperationStub.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kWriteCreateArray;

class WriteCreateArray : public StubVisit<Schema::VisitorArrayController>,
                         public StubOperation<kWriteCreateArray>,
                         public Core::CapabilityPublisher {
public:
    bool IsCachingArray() const { return caching_; }

protected:
    bool caching_ = false;
};

} // namespace Operations
