#include "devicemodel/operations/maintenance/WriteDeleteLogicalDrive.h"

namespace Operations {

// Re-creating and deleting need the creation and deletion visits, which this
// build does not have: neither step can be carried out.
bool WriteDeleteLogicalDrive::Undo()
{
    return false;
}

bool WriteDeleteLogicalDrive::Redo()
{
    return false;
}

std::string WriteDeleteLogicalDrive::GetDescription()
{
    return "Undo Delete: " + record_.ownerId;
}

} // namespace Operations
