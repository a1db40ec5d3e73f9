#include "devicemodel/core/AttributeComposite.h"

namespace Core {

AttributeComposite::AttributeComposite(const std::string& name, const AttributeValue& value) : NamedAttribute(name, value) {}

void AttributeComposite::AddChild(const SharedAttributeComposite& child)
{
    children_.PushBack(child);
}

AttributeCompositeList::iterator AttributeComposite::RemoveChild(const SharedAttributeComposite& child)
{
    for (auto it = children_.Begin(); it != children_.End(); ++it) {
        if (it->get() == child.get())
            return children_.Erase(it);
    }
    return children_.End();
}

} // namespace Core
