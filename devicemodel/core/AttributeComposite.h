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
#include <string_view>
#include <vector>

namespace Core {

using AttributeCompositeChildren = std::vector<SharedAttributeComposite>;

class AttributeCompositeSubscriber {
public:
    virtual ~AttributeCompositeSubscriber() = default;
    virtual void AddChild(const SharedAttributeComposite& child) = 0;
    virtual AttributeCompositeChildren::iterator RemoveChild(const SharedAttributeComposite& child) = 0;
};

// `first` is the group's kind, `second` its value (a map of its attributes,
// mostly), as in a named pair; the kind is one shared copy of the name, as
// a map entry's is.
class AttributeComposite : public AttributeCompositeSubscriber {
public:
    AttributeComposite();
    AttributeComposite(std::string_view name, const AttributeValue& value);
    AttributeComposite(std::string_view name, AttributeValue&& value);
    AttributeComposite(const AttributeComposite&) = delete;
    AttributeComposite& operator=(const AttributeComposite&) = delete;
    ~AttributeComposite() override;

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

    const std::string& first;
    AttributeValue second;

private:
    AttributeComposite(HeldAttributeName name, AttributeValue&& value);

    AttributeCompositeChildren children_;
    // `first` is a name of the group's own, not the shared table's.
    bool ownsName_;
};

} // namespace Core
