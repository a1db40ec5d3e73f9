#pragma once
// The library's ordered map: a linked list of entries in ascending key order
// with a one-entry cache of the last lookup. Maps hold tens of entries, so
// lookups walk the list; the cache serves the usual "look up, then read or
// update the same key" pattern.
#include "common/Convertible.h"
#include "common/List.h"
#include "common/Pair.h"

#include <cstddef>

namespace Common {

// Key order: integers by value in their own type, texts byte-wise with a
// prefix before the longer text (std::string's own order).
template <class K>
struct less {
    bool operator()(const K& a, const K& b) const { return a < b; }
};

template <class K, class V, class Less = less<K>>
class map : public Convertible {
public:
    using key_type = K;
    using mapped_type = V;
    using value_type = pair<K, V>;
    using iterator = ListIterator<value_type, value_type&, value_type*>;
    using const_iterator = ListIterator<value_type, const value_type&, const value_type*>;

    map() = default;
    // A copy starts with an invalid cache: the cached node belongs to the source.
    map(const map& other) : Convertible(other), entries_(other.entries_) {}
    map(map&& other) noexcept : entries_(std::move(other.entries_)) { other.cacheValid_ = false; }
    map& operator=(const map& other)
    {
        if (this != &other) {
            entries_ = other.entries_;
            cacheValid_ = false;
        }
        return *this;
    }
    map& operator=(map&& other) noexcept
    {
        if (this != &other) {
            entries_ = std::move(other.entries_);
            cacheValid_ = false;
            other.cacheValid_ = false;
        }
        return *this;
    }

    // The entry of the key, or End(); remembers the answer (a miss too).
    iterator Find(const K& key)
    {
        if (cacheValid_ && Same(cachedKey_, key))
            return iterator(cachedNode_);
        iterator found = Locate(key);
        Remember(key, found);
        return found;
    }

    // As Find, without touching the cache.
    const_iterator FindConst(const K& key) const
    {
        if (cacheValid_ && Same(cachedKey_, key))
            return const_iterator(cachedNode_);
        return const_cast<map*>(this)->Locate(key);
    }

    bool Contains(const K& key) const { return FindConst(key) != End(); }

    // Adds the entry in key order; an existing key keeps its node and takes
    // the new value. The flag tells whether a new entry was made.
    pair<iterator, bool> Insert(const value_type& entry)
    {
        iterator position = entries_.Begin();
        for (; position != entries_.End(); ++position) {
            if (less_(entry.first, position->first))
                break;
            if (!less_(position->first, entry.first)) {
                position->second = entry.second;
                Remember(entry.first, position);
                return pair<iterator, bool>(position, false);
            }
        }
        iterator added = entries_.Insert(position, entry);
        Remember(entry.first, added);
        return pair<iterator, bool>(added, true);
    }

    // As Insert, but an existing entry is replaced by a new node at the same
    // position; the result always names the new node.
    pair<iterator, bool> Replace(const value_type& entry)
    {
        iterator existing = Locate(entry.first);
        if (existing == End())
            return Insert(entry);
        iterator added = entries_.Insert(existing, entry);
        entries_.Erase(existing);
        Remember(added->first, added);
        return pair<iterator, bool>(added, true);
    }

    // The value of the key, made with its default value when absent.
    V& operator[](const K& key)
    {
        iterator found = Find(key);
        if (found == End())
            found = Insert(value_type(key, V())).first;
        return found->second;
    }

    // Removes the key's entry; 1 when there was one, else 0.
    std::size_t Erase(const K& key)
    {
        iterator found = Locate(key);
        if (found == End())
            return 0;
        Remember(key, End());
        entries_.Erase(found);
        return 1;
    }

    void Clear()
    {
        entries_.Clear();
        cacheValid_ = false;
    }

    iterator Begin() { return entries_.Begin(); }
    iterator End() { return entries_.End(); }
    const_iterator Begin() const { return entries_.Begin(); }
    const_iterator End() const { return entries_.End(); }
    iterator begin() { return Begin(); }
    iterator end() { return End(); }
    const_iterator begin() const { return Begin(); }
    const_iterator end() const { return End(); }

    std::size_t Size() const { return entries_.Size(); }
    bool IsEmpty() const { return entries_.IsEmpty(); }

private:
    bool Same(const K& a, const K& b) const { return !less_(a, b) && !less_(b, a); }

    iterator Locate(const K& key)
    {
        for (iterator it = entries_.Begin(); it != entries_.End(); ++it) {
            if (less_(key, it->first))
                break; // sorted: the key cannot come later
            if (!less_(it->first, key))
                return it;
        }
        return entries_.End();
    }

    void Remember(const K& key, iterator node)
    {
        cachedKey_ = key;
        cachedNode_ = node.GetNode();
        cacheValid_ = true;
    }

    list<value_type> entries_;
    bool cacheValid_ = false;
    K cachedKey_{};
    Detail::ListNodeBase* cachedNode_ = nullptr;
    [[no_unique_address]] Less less_{};
};

} // namespace Common
