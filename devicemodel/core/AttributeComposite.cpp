#include "devicemodel/core/AttributeComposite.h"

#include "devicemodel/core/SameObject.h"

namespace Core {

AttributeComposite::AttributeComposite(const std::string& name, const AttributeValue& value) : NamedAttribute(name, value) {}

AttributeComposite::AttributeComposite(const std::string& name, AttributeValue&& value)
    : NamedAttribute(name, AttributeValue())
{
    second = std::move(value);
}

void AttributeComposite::AddChild(const SharedAttributeComposite& child)
{
    children_.PushBack(child);
}

AttributeCompositeList::iterator AttributeComposite::RemoveChild(const SharedAttributeComposite& child)
{
    return EraseFirstSameObject(children_, child);
}

} // namespace Core
