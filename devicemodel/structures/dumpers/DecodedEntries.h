#pragma once
// The decoded entries that the controller-structure dumpers hang on the
// member entries of a walked structure: bit entries, index entries, member
// annotations and hand-built array members. A member the structure entry
// lacks (an empty handle) takes nothing: the entries meant for it are
// dropped.
#include "common/CopyPtr.h"
#include "devicemodel/core/AttributeComposite.h"

#include <cstdint>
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

// ("attribute", value text) as the "ATTR_NAME_META_VALUE" of an entry.
Core::NamedAttribute MakeNamedValue(const std::string& attribute, const std::string& value);

// Appends to the parent a composite of that kind over the map; returns it
// (also when the parent is empty, so that its children go nowhere).
Core::SharedAttributeComposite AppendEntry(const Core::SharedAttributeComposite& parent, const char* kind,
                                           const Core::AttributeMap& map);

// A bit entry for each row, in table order, whose state in `value` records
// something: "ATTR_NAME_VALUE" = the bit number (8-bit), the named value and
// the row's status.
void AddFlagBitEntries(const Core::SharedAttributeComposite& member, std::span<const FlagBitRow> rows,
                       std::uint64_t value);

// Adds the named value (and the status, when not null) to the member entry's
// own map, keeping the keys the walk wrote.
void AnnotateMember(const Core::SharedAttributeComposite& member, const std::string& attribute,
                    const std::string& value, const char* status = nullptr);

// A member entry built by the dumper for an array the walk cannot see (one
// placed through an offset field), appended after the walked members:
// "ATTR_NAME_NAME", "ATTR_NAME_TYPE", "ATTR_NAME_SIZE" (entries, 64-bit),
// "ATTR_NAME_OFFSET" (as the offset field holds it) and "ATTR_NAME_VALUE".
Core::SharedAttributeComposite AddHandBuiltMember(const Core::SharedAttributeComposite& structure, const char* name,
                                                  const char* type, std::uint64_t entries,
                                                  const Core::AttributeValue& offset, const std::string& value);

// An integer field of the structure in the buffer, read by name; 0 when the
// buffer does not hold it.
std::uint64_t ReadStructureField(const char* structure, const char* field, const unsigned char* data,
                                 std::uint64_t size);

template <class T>
std::uint64_t ReadStructureField(const char* structure, const char* field, const Common::copy_ptr<T>& data)
{
    return ReadStructureField(structure, field, data.Bytes(), data.Size());
}

// A flag bit of a named member of a structure.
struct MemberBitRow {
    const char* member;
    FlagBitRow bit;
};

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
