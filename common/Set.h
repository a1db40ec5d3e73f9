#pragma once
// A set is a map whose value carries no meaning.
#include "common/Map.h"

namespace Common {

template <class T, class Less = less<T>>
class set : public map<T, char, Less> {
public:
    using Base = map<T, char, Less>;
    using typename Base::iterator;
    using Base::Insert;

    // Adds the element unless an equal one is present.
    pair<iterator, bool> Insert(const T& element) { return Base::Insert(typename Base::value_type(element, 0)); }
};

} // namespace Common
