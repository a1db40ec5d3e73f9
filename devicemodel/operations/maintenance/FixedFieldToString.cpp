#include "devicemodel/operations/maintenance/FixedFieldToString.h"

#include <algorithm>

namespace Operations {

std::string FixedFieldToString(const void* field, std::size_t length)
{
    if (field == nullptr)
        return std::string();
    const auto* first = static_cast<const char*>(field);
    return std::string(first, std::find(first, first + length, '\0'));
}

} // namespace Operations
