#pragma once
// The records a dumper hangs on the member entries of a walked structure:
// flag bits with their named values, the drive bits of a drive map, index
// entries of array elements, and keys added to a member's own map. Every
// function takes the member entry as FindStructureMember returned it and
// does nothing for an empty one, so a member the dictionary lacks simply
// loses its records.
#include "devicemodel/core/AttributeComposite.h"

#include <cstdint>
#include <optional>
#include <span>

// One decoded bit of a flag member. A row without a clear value is recorded
// only when its bit is set; with one, in both states. Statuses are null
// where the row has none; only the set side carries one.
struct FlagBitRow {
    const char* member;
    std::uint8_t bit;
    const char* attribute;
    const char* setValue;
    const char* setStatus;
    const char* clearValue;
};

// The rows of `member` in table order, tested against the flags.
void AddFlagBits(const Core::SharedAttributeComposite& entry, std::uint64_t flags, std::span<const FlagBitRow> rows,
                 const char* member);

// One bit entry per set bit of the map, in ascending order: the drive
// number (16-bit) and its device-number association.
void AddDriveBits(const Core::SharedAttributeComposite& entry, const unsigned char* map, std::uint64_t byteCount);

// An index entry for element `index`, holding also the keys given.
void AddIndexEntry(const Core::SharedAttributeComposite& entry, std::uint16_t index, Core::AttributeMap keys);

// The value of an "ATTR_NAME_META_VALUE" key: the attribute name a decoded
// item stands for and its value.
Core::AttributeValue MakeNamedValue(const char* attribute, const Core::AttributeValue& value);

// Adds (or replaces) one key of the member entry's own map, keeping the
// walked keys.
void AnnotateMember(const Core::SharedAttributeComposite& entry, const char* key, const Core::AttributeValue& value);

// A hand-built member entry appended to the structure entry: name, type,
// size and value, and the offset when one is given. Returned for its records.
Core::SharedAttributeComposite AddHandBuiltMember(const Core::SharedAttributeComposite& structure, const char* name,
                                                  const char* type, const Core::AttributeValue& size,
                                                  const std::optional<Core::AttributeValue>& offset,
                                                  const std::string& value);
