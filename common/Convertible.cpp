#include "common/Convertible.h"

namespace Common {

std::string Convertible::ToString() const
{
    return std::string();
}

} // namespace Common
