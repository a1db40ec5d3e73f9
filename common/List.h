#pragma once
// The library's circular doubly linked list. The sentinel lives inside the
// list object, so an unused list owns no memory; End() is the sentinel.
#include <cstddef>
#include <utility>

namespace Common {

namespace Detail {

struct ListNodeBase {
    ListNodeBase* next;
    ListNodeBase* previous;
};

template <class T>
struct ListNode : ListNodeBase {
    template <class... Args>
    explicit ListNode(Args&&... args) : ListNodeBase{nullptr, nullptr}, value(std::forward<Args>(args)...)
    {
    }
    T value;
};

} // namespace Detail

template <class T>
class list;

template <class T, class Ref, class Ptr>
class ListIterator {
public:
    using value_type = T;
    using reference = Ref;
    using pointer = Ptr;
    using difference_type = std::ptrdiff_t;

    ListIterator() : node_(nullptr) {}
    explicit ListIterator(Detail::ListNodeBase* node) : node_(node) {}
    // A mutable iterator converts to a read-only one.
    template <class R, class P>
    ListIterator(const ListIterator<T, R, P>& other) : node_(other.GetNode())
    {
    }

    Ref operator*() const { return static_cast<Detail::ListNode<T>*>(node_)->value; }
    Ptr operator->() const { return &static_cast<Detail::ListNode<T>*>(node_)->value; }

    ListIterator& operator++()
    {
        node_ = node_->next;
        return *this;
    }
    ListIterator operator++(int)
    {
        ListIterator old = *this;
        node_ = node_->next;
        return old;
    }
    ListIterator& operator--()
    {
        node_ = node_->previous;
        return *this;
    }
    ListIterator operator--(int)
    {
        ListIterator old = *this;
        node_ = node_->previous;
        return old;
    }

    template <class R, class P>
    bool operator==(const ListIterator<T, R, P>& other) const
    {
        return node_ == other.GetNode();
    }

    Detail::ListNodeBase* GetNode() const { return node_; }

private:
    Detail::ListNodeBase* node_;
};

template <class T>
class list {
public:
    using value_type = T;
    using iterator = ListIterator<T, T&, T*>;
    using const_iterator = ListIterator<T, const T&, const T*>;

    list() { sentinel_.next = sentinel_.previous = &sentinel_; }

    list(const list& other) : list()
    {
        for (const T& value : other)
            PushBack(value);
    }

    list(list&& other) noexcept : list() { TakeNodes(other); }

    list& operator=(const list& other)
    {
        if (this != &other) {
            list copy(other);
            Clear();
            TakeNodes(copy);
        }
        return *this;
    }

    list& operator=(list&& other) noexcept
    {
        if (this != &other) {
            Clear();
            TakeNodes(other);
        }
        return *this;
    }

    ~list() { Clear(); }

    void PushBack(const T& value) { Insert(End(), value); }
    void PushBack(T&& value) { Insert(End(), std::move(value)); }

    // Links a copy of the value before the given position.
    iterator Insert(const_iterator before, const T& value)
    {
        auto* node = new Detail::ListNode<T>(value);
        Link(before.GetNode(), node);
        return iterator(node);
    }

    // Links the value itself, moved, before the given position.
    iterator Insert(const_iterator before, T&& value)
    {
        auto* node = new Detail::ListNode<T>(std::move(value));
        Link(before.GetNode(), node);
        return iterator(node);
    }

    // Unlinks and destroys the node; returns the one that followed it.
    iterator Erase(const_iterator position)
    {
        Detail::ListNodeBase* node = position.GetNode();
        Detail::ListNodeBase* next = node->next;
        node->previous->next = next;
        next->previous = node->previous;
        delete static_cast<Detail::ListNode<T>*>(node);
        return iterator(next);
    }

    void Clear()
    {
        Detail::ListNodeBase* node = sentinel_.next;
        while (node != &sentinel_) {
            Detail::ListNodeBase* next = node->next;
            delete static_cast<Detail::ListNode<T>*>(node);
            node = next;
        }
        sentinel_.next = sentinel_.previous = &sentinel_;
    }

    iterator Begin() { return iterator(sentinel_.next); }
    iterator End() { return iterator(&sentinel_); }
    const_iterator Begin() const { return const_iterator(sentinel_.next); }
    const_iterator End() const { return const_iterator(const_cast<Detail::ListNodeBase*>(&sentinel_)); }

    // For range-based for.
    iterator begin() { return Begin(); }
    iterator end() { return End(); }
    const_iterator begin() const { return Begin(); }
    const_iterator end() const { return End(); }

    // Counted by walking the nodes.
    std::size_t Size() const
    {
        std::size_t n = 0;
        for (const Detail::ListNodeBase* node = sentinel_.next; node != &sentinel_; node = node->next)
            ++n;
        return n;
    }

    bool IsEmpty() const { return sentinel_.next == &sentinel_; }

private:
    static void Link(Detail::ListNodeBase* before, Detail::ListNodeBase* node)
    {
        node->next = before;
        node->previous = before->previous;
        before->previous->next = node;
        before->previous = node;
    }

    void TakeNodes(list& other)
    {
        if (other.IsEmpty())
            return;
        sentinel_.next = other.sentinel_.next;
        sentinel_.previous = other.sentinel_.previous;
        sentinel_.next->previous = &sentinel_;
        sentinel_.previous->next = &sentinel_;
        other.sentinel_.next = other.sentinel_.previous = &other.sentinel_;
    }

    Detail::ListNodeBase sentinel_;
};

} // namespace Common
