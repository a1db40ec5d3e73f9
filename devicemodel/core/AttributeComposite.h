#pragma once
// A named group of attributes that nests; structure dumps and diagnostic
// reads build trees of them. Groups are shared, never copied.
#include "devicemodel/core/AttributeValue.h"

#include <string>

namespace Core {

using AttributeCompositeList = Common::list<SharedAttributeComposite>;

class AttributeCompositeSubscriber {
public:
    virtual ~AttributeCompositeSubscriber() = default;
    virtual void AddChild(const SharedAttributeComposite& child) = 0;
    virtual AttributeCompositeList::iterator RemoveChild(const SharedAttributeComposite& child) = 0;
};

class AttributeComposite : public NamedAttribute, public AttributeCompositeSubscriber {
public:
    AttributeComposite() = default;
    AttributeComposite(const std::string& name, const AttributeValue& value);
    AttributeComposite(const std::string& name, AttributeValue&& value);

    void AddChild(const SharedAttributeComposite& child) override;
    // Erases the first child that is the same object; End() when none is.
    AttributeCompositeList::iterator RemoveChild(const SharedAttributeComposite& child) override;

    AttributeCompositeList::iterator ChildrenBegin() { return children_.Begin(); }
    AttributeCompositeList::iterator ChildrenEnd() { return children_.End(); }
    AttributeCompositeList::const_iterator ChildrenBegin() const { return children_.Begin(); }
    AttributeCompositeList::const_iterator ChildrenEnd() const { return children_.End(); }

private:
    AttributeCompositeList children_;
};

} // namespace Core
