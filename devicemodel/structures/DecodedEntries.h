#pragma once
// The decoded entries a dumper hangs on the member entries of a walked
// structure: flag bits with their named values, the drive bits of a drive
// map, index entries of array elements, keys added to a member's own map and
// hand-built members for arrays the walk cannot see. Every helper takes the
// member entry as FindStructureMember returned it; an empty one takes
// nothing, so a member the dictionary lacks simply loses its records.
#include "common/CopyPtr.h"
#include "devicemodel/core/AttributeComposite.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace Core {
class DeviceOperation;
}

// One flag bit of a member and what each of its states means. A state whose
// value is null records nothing; a null status adds no "ATTR_NAME_STATUS".
struct FlagBitRow {
    std::uint8_t bit;
    const char* attribute; // the named value's attribute name
    const char* setValue;
    const char* setStatus;
    const char* clearValue;
    const char* clearStatus;
};

// A flag bit of a named member of a structure.
struct MemberBitRow {
    const char* member;
    FlagBitRow bit;
};

// The value of an "ATTR_NAME_META_VALUE" key: the attribute name a decoded
// item stands for and its value.
Core::AttributeValue MakeNamedValue(const std::string& attribute, const Core::AttributeValue& value);

// Appends to the parent a composite of that kind over the map; returns it
// (also when the parent is empty, so that its children go nowhere).
Core::SharedAttributeComposite AppendEntry(const Core::SharedAttributeComposite& parent, const char* kind,
                                           const Core::AttributeMap& map);

// The map of a decoded bit or element: its number under "ATTR_NAME_VALUE"
// (in the caller's number type), the named value and, when not null, a
// status.
Core::AttributeMap DecodedItem(const Core::AttributeValue& number, const std::string& attribute,
                               const Core::AttributeValue& value, const char* status = nullptr);

// A bit entry for each row, in table order, whose state in `value` records
// something: "ATTR_NAME_VALUE" = the bit number (8-bit), the named value and
// the row's status.
void AddFlagBitEntries(const Core::SharedAttributeComposite& member, std::span<const FlagBitRow> rows,
                       std::uint64_t value);

// One bit entry per set bit of the map, in ascending order: the drive
// number (16-bit) and its device-number association.
void AddDriveBits(const Core::SharedAttributeComposite& entry, const unsigned char* map, std::uint64_t byteCount);

// An index entry for element `index`, holding also the keys given. Returned
// for its own decoded entries.
Core::SharedAttributeComposite AddIndexEntry(const Core::SharedAttributeComposite& entry, std::uint16_t index,
                                             Core::AttributeMap keys);

// Adds (or replaces) one key of the member entry's own map, keeping the
// walked keys.
void AnnotateMember(const Core::SharedAttributeComposite& member, const char* key, const Core::AttributeValue& value);

// Adds the named value (and the status, when not null) to the member entry's
// own map.
void AnnotateNamedValue(const Core::SharedAttributeComposite& member, const std::string& attribute,
                        const Core::AttributeValue& value, const char* status = nullptr);

// A member entry built by the dumper for an array the walk cannot see (one
// placed through an offset field, or a page that has no dictionary entry),
// appended after the walked members: "ATTR_NAME_NAME", "ATTR_NAME_TYPE",
// "ATTR_NAME_SIZE", "ATTR_NAME_OFFSET" when one is given and
// "ATTR_NAME_VALUE", with the number types the caller chose. Returned for
// its own decoded entries.
Core::SharedAttributeComposite AddHandBuiltMember(const Core::SharedAttributeComposite& structure, const char* name,
                                                  const char* type, const Core::AttributeValue& size,
                                                  const std::optional<Core::AttributeValue>& offset,
                                                  const std::string& value);

// A hand-built array of structures (a page that has no dictionary entry)
// appended to the structure entry, and one element of it, counted from its
// own start. Returned for their members.
Core::SharedAttributeComposite AddHandBuiltStructureArray(const Core::SharedAttributeComposite& structure,
                                                          const char* name, const char* type);
Core::SharedAttributeComposite AddHandBuiltInstance(const Core::SharedAttributeComposite& array);

// An integer field of the structure in the buffer, read by name; 0 when the
// buffer does not hold it.
std::uint64_t ReadStructureField(const char* structure, const char* field, const unsigned char* data,
                                 std::uint64_t size);

template <class T>
std::uint64_t ReadStructureField(const char* structure, const char* field, const Common::copy_ptr<T>& data)
{
    return ReadStructureField(structure, field, data.Bytes(), data.Size());
}

// For each row in table order: the row's bit entry on its member entry
// (FindStructureMember), judged by the member's value in the buffer.
void AddMemberBitEntries(Core::DeviceOperation& operation, const Core::SharedAttributeComposite& structureEntry,
                         const char* structure, std::span<const MemberBitRow> rows, const unsigned char* data,
                         std::uint64_t size);

template <class T>
void AddMemberBitEntries(Core::DeviceOperation& operation, const Core::SharedAttributeComposite& structureEntry,
                         const char* structure, std::span<const MemberBitRow> rows, const Common::copy_ptr<T>& data)
{
    AddMemberBitEntries(operation, structureEntry, structure, rows, data.Bytes(), data.Size());
}
