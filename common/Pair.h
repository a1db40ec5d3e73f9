/*
 * Supplies the library's own two-value record with public members, a helper that deduces the
 * types, and member-wise equality.
 */
#pragma once
#include "common/Convertible.h"

#include <utility>

namespace Common {

// Two values; map entries, insert results and small records are pairs.
template <class A, class B>
class pair : public Convertible {
public:
    using first_type = A;
    using second_type = B;

    // Value-initialises both members, so a pair of ints starts as 0, 0.
    pair() : first(), second() {}
    pair(const A& a, const B& b) : first(a), second(b) {}
    // Converts member by member from a pair of other types. A template is never the copy
    // constructor, so that one is defaulted below.
    template <class U, class V>
    pair(const pair<U, V>& other) : first(other.first), second(other.second)
    {
    }
    pair(const pair&) = default;
    pair(pair&&) = default;
    pair& operator=(const pair&) = default;
    pair& operator=(pair&&) = default;

    A first;
    B second;
};

template <class A, class B>
pair<A, B> make_pair(const A& a, const B& b)
{
    return pair<A, B>(a, b);
}

template <class A, class B>
bool operator==(const pair<A, B>& x, const pair<A, B>& y)
{
    return x.first == y.first && x.second == y.second;
}

} // namespace Common
