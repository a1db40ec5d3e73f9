/*
 * Builds the TRUE or FALSE value text of a yes/no attribute from the attribute's own name and sets
 * it on a device.
 */
#include "devicemodel/operations/read/AnswerFields.h"

namespace Operations {

namespace {

constexpr const char kNamePrefix[] = "ATTR_NAME_";

} // namespace

std::string FlagValue(const std::string& attributeName, bool value)
{
    // rfind from position 0 matches only at the start. The size of the array includes its NUL,
    // hence the minus one.
    const std::string stem =
        attributeName.rfind(kNamePrefix, 0) == 0 ? attributeName.substr(sizeof kNamePrefix - 1) : attributeName;
    return "ATTR_VALUE_" + stem + (value ? "_TRUE" : "_FALSE");
}

void PublishFlag(Core::AttributeSubscriber& device, const std::string& attributeName, bool value)
{
    device.SetAttribute(Core::NamedAttribute(attributeName, FlagValue(attributeName, value)));
}

} // namespace Operations
