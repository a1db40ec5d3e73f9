#include "devicemodel/operations/maintenance/WriteDeleteLogicalDrive.h"

namespace Operations {

std::string WriteDeleteLogicalDrive::GetDescription()
{
    return "Undo Delete: " + record_.ownerId;
}

} // namespace Operations
