#pragma once
// The catalogued part of an association class: its name, filter class and
// candidate type. Kind and flags are the same for all of them and come from
// Core::DeviceAssociationOperation.
#include "devicemodel/operations/discovery/DeviceAssociationOperation.h"

#include <string>

namespace Operations {

struct AssociationRow {
    const char* name;
    // Empty for the default Core::NullFilter.
    const char* filter;
    const char* candidateType;
};

template <const AssociationRow& Row>
class CatalogueAssociation : public Core::DeviceAssociationOperation {
public:
    static constexpr const AssociationRow& kRow = Row;

    CatalogueAssociation() : Core::DeviceAssociationOperation(Row.candidateType) {}

    std::string GetOperationName() const override { return Row.name; }
};

} // namespace Operations
