#include "devicemodel/operations/read/ControllerAnswerFields.h"

#include "devicemodel/structures/StructureFieldAccess.h"

namespace Operations {

std::uint64_t AnswerField(const char* structure, std::span<const std::uint8_t> answer, const char* field)
{
    return Structures::ReadField(structure, field, answer).value_or(0);
}

std::string AnswerTextOf(const char* structure, std::span<const std::uint8_t> answer, const char* field)
{
    const auto bytes = Structures::FieldBytes(structure, field, answer);
    if (!bytes)
        return std::string();
    std::string text;
    for (std::uint8_t byte : *bytes) {
        if (byte == 0)
            break;
        text.push_back(static_cast<char>(byte));
    }
    return text;
}

std::uint16_t IdentifyLogicalDriveCount(const Schema::IdentifyControllerBuffer& identify)
{
    const std::uint64_t count = IdentifyValue(identify, "bConfiguredLogicalDrives");
    if (count == 255)
        return static_cast<std::uint16_t>(IdentifyValue(identify, "wExtendedLogicalUnitCount"));
    return static_cast<std::uint16_t>(count);
}

void SetUnlessEmpty(Schema::ArrayController& controller, const char* name, const Core::AttributeValue& value)
{
    controller.SetAttributeUnlessEmpty(Core::NamedAttribute(name, value));
}

Core::NamedAttribute YesNo(const std::string& name, bool value)
{
    static const std::string kNamePrefix = "ATTR_NAME_";
    const std::string stem = name.rfind(kNamePrefix, 0) == 0 ? name.substr(kNamePrefix.size()) : name;
    return Core::NamedAttribute(name, "ATTR_VALUE_" + stem + (value ? "_TRUE" : "_FALSE"));
}

} // namespace Operations
