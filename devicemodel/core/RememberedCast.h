#pragma once
// A dynamic_cast across a device's classes walks the type graph: hundreds of
// instructions, paid on every controller command a drive forwards to its
// parent. Where one base of an object lies from another depends only on the
// object's dynamic type, so each thread remembers that distance (or that
// there is no such base) for the last few types it met. A type that names
// the same base class twice (ambiguous) must not be cast through this.
#include <cstddef>
#include <typeinfo>

namespace Core {

template <class To, class From>
To* RememberedCast(From* from)
{
    if (from == nullptr)
        return nullptr;
    struct Known {
        const std::type_info* type = nullptr;
        std::ptrdiff_t offset = 0;
        bool castable = false;
    };
    constexpr std::size_t kTypes = 8;
    thread_local Known known[kTypes];
    thread_local std::size_t next = 0;

    auto* bytes = reinterpret_cast<char*>(from);
    const std::type_info* type = &typeid(*from);
    for (const Known& entry : known) {
        if (entry.type == type)
            return entry.castable ? reinterpret_cast<To*>(bytes + entry.offset) : nullptr;
    }
    To* cast = dynamic_cast<To*>(from);
    known[next] = Known{type, cast != nullptr ? reinterpret_cast<char*>(cast) - bytes : 0, cast != nullptr};
    next = (next + 1) % kTypes;
    return cast;
}

} // namespace Core
