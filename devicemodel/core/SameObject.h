#pragma once
// Lists of shared objects are searched by identity, not by value.

namespace Core {

// Erases the first entry that points at the same object as `object`;
// answers the position after it, or the end when none does.
template <class List, class Pointer>
typename List::iterator EraseFirstSameObject(List& list, const Pointer& object)
{
    for (auto it = list.Begin(); it != list.End(); ++it) {
        if (it->get() == object.get())
            return list.Erase(it);
    }
    return list.End();
}

} // namespace Core
