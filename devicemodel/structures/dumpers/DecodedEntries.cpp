/*
 * Builds and attaches the decoded parts of a diagnostic tree: keys in a member's own map, child
 * entries below a member, and whole members made by hand. DecodedItem only prepares a map, which a
 * caller can then pass to AddDecodedEntry.
 */
#include "devicemodel/structures/dumpers/DecodedEntries.h"

void AnnotateMember(const Core::SharedAttributeComposite& member, const char* key, const Core::AttributeValue& value)
{
    if (!member)
        return;
    // The map is taken out, changed and written back whole, which is what keeps the keys already
    // there.
    Core::AttributeMap map = member->second.ToMap();
    map[key] = value;
    member->second = map;
}

void AnnotateMember(const Core::SharedAttributeComposite& member, const char* key, const Core::NamedAttribute& named)
{
    if (!member)
        return;
    Core::AttributeMap map = member->second.ToMap();
    map[key] = named;
    member->second = map;
}

void AddDecodedEntry(const Core::SharedAttributeComposite& member, const char* kind, const Core::AttributeMap& map)
{
    if (member)
        member->AddChild(Core::SharedAttributeComposite(new Core::AttributeComposite(kind, map)));
}

Core::AttributeMap DecodedItem(const Core::AttributeValue& number, const char* attribute,
                               const Core::AttributeValue& value, const char* status)
{
    Core::AttributeMap map;
    map["ATTR_NAME_VALUE"] = number;
    map["ATTR_NAME_META_VALUE"] = Core::NamedAttribute(attribute, value);
    // A null status leaves the key out altogether, so readers can test for its presence.
    if (status != nullptr)
        map["ATTR_NAME_STATUS"] = status;
    return map;
}

Core::SharedAttributeComposite AddHandBuiltMember(const Core::SharedAttributeComposite& structure, const char* type,
                                                  const Core::AttributeValue& size, const Core::AttributeValue* offset,
                                                  const char* name, const std::string& value)
{
    Core::AttributeMap map;
    map["ATTR_NAME_TYPE"] = type;
    map["ATTR_NAME_SIZE"] = size;
    if (offset != nullptr)
        map["ATTR_NAME_OFFSET"] = *offset;
    map["ATTR_NAME_NAME"] = name;
    map["ATTR_NAME_VALUE"] = value;
    // The member is created before the structure is checked: with an empty structure handle the
    // caller still gets a usable member, but one attached to no tree.
    const Core::SharedAttributeComposite member(new Core::AttributeComposite("ATTR_NAME_MEMBER", map));
    if (structure)
        structure->AddChild(member);
    return member;
}
