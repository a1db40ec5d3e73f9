#pragma once
// The entries a dumper hangs on the members that the structure walk made:
// annotations in a member's own map, bit entries and index entries. Every
// helper does nothing for an empty member handle, so a member the
// dictionary lacks simply gets no decoded entries.
#include "devicemodel/core/AttributeComposite.h"
#include "devicemodel/core/AttributeValue.h"

// Adds (or replaces) one key of the member's own map; the walked keys stay.
void AnnotateMember(const Core::SharedAttributeComposite& member, const char* key, const Core::AttributeValue& value);
// The same for a named value ("ATTR_NAME_META_VALUE").
void AnnotateMember(const Core::SharedAttributeComposite& member, const char* key, const Core::NamedAttribute& named);

// Appends a child entry ("ATTR_NAME_BIT_POSITION", "ATTR_NAME_INDEX", ...)
// holding the map.
void AddDecodedEntry(const Core::SharedAttributeComposite& member, const char* kind, const Core::AttributeMap& map);

// The map of a decoded bit or element: its number under "ATTR_NAME_VALUE",
// the named value (attribute name, value) and, when not null, a status text.
Core::AttributeMap DecodedItem(const Core::AttributeValue& number, const char* attribute,
                               const Core::AttributeValue& value, const char* status = nullptr);

// Appends a member entry built by hand (not walked) to the structure entry:
// type, size, optional offset, name and value text, with the number types
// its caller chooses. Returns it, for its own decoded entries.
Core::SharedAttributeComposite AddHandBuiltMember(const Core::SharedAttributeComposite& structure, const char* type,
                                                  const Core::AttributeValue& size, const Core::AttributeValue* offset,
                                                  const char* name, const std::string& value);
