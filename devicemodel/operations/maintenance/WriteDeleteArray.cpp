#include "devicemodel/operations/maintenance/WriteDeleteArray.h"

#include "devicemodel/core/FilterRefusal.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/create/DeviceListHelpers.h"
#include "devicemodel/operations/maintenance/DeleteableArrayFilter.h"
#include "devicemodel/operations/maintenance/FilterDeleteableLogicalDrive.h"
#include "devicemodel/operations/maintenance/ReapplyControllerSettings.h"
#include "devicemodel/schema/Array.h"
#include "devicemodel/schema/LogicalDriveDeletion.h"

namespace Operations {

namespace {

// The controller's other array when it is its cache array and this one is
// not: it has to go first. Empty otherwise.
Core::DevicePtr CacheArrayToDeleteFirst(const Core::DeviceList& arrays, const Core::Device& array)
{
    if (arrays.Size() != 2 || IsCacheArray(array))
        return Core::DevicePtr();
    for (const Core::DevicePtr& candidate : arrays)
        if (IsCacheArray(*candidate))
            return candidate;
    return Core::DevicePtr();
}

// The deletion once the array's filter has passed. A cache array deleted
// first is part of that request: whatever its cache holds belongs to the
// array being deleted, so its own filter is not asked.
Core::OperationReturn DeleteCheckedArray(Schema::Array& array)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    const Core::DevicePtr self = array.GetSharedThis();
    const Core::DevicePtr controller = Core::FindOwningController(self);
    const Core::DeviceList arrays = FindArrays(controller);
    if (arrays.Size() == 1)
        ReapplyControllerSettings(result, controller, true);
    if (const Core::DevicePtr cacheArray = CacheArrayToDeleteFirst(arrays, array)) {
        if (auto* schemaCacheArray = dynamic_cast<Schema::Array*>(cacheArray.get()))
            result = DeleteCheckedArray(*schemaCacheArray);
        if (result.IsSuccess())
            ReapplyControllerSettings(result, controller, true);
    }
    if (result.IsSuccess())
        Schema::DeleteLogicalDrive(result, self, true);
    if (result.IsSuccess())
        array.SetPendingDelete(true);
    return result;
}

} // namespace

Core::OperationReturn WriteDeleteArray::visit(Schema::Array& array)
{
    const Core::FilterReturn answer = DeleteableArrayFilter().Apply(array.GetSharedThis());
    if (!answer.IsAvailable())
        return Core::RefusedByFilter(answer);
    return DeleteCheckedArray(array);
}

Common::shared_ptr<Core::Filter> WriteDeleteArray::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new DeleteableArrayFilter);
}

} // namespace Operations
