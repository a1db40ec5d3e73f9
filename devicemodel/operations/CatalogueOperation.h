#pragma once
// The part every catalogued operation class shares: it is built with the
// flags of its row and answers the row's name and kind.
#include "devicemodel/core/DeviceOperation.h"
#include "devicemodel/operations/OperationRow.h"

#include <string>

namespace Operations {

template <const OperationRow& Row>
class CatalogueOperation : public Core::DeviceOperation {
public:
    static constexpr const OperationRow& kRow = Row;

    CatalogueOperation() : Core::DeviceOperation(Row.flags) {}

    std::string GetOperationName() const override { return Row.name; }
    int GetOperationKind() const override { return Row.kind; }
};

} // namespace Operations
