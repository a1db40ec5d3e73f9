#pragma once
// A parameter list written out in place, for handing (attribute, value)
// pairs to an operation or parameters to another handler.
#include "app/cli/engine/CommandUtilities.h"

#include <initializer_list>
#include <string>
#include <utility>

namespace VWDCML_PRIVATE {

inline ParameterList PairsOf(std::initializer_list<std::pair<std::string, std::string>> pairs)
{
    ParameterList list;
    for (const auto& pair : pairs)
        list.PushBack(Common::pair<std::string, std::string>(pair.first, pair.second));
    return list;
}

} // namespace VWDCML_PRIVATE
