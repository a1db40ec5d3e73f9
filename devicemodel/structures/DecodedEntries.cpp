#include "devicemodel/structures/DecodedEntries.h"

#include "devicemodel/structures/DiagnosticTree.h"
#include "devicemodel/structures/StructureFieldAccess.h"

#include <algorithm>

Core::AttributeValue MakeNamedValue(const std::string& attribute, const Core::AttributeValue& value)
{
    Core::AttributeValue named;
    named = Core::NamedAttribute(attribute, value);
    return named;
}

Core::SharedAttributeComposite AppendEntry(const Core::SharedAttributeComposite& parent, const char* kind,
                                           const Core::AttributeMap& map)
{
    const Core::SharedAttributeComposite entry(new Core::AttributeComposite(kind, map));
    if (parent)
        parent->AddChild(entry);
    return entry;
}

Core::AttributeMap DecodedItem(const Core::AttributeValue& number, const std::string& attribute,
                               const Core::AttributeValue& value, const char* status)
{
    Core::AttributeMap map;
    map["ATTR_NAME_VALUE"] = number;
    map["ATTR_NAME_META_VALUE"] = MakeNamedValue(attribute, value);
    if (status != nullptr)
        map["ATTR_NAME_STATUS"] = status;
    return map;
}

void AddFlagBitEntries(const Core::SharedAttributeComposite& member, std::span<const FlagBitRow> rows,
                       std::uint64_t value)
{
    if (!member)
        return;
    for (const FlagBitRow& row : rows) {
        const bool set = row.bit < 64 && (value >> row.bit & 1) != 0;
        const char* text = set ? row.setValue : row.clearValue;
        if (text == nullptr)
            continue;
        AppendEntry(member, "ATTR_NAME_BIT_POSITION",
                    DecodedItem(static_cast<unsigned char>(row.bit), row.attribute, text,
                                set ? row.setStatus : row.clearStatus));
    }
}

void AddDriveBits(const Core::SharedAttributeComposite& entry, const unsigned char* map, std::uint64_t byteCount)
{
    if (!entry || map == nullptr)
        return;
    // Drive numbers are 16-bit; a longer map would wrap them.
    const std::uint64_t bits = std::min<std::uint64_t>(byteCount * 8, 0x10000);
    for (std::uint64_t drive = 0; drive < bits; ++drive) {
        if ((map[drive / 8] >> (drive % 8) & 1) == 0)
            continue;
        Core::AttributeMap bit;
        bit["ATTR_NAME_VALUE"] = static_cast<unsigned short>(drive);
        bit["ATTR_NAME_ASSOCIATION"] = MakeDeviceNumberAttribute(static_cast<std::uint16_t>(drive));
        AppendEntry(entry, "ATTR_NAME_BIT_POSITION", bit);
    }
}

Core::SharedAttributeComposite AddIndexEntry(const Core::SharedAttributeComposite& entry, std::uint16_t index,
                                             Core::AttributeMap keys)
{
    keys["ATTR_NAME_VALUE"] = static_cast<unsigned short>(index);
    return AppendEntry(entry, "ATTR_NAME_INDEX", keys);
}

void AnnotateMember(const Core::SharedAttributeComposite& member, const char* key, const Core::AttributeValue& value)
{
    if (!member)
        return;
    Core::AttributeMap map = member->second.ToMap();
    map[key] = value;
    member->second = Core::AttributeValue(map);
}

void AnnotateNamedValue(const Core::SharedAttributeComposite& member, const std::string& attribute,
                        const Core::AttributeValue& value, const char* status)
{
    AnnotateMember(member, "ATTR_NAME_META_VALUE", MakeNamedValue(attribute, value));
    if (status != nullptr)
        AnnotateMember(member, "ATTR_NAME_STATUS", status);
}

Core::SharedAttributeComposite AddHandBuiltMember(const Core::SharedAttributeComposite& structure, const char* name,
                                                  const char* type, const Core::AttributeValue& size,
                                                  const std::optional<Core::AttributeValue>& offset,
                                                  const std::string& value)
{
    Core::AttributeMap map;
    map["ATTR_NAME_NAME"] = name;
    map["ATTR_NAME_TYPE"] = type;
    map["ATTR_NAME_SIZE"] = size;
    if (offset)
        map["ATTR_NAME_OFFSET"] = *offset;
    map["ATTR_NAME_VALUE"] = value;
    return AppendEntry(structure, "ATTR_NAME_MEMBER", map);
}

Core::SharedAttributeComposite AddHandBuiltStructureArray(const Core::SharedAttributeComposite& structure,
                                                          const char* name, const char* type)
{
    Core::AttributeMap map;
    map["ATTR_NAME_TYPE"] = type;
    map["ATTR_NAME_NAME"] = name;
    return AppendEntry(structure, "ATTR_NAME_MEMBER_STRUCTURE", map);
}

Core::SharedAttributeComposite AddHandBuiltInstance(const Core::SharedAttributeComposite& array)
{
    Core::AttributeMap map;
    map["ATTR_NAME_OFFSET"] = static_cast<unsigned long long>(0);
    return AppendEntry(array, "ATTR_NAME_MEMBER_STRUCTURE_INSTANCE", map);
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
