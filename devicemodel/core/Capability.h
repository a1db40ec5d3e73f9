#pragma once
// The parameters an operation takes on a device, as a tree: a root, one
// class per parameter, one instance per allowed value, and below an instance
// the parameters that apply once that value is chosen.
#include "common/List.h"
#include "common/SharedPtr.h"
#include "devicemodel/core/AttributeSource.h"
#include "devicemodel/core/Publishers.h"

#include <string>

namespace Core {

class Capability;
using CapabilityList = Common::list<Common::shared_ptr<Capability>>;

class CapabilitySubscriber {
public:
    virtual ~CapabilitySubscriber() = default;
    virtual void AddSubCapability(Common::shared_ptr<Capability> child) = 0;
    virtual void RemoveSubCapability(const Common::shared_ptr<Capability>& child) = 0;
};

class Capability : public AttributePublisher, public AttributeSource, public CapabilitySubscriber {
public:
    // A root: "ATTR_NAME_CAPABILITY", no attributes, no sub-capabilities.
    Capability();
    ~Capability() override = default;

    // "ATTR_NAME_CAPABILITY", "ATTR_NAME_CAPABILITY_CLASS" or
    // "ATTR_NAME_CAPABILITY_INSTANCE".
    const std::string& GetName() const { return nodeName_; }

    // An instance added to a class names its value by the class's argument
    // name from then on and replaces an earlier instance of the same value.
    void AddSubCapability(Common::shared_ptr<Capability> child) override;
    // Removes the first sub-capability that is the same object.
    void RemoveSubCapability(const Common::shared_ptr<Capability>& child) override;

    CapabilityList::iterator SubCapabilitiesBegin() { return children_.Begin(); }
    CapabilityList::iterator SubCapabilitiesEnd() { return children_.End(); }
    CapabilityList::const_iterator SubCapabilitiesBegin() const { return children_.Begin(); }
    CapabilityList::const_iterator SubCapabilitiesEnd() const { return children_.End(); }

protected:
    explicit Capability(const char* nodeName) : nodeName_(nodeName) {}

private:
    std::string nodeName_;
    CapabilityList children_;
};

// One parameter: the argument name it stands for, its value type
// ("ATTR_VALUE_INSTANCE_TYPE_..."), cardinality, action and range.
class CapabilityClass : public Capability {
public:
    CapabilityClass(const AttributeValue& attributeName, const AttributeValue& instanceType, const AttributeValue& cardinality,
                    const AttributeValue& action, const AttributeValue& instanceRange);
};

// One allowed value, optionally the default and/or the current one.
class CapabilityInstance : public Capability {
public:
    CapabilityInstance(const AttributeValue& value, bool isDefault, bool isCurrent);
};

// A search over the direct sub-capabilities of one node.
class CapabilityFinder {
public:
    explicit CapabilityFinder(const Common::shared_ptr<Capability>& root) : root_(root) {}

    // A matching node carries the attribute with the same text; a second
    // criterion of the same name replaces the first.
    void AddCriterion(const NamedAttribute& criterion);
    bool Matches(const Capability& node) const;

    void FindAll(CapabilityList& found) const;
    Common::shared_ptr<Capability> FindFirst() const;
    // Matching children, or, for a child that does not match, its matching
    // children (one level deeper only).
    void FindAllTwoLevels(CapabilityList& found) const;
    // Every matching node of the tree that has no matching ancestor, with its
    // path of labels from the root joined by "|" ("ROOT|ATTR_NAME_X|value").
    void DescribeTree(CapabilityList& found, Common::list<std::string>& paths) const;

private:
    void DescribeBelow(const Capability& node, const std::string& prefix, CapabilityList& found,
                       Common::list<std::string>& paths) const;

    Common::shared_ptr<Capability> root_;
    AttributeMap criteria_;
};

// Argument names of the password-typed parameters anywhere in the tree.
Common::list<std::string> PasswordParameterNames(const Capability& root);

} // namespace Core
