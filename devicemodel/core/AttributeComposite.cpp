/*
 * Builds and frees attribute groups: the public constructors all end in the private one, which
 * binds the name and takes over the value.
 */
#include "devicemodel/core/AttributeComposite.h"

#include <algorithm>

namespace Core {

AttributeComposite::AttributeComposite() : AttributeComposite(std::string_view(), AttributeValue()) {}

AttributeComposite::AttributeComposite(std::string_view name, const AttributeValue& value)
    : AttributeComposite(HoldAttributeName(name), AttributeValue(value))
{
}

AttributeComposite::AttributeComposite(std::string_view name, AttributeValue&& value)
    : AttributeComposite(HoldAttributeName(name), std::move(value))
{
}

// The held name says whether its text belongs to this group, and the destructor relies on that
// flag.
AttributeComposite::AttributeComposite(HeldAttributeName name, AttributeValue&& value)
    : first(name.text), second(std::move(value)), ownsName_(name.owned)
{
}

AttributeComposite::~AttributeComposite()
{
    // A shared name must outlive this group, so only an owned one is deleted.
    if (ownsName_)
        delete &first;
}

void AttributeComposite::AddChild(const SharedAttributeComposite& child)
{
    children_.push_back(child);
}

AttributeCompositeChildren::iterator AttributeComposite::RemoveChild(const SharedAttributeComposite& child)
{
    // Compares object identity, so an equal but separate group does not match.
    const auto same = std::find_if(children_.begin(), children_.end(),
                                   [&child](const SharedAttributeComposite& held) { return held.get() == child.get(); });
    return same != children_.end() ? children_.erase(same) : children_.end();
}

} // namespace Core
