#pragma once
// Base of the operations that link devices to each other. They work on any
// device they are given and answer kind association; the candidate type names
// the devices they link to, where it is fixed for the operation.
#include "devicemodel/core/DeviceOperation.h"
#include "devicemodel/core/Publishers.h"

#include <string>

namespace Core {

class DeviceAssociationOperation : public DeviceOperation, public DeviceAssociationPublisher {
public:
    // The "ATTR_NAME_TYPE" value of candidate devices; empty when each call
    // gives the type instead.
    explicit DeviceAssociationOperation(const std::string& candidateType);
    ~DeviceAssociationOperation() override;

    int GetOperationKind() const override;

    const std::string& GetCandidateType() const { return candidateType_; }

private:
    std::string candidateType_;
};

} // namespace Core
