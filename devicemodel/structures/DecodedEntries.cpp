#include "devicemodel/structures/DecodedEntries.h"

#include "devicemodel/structures/DiagnosticTree.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace {

Core::SharedAttributeComposite NewDecodedEntry(const char* kind, const Core::AttributeMap& map)
{
    return Core::SharedAttributeComposite(new Core::AttributeComposite(kind, map));
}

} // namespace

void AddFlagBits(const Core::SharedAttributeComposite& entry, std::uint64_t flags, std::span<const FlagBitRow> rows,
                 const char* member)
{
    if (!entry)
        return;
    for (const FlagBitRow& row : rows) {
        if (std::string_view(row.member) != member || row.bit >= 64)
            continue;
        const bool set = (flags >> row.bit & 1) != 0;
        if (!set && row.clearValue == nullptr)
            continue;
        Core::AttributeMap map;
        map["ATTR_NAME_VALUE"] = static_cast<unsigned char>(row.bit);
        map["ATTR_NAME_META_VALUE"] = MakeNamedValue(row.attribute, set ? row.setValue : row.clearValue);
        if (set && row.setStatus != nullptr)
            map["ATTR_NAME_STATUS"] = row.setStatus;
        entry->AddChild(NewDecodedEntry("ATTR_NAME_BIT_POSITION", map));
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
        entry->AddChild(NewDecodedEntry("ATTR_NAME_BIT_POSITION", bit));
    }
}

void AddIndexEntry(const Core::SharedAttributeComposite& entry, std::uint16_t index, Core::AttributeMap keys)
{
    if (!entry)
        return;
    keys["ATTR_NAME_VALUE"] = static_cast<unsigned short>(index);
    entry->AddChild(NewDecodedEntry("ATTR_NAME_INDEX", keys));
}

Core::AttributeValue MakeNamedValue(const char* attribute, const Core::AttributeValue& value)
{
    Core::AttributeValue named;
    named = Core::NamedAttribute(attribute, value);
    return named;
}

void AnnotateMember(const Core::SharedAttributeComposite& entry, const char* key, const Core::AttributeValue& value)
{
    if (!entry)
        return;
    const auto* held = entry->second.Held<Core::AttributeMap>();
    Core::AttributeMap map = held != nullptr ? *held : Core::AttributeMap();
    map[key] = value;
    entry->second = Core::AttributeValue(map);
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
    const Core::SharedAttributeComposite member = NewDecodedEntry("ATTR_NAME_MEMBER", map);
    if (structure)
        structure->AddChild(member);
    return member;
}
