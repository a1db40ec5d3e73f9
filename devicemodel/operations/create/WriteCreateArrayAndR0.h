#pragma once
// Turns each of a set of unassigned drives into an array of its own with one
// RAID 0 logical drive.
#include "common/Vector.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/OperationStub.h"
#include "devicemodel/schema/Visitors.h"

#include <string>

namespace Operations {

extern const OperationRow kWriteCreateArrayAndR0;

class WriteCreateArrayAndR0 : public StubVisit<Schema::VisitorArrayController>,
                              public StubOperation<kWriteCreateArrayAndR0>,
                              public Core::CapabilityPublisher {
public:
    // "ATTR_NAME_ARRAY_NUMBER" of each array made by the current run.
    const Common::vector<std::string>& GetCreatedArrayNumbers() const { return createdArrayNumbers_; }

protected:
    Common::vector<std::string> createdArrayNumbers_;
};

} // namespace Operations
