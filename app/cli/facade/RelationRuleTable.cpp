// Which associations of a device list the devices that belong to it, by the
// types of both ends.
#include "app/cli/facade/DeviceQueries.h"

#include <set>

namespace VWDCML_PRIVATE {

namespace {

struct RelationRule {
    const char* askingType;
    const char* relatedType;
    const char* association;
};

const RelationRule kRelationRules[] = {
    {"ATTR_VALUE_TYPE_STORAGE_SYSTEM", "ATTR_VALUE_TYPE_INITIATOR", "ASSOCIATION_INITIATOR_WITH_ACCESS"},
    {"ATTR_VALUE_TYPE_STORAGE_SYSTEM", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "ASSOCIATION_UNASSIGNED_PHYSICAL_DRIVE"},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "ASSOCIATION_UNASSIGNED_PHYSICAL_DRIVE"},
    {"ATTR_VALUE_TYPE_ARRAY", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "ASSOCIATION_SPARE_DRIVE"},
    {"ATTR_VALUE_TYPE_ARRAY", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "ASSOCIATION_DATA_DRIVE"},
    {"ATTR_VALUE_TYPE_ARRAY", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "ASSOCIATION_TRANSIENT_DATA_DRIVE"},
    {"ATTR_VALUE_TYPE_LOGICAL_DRIVE", "ATTR_VALUE_TYPE_INITIATOR", "ASSOCIATION_INITIATOR_WITH_ACCESS"},
};

// Keyed by the three texts run together, as the rules were always matched;
// no type text ends in a prefix of an association name, so no two rows meet.
const std::set<std::string>& RelationRules()
{
    static const std::set<std::string> rules = [] {
        std::set<std::string> built;
        for (const RelationRule& rule : kRelationRules)
            built.insert(std::string(rule.askingType) + rule.relatedType + rule.association);
        return built;
    }();
    return rules;
}

} // namespace

bool IsRelationRule(const std::string& askingType, const std::string& relatedType, const std::string& association)
{
    return RelationRules().count(askingType + relatedType + association) != 0;
}

std::size_t RelationRuleCount()
{
    return RelationRules().size();
}

} // namespace VWDCML_PRIVATE
