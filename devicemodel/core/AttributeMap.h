#pragma once
// The attribute map: named values in name order (byte order, a prefix before
// the longer name), as every iteration sees them. A device holds a few dozen
// attributes and a structure dump thousands of small maps, so the map keeps
// its entries in one sorted block, found by binary search, and each entry's
// name is a reference to one process-wide copy of that name: a map costs one
// allocation, not a node, a name and a value holder per attribute.
//
// Insertion and erasure move the entries behind them, and shrinking moves
// them all: an iterator or a reference into the map holds only until the map
// next changes in size or is shrunk.
// Include AttributeValue.h: a value holds a map in place, so this header
// comes before the value's class and AttributeEntry.h, the entries, after it.
#include "common/Pair.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Core {

class AttributeValue;
class AttributeEntry;
using NamedAttribute = Common::pair<std::string, AttributeValue>;

// The one copy of an attribute name that every map shares. Names are program
// constants, so the table stays small; past a bound (on the count and the
// length of names) null is returned and the entry keeps a name of its own.
const std::string* InternedAttributeName(std::string_view name);
// A name as a holder keeps it: the shared copy, or past the table's bounds a
// copy of the holder's own (`owned`), which the holder deletes.
struct HeldAttributeName {
    const std::string& text;
    bool owned;
};
HeldAttributeName HoldAttributeName(std::string_view name);
// The same for value texts of the program's vocabulary ("ATTR_VALUE_..."
// and the operation names, "OPERATION_..."), which most devices hold several
// of: null for any other text (and past the same bounds).
const std::string* InternedAttributeText(std::string_view text);

class AttributeMap {
public:
    using key_type = std::string;
    using mapped_type = AttributeValue;
    using value_type = AttributeEntry;
    using iterator = AttributeEntry*;
    using const_iterator = const AttributeEntry*;

    AttributeMap() = default;
    AttributeMap(const AttributeMap& other);
    AttributeMap(AttributeMap&& other) noexcept;
    AttributeMap& operator=(const AttributeMap& other);
    AttributeMap& operator=(AttributeMap&& other) noexcept;
    ~AttributeMap();

    // The entry of the name, or End().
    iterator Find(std::string_view name);
    const_iterator Find(std::string_view name) const;
    const_iterator FindConst(std::string_view name) const;
    bool Contains(std::string_view name) const { return FindConst(name) != End(); }

    // Adds the entry in name order; an existing name takes the new value.
    // The flag tells whether a new entry was made.
    Common::pair<iterator, bool> Insert(const NamedAttribute& entry);
    // As Insert, with the flag always set (the name's entry holds the value).
    Common::pair<iterator, bool> Replace(const NamedAttribute& entry);

    // The value of the name, made empty (the empty text) when absent.
    AttributeValue& operator[](std::string_view name);

    // Removes the name's entry; 1 when there was one, else 0.
    std::size_t Erase(std::string_view name);
    void Clear();

    iterator Begin() { return entries_; }
    iterator End();
    const_iterator Begin() const { return entries_; }
    const_iterator End() const;
    iterator begin() { return Begin(); }
    iterator end() { return End(); }
    const_iterator begin() const { return Begin(); }
    const_iterator end() const { return End(); }

    std::size_t Size() const { return size_; }
    bool IsEmpty() const { return size_ == 0; }
    // Gives back the room that no entry uses; every entry moves.
    void ShrinkToFit();

private:
    // The first entry whose name is not before `name`.
    std::size_t LowerBound(std::string_view name) const;
    // Makes an entry at `index` (entries from there move up one place).
    iterator EmplaceAt(std::size_t index, std::string_view name, const AttributeValue& value);
    void Grow();
    void Reallocate(std::uint32_t capacity);

    AttributeEntry* entries_ = nullptr;
    std::uint32_t size_ = 0;
    std::uint32_t capacity_ = 0;
};

} // namespace Core
