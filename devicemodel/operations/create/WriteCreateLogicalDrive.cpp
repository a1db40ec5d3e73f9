#include "devicemodel/operations/create/WriteCreateLogicalDrive.h"

namespace Operations {

// Deleting and re-creating need the creation and deletion visits, which this
// build does not have: neither step can be carried out.
bool WriteCreateLogicalDrive::Undo()
{
    return false;
}

bool WriteCreateLogicalDrive::Redo()
{
    return false;
}

std::string WriteCreateLogicalDrive::GetDescription()
{
    return "Create Logical Drive " + std::to_string(record_.driveNumber);
}

} // namespace Operations
