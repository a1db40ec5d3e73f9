#include "devicemodel/core/AttributeComposite.h"

#include <algorithm>

namespace Core {

AttributeComposite::AttributeComposite(const std::string& name, const AttributeValue& value) : NamedAttribute(name, value) {}

AttributeComposite::AttributeComposite(const std::string& name, AttributeValue&& value)
    : NamedAttribute(name, AttributeValue())
{
    second = std::move(value);
}

void AttributeComposite::AddChild(const SharedAttributeComposite& child)
{
    children_.push_back(child);
}

AttributeCompositeChildren::iterator AttributeComposite::RemoveChild(const SharedAttributeComposite& child)
{
    const auto same = std::find_if(children_.begin(), children_.end(),
                                   [&child](const SharedAttributeComposite& held) { return held.get() == child.get(); });
    return same != children_.end() ? children_.erase(same) : children_.end();
}

} // namespace Core
