#pragma once
// The attribute map's entry, which holds a value. Include AttributeValue.h,
// which includes this header at its end.
#include "common/Pair.h"
#include "devicemodel/core/AttributeMap.h"

#include <cstddef>
#include <new>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

namespace Core {

// One entry: `first` reads as the name's text, `second` is the value.
class AttributeEntry {
public:
    AttributeEntry(std::string_view name, const AttributeValue& value);
    AttributeEntry(const AttributeEntry& other);
    AttributeEntry(AttributeEntry&& other) noexcept;
    AttributeEntry& operator=(const AttributeEntry&) = delete;
    ~AttributeEntry();

    // As the library's named pair, for SetAttribute and the like.
    operator NamedAttribute() const;

    // For `auto& [name, value] : map`.
    template <std::size_t I>
    decltype(auto) get() const
    {
        if constexpr (I == 0)
            return (first);
        else
            return (second);
    }
    template <std::size_t I>
    decltype(auto) get()
    {
        if constexpr (I == 0)
            return (first);
        else
            return (second);
    }

    const std::string& first;
    // The flag below may sit in the value's tail padding: an entry is then
    // the size of a pointer and a value.
    [[no_unique_address]] AttributeValue second;

private:
    friend class AttributeMap;

    AttributeEntry(HeldAttributeName name, const AttributeValue& value);
    // The entry moved from `from`, whose life ends here (see the value's
    // relocation): a shift of the map's entries costs a few stores an entry.
    AttributeEntry(AttributeValue::Relocation relocation, AttributeEntry& from) noexcept
        : first(from.first), second(relocation, from.second), ownsName_(from.ownsName_)
    {
    }
    static void Relocate(AttributeEntry* to, AttributeEntry& from) noexcept
    {
        new (to) AttributeEntry(AttributeValue::Relocation{}, from);
    }

    // `first` is a name of the entry's own, not the shared table's.
    bool ownsName_ = false;
};

// Here, not in the map's class: an entry's size is known only now.
inline AttributeMap::iterator AttributeMap::End()
{
    return entries_ + size_;
}

inline AttributeMap::const_iterator AttributeMap::End() const
{
    return entries_ + size_;
}

} // namespace Core

template <>
struct std::tuple_size<Core::AttributeEntry> : std::integral_constant<std::size_t, 2> {};
template <>
struct std::tuple_element<0, Core::AttributeEntry> {
    using type = const std::string;
};
template <>
struct std::tuple_element<1, Core::AttributeEntry> {
    using type = Core::AttributeValue;
};
