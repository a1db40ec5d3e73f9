#include "devicemodel/operations/create/WriteCreateLogicalDrive.h"

namespace Operations {

std::string WriteCreateLogicalDrive::GetDescription()
{
    return "Create Logical Drive " + std::to_string(record_.driveNumber);
}

} // namespace Operations
