#pragma once
// Deletes an array with all its logical drives. It cannot be undone. When
// the controller is left without arrays (the array was its last, or the
// only other one is its cache array, which then goes first), the controller
// settings are performed again before anything is deleted.
#include "devicemodel/core/Device.h"
#include "devicemodel/core/Filter.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

extern const OperationRow kWriteDeleteArray;

class WriteDeleteArray : public Schema::VisitorArray, public CatalogueOperation<kWriteDeleteArray> {
public:
    // The filter is asked first, since callers that run the operation by
    // name do not. On
    // success the array is marked deleted, so rediscovery skips it.
    Core::OperationReturn visit(Schema::Array& array) override;
    using CatalogueOperation<kWriteDeleteArray>::visit;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
