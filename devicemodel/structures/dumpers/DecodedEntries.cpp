#include "devicemodel/structures/dumpers/DecodedEntries.h"

#include "devicemodel/structures/DiagnosticTree.h"
#include "devicemodel/structures/StructureFieldAccess.h"

Core::NamedAttribute MakeNamedValue(const std::string& attribute, const std::string& value)
{
    return Core::NamedAttribute(attribute, Core::AttributeValue(value));
}

Core::SharedAttributeComposite AppendEntry(const Core::SharedAttributeComposite& parent, const char* kind,
                                           const Core::AttributeMap& map)
{
    const Core::SharedAttributeComposite entry(new Core::AttributeComposite(kind, map));
    if (parent)
        parent->AddChild(entry);
    return entry;
}

void AddFlagBitEntries(const Core::SharedAttributeComposite& member, std::span<const FlagBitRow> rows,
                       std::uint64_t value)
{
    for (const FlagBitRow& row : rows) {
        const bool set = row.bit < 64 && (value >> row.bit & 1) != 0;
        const char* text = set ? row.setValue : row.clearValue;
        if (text == nullptr)
            continue;
        Core::AttributeMap map;
        map["ATTR_NAME_VALUE"] = static_cast<unsigned char>(row.bit);
        map["ATTR_NAME_META_VALUE"] = MakeNamedValue(row.attribute, text);
        if (const char* status = set ? row.setStatus : row.clearStatus)
            map["ATTR_NAME_STATUS"] = status;
        AppendEntry(member, "ATTR_NAME_BIT_POSITION", map);
    }
}

void AnnotateMember(const Core::SharedAttributeComposite& member, const std::string& attribute,
                    const std::string& value, const char* status)
{
    if (!member)
        return;
    Core::AttributeMap map = member->second.ToMap();
    map["ATTR_NAME_META_VALUE"] = MakeNamedValue(attribute, value);
    if (status != nullptr)
        map["ATTR_NAME_STATUS"] = status;
    member->second = Core::AttributeValue(map);
}

Core::SharedAttributeComposite AddHandBuiltMember(const Core::SharedAttributeComposite& structure, const char* name,
                                                  const char* type, std::uint64_t entries,
                                                  const Core::AttributeValue& offset, const std::string& value)
{
    Core::AttributeMap map;
    map["ATTR_NAME_TYPE"] = type;
    map["ATTR_NAME_SIZE"] = static_cast<unsigned long long>(entries);
    map["ATTR_NAME_OFFSET"] = offset;
    map["ATTR_NAME_NAME"] = name;
    map["ATTR_NAME_VALUE"] = value;
    return AppendEntry(structure, "ATTR_NAME_MEMBER", map);
}

std::uint64_t ReadStructureField(const char* structure, const char* field, const unsigned char* data,
                                 std::uint64_t size)
{
    if (data == nullptr)
        return 0;
    return Structures::ReadField(structure, field, std::span<const std::uint8_t>(data, size)).value_or(0);
}

void AddMemberBitEntries(Core::DeviceOperation& operation, const Core::SharedAttributeComposite& structureEntry,
                         const char* structure, std::span<const MemberBitRow> rows, const unsigned char* data,
                         std::uint64_t size)
{
    for (const MemberBitRow& row : rows) {
        const Core::SharedAttributeComposite member = FindStructureMember(operation, structureEntry, row.member);
        AddFlagBitEntries(member, std::span<const FlagBitRow>(&row.bit, 1),
                          ReadStructureField(structure, row.member, data, size));
    }
}
