#pragma once
// A walk over the nodes of a Common::map or Common::list whose elements are
// texts or begin with a text key, for the key equal to a given text.
#include <string>

namespace Operations {

namespace StringKeyDetail {
inline const std::string& KeyOf(const std::string& element)
{
    return element;
}
// A map's pair, or any element whose first member is its key.
template <class Element>
const std::string& KeyOf(const Element& element)
{
    return element.first;
}
} // namespace StringKeyDetail

// Advances `start` up to `end` and answers the first node whose key equals
// `key` byte for byte, with equal length; `end` when none does (at once for
// an empty range). `start` is left on the node answered.
template <class Iterator>
Iterator StringKeyMapFind(Iterator& start, Iterator end, const std::string& key)
{
    for (; start != end; ++start)
        if (StringKeyDetail::KeyOf(*start) == key)
            return start;
    return end;
}

} // namespace Operations
