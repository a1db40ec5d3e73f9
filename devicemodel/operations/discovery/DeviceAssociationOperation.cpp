#include "devicemodel/operations/discovery/DeviceAssociationOperation.h"

namespace Core {

DeviceAssociationOperation::DeviceAssociationOperation(const std::string& candidateType)
    : DeviceOperation(FlagsAutomatic), candidateType_(candidateType)
{
}

DeviceAssociationOperation::~DeviceAssociationOperation() = default;

int DeviceAssociationOperation::GetOperationKind() const
{
    return KindAssociation;
}

} // namespace Core
