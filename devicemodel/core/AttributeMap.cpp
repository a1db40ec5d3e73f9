#include "devicemodel/core/AttributeValue.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <unordered_map>
#include <utility>

namespace Core {

namespace {

// Names come from the program's texts: a few thousand at most. The bounds
// keep a caller that builds names from outside input from growing the table
// without end; its names are then kept by their entries.
constexpr std::size_t kMostInternedNames = 16384;
constexpr std::size_t kLongestInternedName = 256;

// Texts held once for the life of the process.
class TextTable {
public:
    const std::string* Intern(std::string_view text)
    {
        if (text.size() > kLongestInternedName)
            return nullptr;
        std::lock_guard<std::mutex> lock(mutex_);
        const auto found = byText_.find(text);
        if (found != byText_.end())
            return found->second;
        if (texts_.size() >= kMostInternedNames)
            return nullptr;
        const std::string* interned = &texts_.emplace_back(text);
        byText_.emplace(*interned, interned);
        return interned;
    }

private:
    std::mutex mutex_;
    std::deque<std::string> texts_; // a deque keeps every text in place
    std::unordered_map<std::string_view, const std::string*> byText_;
};

} // namespace

namespace {

// Eight bytes of the name from `offset` (fewer, zero-filled, when the name is
// shorter).
std::uint64_t NameWord(std::string_view name, std::size_t offset)
{
    std::uint64_t word = 0;
    if (name.size() >= sizeof word)
        std::memcpy(&word, name.data() + offset, sizeof word);
    else if (!name.empty())
        std::memcpy(&word, name.data(), name.size());
    return word;
}

// Names share their "ATTR_NAME_" start: the length, the middle and the end
// tell them apart.
std::size_t NameCacheSlot(std::string_view name, unsigned slotBits)
{
    const std::size_t size = name.size();
    const std::size_t middle = size >= 8 ? size / 2 - 4 : 0;
    const std::size_t end = size >= 8 ? size - 8 : 0;
    const std::uint64_t mixed =
        (NameWord(name, end) * 0x9E3779B97F4A7C15ull ^ NameWord(name, middle) ^ size) * 0xC2B2AE3D27D4EB4Full;
    return static_cast<std::size_t>(mixed >> (64 - slotBits));
}

} // namespace

// Callers name attributes with the same names over and over, from literals
// and from the texts of named pairs alike: a small cache per thread, keyed by
// the name's characters and checked against them, answers most look-ups
// without the table's lock.
const std::string* InternedAttributeName(std::string_view name)
{
    static TextTable* names = new TextTable; // outlives every static map
    constexpr unsigned kCacheSlotBits = 10;
    thread_local const std::string* cache[std::size_t{1} << kCacheSlotBits] = {};
    const std::string*& slot = cache[NameCacheSlot(name, kCacheSlotBits)];
    if (slot != nullptr && slot->size() == name.size() && std::memcmp(slot->data(), name.data(), name.size()) == 0)
        return slot;
    const std::string* interned = names->Intern(name);
    if (interned != nullptr)
        slot = interned;
    return interned;
}

const std::string* InternedAttributeText(std::string_view text)
{
    // Operation names too: every operation's answer, and every status entry
    // of an operation a device cannot offer, carries its name.
    if (!text.starts_with("ATTR_VALUE_") && !text.starts_with("OPERATION_"))
        return nullptr;
    static TextTable* texts = new TextTable;
    return texts->Intern(text);
}

HeldAttributeName HoldAttributeName(std::string_view name)
{
    if (const std::string* interned = InternedAttributeName(name))
        return HeldAttributeName{*interned, false};
    return HeldAttributeName{*new std::string(name), true};
}

AttributeEntry::AttributeEntry(std::string_view name, const AttributeValue& value)
    : AttributeEntry(HoldAttributeName(name), value)
{
}

AttributeEntry::AttributeEntry(HeldAttributeName name, const AttributeValue& value)
    : first(name.text), second(value), ownsName_(name.owned)
{
}

// A shared name is shared again; an own name is copied.
AttributeEntry::AttributeEntry(const AttributeEntry& other)
    : first(other.ownsName_ ? *new std::string(other.first) : other.first), second(other.second),
      ownsName_(other.ownsName_)
{
}

// An own name moves with its heap block, so `first` still names it.
AttributeEntry::AttributeEntry(AttributeEntry&& other) noexcept
    : first(other.first), second(std::move(other.second)), ownsName_(other.ownsName_)
{
    other.ownsName_ = false;
}

AttributeEntry::~AttributeEntry()
{
    if (ownsName_)
        delete &first;
}

AttributeEntry::operator NamedAttribute() const
{
    return NamedAttribute(first, second);
}

AttributeMap::AttributeMap(const AttributeMap& other)
{
    if (other.size_ == 0)
        return;
    entries_ = static_cast<AttributeEntry*>(::operator new(other.size_ * sizeof(AttributeEntry)));
    capacity_ = other.size_;
    for (; size_ < other.size_; ++size_)
        new (entries_ + size_) AttributeEntry(other.entries_[size_]);
}

AttributeMap::AttributeMap(AttributeMap&& other) noexcept
    : entries_(std::exchange(other.entries_, nullptr)), size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0))
{
}

AttributeMap& AttributeMap::operator=(const AttributeMap& other)
{
    if (this != &other) {
        AttributeMap copy(other);
        *this = std::move(copy);
    }
    return *this;
}

AttributeMap& AttributeMap::operator=(AttributeMap&& other) noexcept
{
    if (this != &other) {
        Clear();
        ::operator delete(entries_);
        entries_ = std::exchange(other.entries_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
}

AttributeMap::~AttributeMap()
{
    Clear();
    ::operator delete(entries_);
}

std::size_t AttributeMap::LowerBound(std::string_view name) const
{
    std::size_t low = 0;
    std::size_t high = size_;
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (std::string_view(entries_[middle].first) < name)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

AttributeMap::iterator AttributeMap::Find(std::string_view name)
{
    const std::size_t index = LowerBound(name);
    return index < size_ && entries_[index].first == name ? entries_ + index : End();
}

AttributeMap::const_iterator AttributeMap::Find(std::string_view name) const
{
    return FindConst(name);
}

AttributeMap::const_iterator AttributeMap::FindConst(std::string_view name) const
{
    return const_cast<AttributeMap*>(this)->Find(name);
}

void AttributeMap::Grow()
{
    // By a quarter, at least four entries: a device's map stops at a few
    // dozen entries and keeps its block for as long as the device lives, so
    // the room it never uses counts more than the few extra moves.
    Reallocate(capacity_ + std::max<std::uint32_t>(4, capacity_ / 4));
}

void AttributeMap::ShrinkToFit()
{
    if (capacity_ > size_)
        Reallocate(size_);
}

void AttributeMap::Reallocate(std::uint32_t capacity)
{
    auto* moved =
        capacity == 0 ? nullptr : static_cast<AttributeEntry*>(::operator new(capacity * sizeof(AttributeEntry)));
    for (std::uint32_t i = 0; i < size_; ++i)
        AttributeEntry::Relocate(moved + i, entries_[i]);
    ::operator delete(entries_);
    entries_ = moved;
    capacity_ = capacity;
}

AttributeMap::iterator AttributeMap::EmplaceAt(std::size_t index, std::string_view name, const AttributeValue& value)
{
    // Made first: the value may live in this map, and the move below would
    // leave it behind.
    AttributeEntry made(name, value);
    if (size_ == capacity_)
        Grow();
    // Entries have a reference member, so they move by construction.
    for (std::size_t i = size_; i > index; --i)
        AttributeEntry::Relocate(entries_ + i, entries_[i - 1]);
    new (entries_ + index) AttributeEntry(std::move(made));
    ++size_;
    return entries_ + index;
}

Common::pair<AttributeMap::iterator, bool> AttributeMap::Insert(const NamedAttribute& entry)
{
    const std::size_t index = LowerBound(entry.first);
    if (index < size_ && entries_[index].first == entry.first) {
        entries_[index].second = entry.second;
        return Common::pair<iterator, bool>(entries_ + index, false);
    }
    return Common::pair<iterator, bool>(EmplaceAt(index, entry.first, entry.second), true);
}

Common::pair<AttributeMap::iterator, bool> AttributeMap::Replace(const NamedAttribute& entry)
{
    return Common::pair<iterator, bool>(Insert(entry).first, true);
}

AttributeValue& AttributeMap::operator[](std::string_view name)
{
    const std::size_t index = LowerBound(name);
    if (index < size_ && entries_[index].first == name)
        return entries_[index].second;
    return EmplaceAt(index, name, AttributeValue())->second;
}

std::size_t AttributeMap::Erase(std::string_view name)
{
    const std::size_t index = LowerBound(name);
    if (index >= size_ || entries_[index].first != name)
        return 0;
    entries_[index].~AttributeEntry();
    for (std::size_t i = index + 1; i < size_; ++i)
        AttributeEntry::Relocate(entries_ + i - 1, entries_[i]);
    --size_;
    return 1;
}

void AttributeMap::Clear()
{
    for (std::uint32_t i = 0; i < size_; ++i)
        entries_[i].~AttributeEntry();
    size_ = 0;
}

} // namespace Core
