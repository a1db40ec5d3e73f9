#pragma once
// A named group of attributes that nests; structure dumps and diagnostic
// reads build trees of them. Groups are shared, never copied.
//
// A group keeps its children in one block: a dump makes groups by the
// hundred thousand, and a list node per child was a quarter of their
// allocations. Adding a child may move the others, so an iterator or a
// reference into the children holds only until the next AddChild.
#include "devicemodel/core/AttributeValue.h"

#include <cstddef>
#include <string>
#include <vector>

namespace Core {

using AttributeCompositeChildren = std::vector<SharedAttributeComposite>;

class AttributeCompositeSubscriber {
public:
    virtual ~AttributeCompositeSubscriber() = default;
    virtual void AddChild(const SharedAttributeComposite& child) = 0;
    virtual AttributeCompositeChildren::iterator RemoveChild(const SharedAttributeComposite& child) = 0;
};

class AttributeComposite : public NamedAttribute, public AttributeCompositeSubscriber {
public:
    AttributeComposite() = default;
    AttributeComposite(const std::string& name, const AttributeValue& value);
    AttributeComposite(const std::string& name, AttributeValue&& value);

    void AddChild(const SharedAttributeComposite& child) override;
    // Erases the first child that is the same object; End() when none is.
    AttributeCompositeChildren::iterator RemoveChild(const SharedAttributeComposite& child) override;
    // Room for this many more children, for a caller that knows how many it
    // will add: they then cost one block.
    void ReserveChildren(std::size_t more) { children_.reserve(children_.size() + more); }

    AttributeCompositeChildren::iterator ChildrenBegin() { return children_.begin(); }
    AttributeCompositeChildren::iterator ChildrenEnd() { return children_.end(); }
    AttributeCompositeChildren::const_iterator ChildrenBegin() const { return children_.begin(); }
    AttributeCompositeChildren::const_iterator ChildrenEnd() const { return children_.end(); }

private:
    AttributeCompositeChildren children_;
};

} // namespace Core
