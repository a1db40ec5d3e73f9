#include "devicemodel/core/Capability.h"

#include "devicemodel/core/SameObject.h"

namespace Core {

namespace {

constexpr const char* kRootNode = "ATTR_NAME_CAPABILITY";
constexpr const char* kClassNode = "ATTR_NAME_CAPABILITY_CLASS";
constexpr const char* kInstanceNode = "ATTR_NAME_CAPABILITY_INSTANCE";

// How a node appears in a path: "ROOT", a class's argument name, an
// instance's value (its first attribute that is not a marker).
std::string CapabilityPathLabel(const Capability& node)
{
    if (node.GetName() == kRootNode)
        return "ROOT";
    if (node.GetName() == kClassNode)
        return node.GetValueFor("ATTR_NAME_ATTRIBUTE_NAME");
    if (node.GetName() == kInstanceNode) {
        for (auto it = node.AttributesBegin(); it != node.AttributesEnd(); ++it) {
            if (it->first != "ATTR_NAME_CURRENT_VALUE" && it->first != "ATTR_NAME_DEFAULT_VALUE")
                return it->second.ToString();
        }
    }
    return std::string();
}

void CollectPasswordParameters(const Capability& node, Common::list<std::string>& names)
{
    if (node.GetName() == kClassNode &&
        node.HasAttributeWithValue("ATTR_NAME_INSTANCE_TYPE", "ATTR_VALUE_INSTANCE_TYPE_PASSWORD"))
        names.PushBack(node.GetValueFor("ATTR_NAME_ATTRIBUTE_NAME"));
    for (auto it = node.SubCapabilitiesBegin(); it != node.SubCapabilitiesEnd(); ++it)
        CollectPasswordParameters(**it, names);
}

} // namespace

Capability::Capability() : nodeName_(kRootNode) {}

void Capability::AddSubCapability(Common::shared_ptr<Capability> child)
{
    if (nodeName_ == kClassNode && child->GetName() == kInstanceNode) {
        std::string argumentName = GetValueFor("ATTR_NAME_ATTRIBUTE_NAME");
        std::string value = child->GetValueFor(kInstanceNode);
        child->SetAttribute(NamedAttribute(argumentName, value));
        child->RemoveAttribute(kInstanceNode);
        for (auto it = children_.Begin(); it != children_.End();) {
            if ((*it)->GetValueFor(argumentName) == value)
                it = children_.Erase(it);
            else
                ++it;
        }
    }
    children_.PushBack(child);
}

void Capability::RemoveSubCapability(const Common::shared_ptr<Capability>& child)
{
    EraseFirstSameObject(children_, child);
}

CapabilityClass::CapabilityClass(const AttributeValue& attributeName, const AttributeValue& instanceType,
                                 const AttributeValue& cardinality, const AttributeValue& action,
                                 const AttributeValue& instanceRange)
    : Capability(kClassNode)
{
    SetAttribute(NamedAttribute("ATTR_NAME_ATTRIBUTE_NAME", attributeName));
    SetAttribute(NamedAttribute("ATTR_NAME_INSTANCE_TYPE", instanceType));
    SetAttribute(NamedAttribute("ATTR_NAME_CARDINALITY", cardinality));
    SetAttribute(NamedAttribute("ATTR_NAME_ACTION", action));
    SetAttribute(NamedAttribute("ATTR_NAME_INSTANCE_RANGE", instanceRange));
}

CapabilityInstance::CapabilityInstance(const AttributeValue& value, bool isDefault, bool isCurrent)
    : Capability(kInstanceNode)
{
    SetAttribute(NamedAttribute(kInstanceNode, value));
    if (isCurrent)
        SetAttribute(NamedAttribute("ATTR_NAME_CURRENT_VALUE", "ATTR_VALUE_CURRENT_VALUE_TRUE"));
    if (isDefault)
        SetAttribute(NamedAttribute("ATTR_NAME_DEFAULT_VALUE", "ATTR_VALUE_DEFAULT_VALUE_TRUE"));
}

void CapabilityFinder::AddCriterion(const NamedAttribute& criterion)
{
    criteria_.Insert(criterion);
}

bool CapabilityFinder::Matches(const Capability& node) const
{
    for (const AttributeEntry& criterion : criteria_) {
        if (!node.HasAttributeWithValue(criterion.first, criterion.second.ToString()))
            return false;
    }
    return true;
}

void CapabilityFinder::FindAll(CapabilityList& found) const
{
    if (!root_)
        return;
    for (auto it = root_->SubCapabilitiesBegin(); it != root_->SubCapabilitiesEnd(); ++it) {
        if (Matches(**it))
            found.PushBack(*it);
    }
}

Common::shared_ptr<Capability> CapabilityFinder::FindFirst() const
{
    if (root_) {
        for (auto it = root_->SubCapabilitiesBegin(); it != root_->SubCapabilitiesEnd(); ++it) {
            if (Matches(**it))
                return *it;
        }
    }
    return Common::shared_ptr<Capability>();
}

void CapabilityFinder::FindAllTwoLevels(CapabilityList& found) const
{
    if (!root_)
        return;
    for (auto it = root_->SubCapabilitiesBegin(); it != root_->SubCapabilitiesEnd(); ++it) {
        if (Matches(**it)) {
            found.PushBack(*it);
            continue;
        }
        for (auto below = (*it)->SubCapabilitiesBegin(); below != (*it)->SubCapabilitiesEnd(); ++below) {
            if (Matches(**below))
                found.PushBack(*below);
        }
    }
}

void CapabilityFinder::DescribeTree(CapabilityList& found, Common::list<std::string>& paths) const
{
    if (root_)
        DescribeBelow(*root_, CapabilityPathLabel(*root_), found, paths);
}

void CapabilityFinder::DescribeBelow(const Capability& node, const std::string& prefix, CapabilityList& found,
                                     Common::list<std::string>& paths) const
{
    for (auto it = node.SubCapabilitiesBegin(); it != node.SubCapabilitiesEnd(); ++it) {
        std::string path = prefix + "|" + CapabilityPathLabel(**it);
        if (Matches(**it)) {
            found.PushBack(*it);
            paths.PushBack(path);
        } else {
            DescribeBelow(**it, path, found, paths);
        }
    }
}

Common::list<std::string> PasswordParameterNames(const Capability& root)
{
    Common::list<std::string> names;
    CollectPasswordParameters(root, names);
    return names;
}

} // namespace Core
