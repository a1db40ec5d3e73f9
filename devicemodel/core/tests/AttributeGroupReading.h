#pragma once
// Reading a tree of attribute groups (a diagnostic answer) in tests.
#include "devicemodel/core/AttributeComposite.h"

#include <string>
#include <vector>

namespace CoreTest {

inline std::vector<Core::SharedAttributeComposite> Children(const Core::SharedAttributeComposite& group)
{
    std::vector<Core::SharedAttributeComposite> children;
    for (auto child = group->ChildrenBegin(); child != group->ChildrenEnd(); ++child)
        children.push_back(*child);
    return children;
}

// The text of one attribute of the group's map; empty when absent.
inline std::string Text(const Core::SharedAttributeComposite& group, const char* name)
{
    Core::AttributeMap map = group->second.ToMap();
    return map[name].ToString();
}

} // namespace CoreTest
