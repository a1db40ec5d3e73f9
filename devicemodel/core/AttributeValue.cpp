/*
 * Holds one value of several types in a tagged union, where kind_ names the live member. Strings,
 * maps and Common::Any members are built in place and ended by Destroy, while numbers and pointers
 * need neither. Long texts of the program's vocabulary become a pointer to one shared copy, yet
 * still answer as ordinary strings. Where the source may lie inside the old value, an assignment
 * makes the new value first, then destroys the old one and moves the new one in. The last part
 * gives Common::Any the text and equality of the Core types, which lead back to
 * AttributeValue::Equals for nested values.
 */
#include "devicemodel/core/AttributeValue.h"

#include "common/SecureZero.h"
#include "devicemodel/core/AttributeComposite.h"
#include "devicemodel/core/OperationReturn.h"

#include <cstdio>
#include <vector>

namespace {

// Whether every element of `a` can be paired with its own equal element of
// `b`: the two hold the same values with the same counts, in any order.
template <class Container, class Same>
bool SameElementsWithCounts(const Container& a, const Container& b, Same same)
{
    using T = typename Container::value_type;
    // With equal sizes, a partner for each element of `a` uses up all of `b`, so no second pass
    // the other way is needed.
    if (a.Size() != b.Size())
        return false;
    std::vector<const T*> unmatched;
    for (const T& element : b)
        unmatched.push_back(&element);
    for (const T& element : a) {
        bool found = false;
        for (auto it = unmatched.begin(); it != unmatched.end(); ++it) {
            if (same(element, **it)) {
                // A matched element is taken out so that it cannot serve twice: for 1, 1, 2
                // against 1, 2, 2 the second 1 finds no partner.
                unmatched.erase(it);
                found = true;
                break;
            }
        }
        if (!found)
            return false;
    }
    return true;
}

// Both maps hold the same names with equal values.
bool SameEntries(const Core::AttributeMap& a, const Core::AttributeMap& b)
{
    // Both maps iterate in name order, so for equal maps the partner is the first unmatched entry
    // and the search stays short.
    return SameElementsWithCounts(a, b, [](const Core::AttributeEntry& x, const Core::AttributeEntry& y) {
        return x.first == y.first && x.second.Equals(y.second);
    });
}

// Lists give their elements no text, so n elements read as n - 1 blanks.
std::string BlanksBetween(std::size_t count)
{
    // The count is unsigned, so 0 must be caught before subtracting or it would wrap to a huge
    // length. Three elements give two blanks; none and one both give the empty text.
    return std::string(count > 0 ? count - 1 : 0, ' ');
}

} // namespace

namespace Core {

AttributeValue::AttributeValue() : kind_(Kind::Text)
{
    new (&text_) std::string();
}

AttributeValue::AttributeValue(const AttributeValue& other)
{
    ConstructFrom(other);
}

AttributeValue::AttributeValue(AttributeValue&& other) noexcept
{
    ConstructFrom(std::move(other));
}

AttributeValue& AttributeValue::operator=(const AttributeValue& other)
{
    if (this != &other) {
        // Copied first: the other may be held inside this value (a map entry).
        AttributeValue copy(other);
        Destroy();
        // Only the copy above can throw, and it runs while the old value is still whole, so a
        // failed assignment leaves this value unchanged.
        ConstructFrom(std::move(copy));
    }
    return *this;
}

AttributeValue& AttributeValue::operator=(AttributeValue&& other) noexcept
{
    if (this != &other) {
        // Taken out first, as the other may sit in a map that this value holds and that Destroy is
        // about to end.
        AttributeValue taken(std::move(other));
        Destroy();
        ConstructFrom(std::move(taken));
    }
    return *this;
}

AttributeValue::~AttributeValue()
{
    Destroy();
}

// Ends the live member but leaves kind_ as it was. The caller must build a new member at once, or
// the destructor would end the old one a second time. A shared text needs nothing here: its
// characters belong to the table, which keeps them for the life of the process.
void AttributeValue::Destroy() noexcept
{
    if (kind_ == Kind::Text)
        text_.~basic_string();
    else if (kind_ == Kind::Map)
        map_.~AttributeMap();
    else if (kind_ == Kind::Other)
        other_.~Any();
}

// Expects raw storage: a live member must have gone through Destroy before, since the placement
// new below would overwrite it without ending it.
void AttributeValue::ConstructFrom(const AttributeValue& other)
{
    kind_ = other.kind_;
    switch (kind_) {
    case Kind::Text:
        new (&text_) std::string(other.text_);
        break;
    case Kind::Map:
        new (&map_) AttributeMap(other.map_);
        break;
    case Kind::Other:
        new (&other_) Common::Any(other.other_);
        break;
    default:
        // Plain values: the widest member carries every one of them.
        unsignedLongLong_ = other.unsignedLongLong_;
        break;
    }
}

// The other is left holding nothing, as a moved-from holder always was.
void AttributeValue::ConstructFrom(AttributeValue&& other) noexcept
{
    kind_ = other.kind_;
    switch (kind_) {
    case Kind::Text:
        new (&text_) std::string(std::move(other.text_));
        break;
    case Kind::Map:
        new (&map_) AttributeMap(std::move(other.map_));
        break;
    case Kind::Other:
        new (&other_) Common::Any(std::move(other.other_));
        break;
    default:
        unsignedLongLong_ = other.unsignedLongLong_;
        break;
    }
    // A moved-from string, map or holder is still a live object and needs its destructor before
    // the empty holder takes its place. The other then has kind Other, not an empty text, and can
    // be destroyed or assigned as usual.
    other.Destroy();
    other.kind_ = Kind::Other;
    new (&other.other_) Common::Any();
}

// Texts up to the string's inline length stay inline: only longer ones are
// worth a look in the shared table.
const std::string* AttributeValue::SharedTextFor(std::string_view text)
{
    // An empty string's capacity is the inline length. Where that is 15, "ATTR_VALUE_X_TRUE" with
    // 17 characters is looked up, while "OPERATION_X" with 11 stays inline and never takes the
    // table's lock.
    return text.size() > std::string().capacity() ? InternedAttributeText(text) : nullptr;
}

// Writes the kind and the pointer without ending an earlier member, so it serves only a value that
// has none yet. On false nothing has been touched and the caller builds a string of its own.
bool AttributeValue::ShareText(std::string_view text)
{
    const std::string* shared = SharedTextFor(text);
    if (shared == nullptr)
        return false;
    kind_ = Kind::SharedText;
    sharedText_ = shared;
    return true;
}

void AttributeValue::ConstructText(std::string_view text)
{
    if (!ShareText(text)) {
        kind_ = Kind::Text;
        new (&text_) std::string(text);
    }
}

void AttributeValue::ConstructText(std::string&& text)
{
    // The look-up takes only a view, so the caller's string is still intact when it has to be
    // moved from below.
    if (!ShareText(text)) {
        kind_ = Kind::Text;
        new (&text_) std::string(std::move(text));
    }
}

void AttributeValue::SetText(const std::string& text)
{
    AttributeValue made(text); // made first: the text may be held inside this value
    Destroy();
    ConstructFrom(std::move(made));
}

template <class T>
void AttributeValue::SetAny(const T& value)
{
    Common::Any held(value); // made first: the value may be held inside this value
    Destroy();
    kind_ = Kind::Other;
    new (&other_) Common::Any(std::move(held));
}

// A plain value: the union member named by the kind.
#define VW_SET_PLAIN(KIND, MEMBER, VALUE) \
    do {                                   \
        Destroy();                         \
        kind_ = Kind::KIND;                \
        unsignedLongLong_ = 0;             \
        MEMBER = (VALUE);                  \
    } while (false)

AttributeValue::AttributeValue(const std::string& text)
{
    ConstructText(text);
}

AttributeValue::AttributeValue(std::string&& text)
{
    ConstructText(std::move(text));
}

// Copies the characters, with null taken as the empty text. Assigning a const char* differs: it
// keeps the pointer.
AttributeValue::AttributeValue(const char* text)
{
    ConstructText(text != nullptr ? std::string_view(text) : std::string_view());
}

// The whole word is zeroed before the narrow member is set, because copying and moving read it
// through unsignedLongLong_ whatever the kind. The other narrow integers below do the same.
AttributeValue::AttributeValue(unsigned char value) : unsignedLongLong_(0), kind_(Kind::UnsignedChar)
{
    unsignedChar_ = value;
}

AttributeValue::AttributeValue(unsigned short value) : unsignedLongLong_(0), kind_(Kind::UnsignedShort)
{
    unsignedShort_ = value;
}

AttributeValue::AttributeValue(unsigned int value) : unsignedLongLong_(0), kind_(Kind::UnsignedInt)
{
    unsignedInt_ = value;
}

AttributeValue::AttributeValue(int value) : unsignedLongLong_(0), kind_(Kind::SignedInt)
{
    signedInt_ = value;
}

AttributeValue::AttributeValue(unsigned long long value) : unsignedLongLong_(value), kind_(Kind::UnsignedLongLong) {}

AttributeValue::AttributeValue(double value) : double_(value), kind_(Kind::Double) {}

AttributeValue::AttributeValue(const AttributeMap& map) : map_(map), kind_(Kind::Map) {}

AttributeValue::AttributeValue(AttributeMap&& map) : map_(std::move(map)), kind_(Kind::Map) {}

// Lists and groups have no union member of their own, so they live in the Any, and their text and
// equality come from the specializations at the end.
AttributeValue::AttributeValue(const AttributeValueList& values) : other_(values), kind_(Kind::Other) {}
AttributeValue::AttributeValue(const OperationReturnList& results) : other_(results), kind_(Kind::Other) {}
AttributeValue::AttributeValue(const SharedAttributeComposite& group) : other_(group), kind_(Kind::Other) {}

AttributeValue& AttributeValue::operator=(const std::string& text)
{
    // A text found in the table must not be written into the held string; SetText drops that
    // string and keeps the pointer instead.
    if (kind_ == Kind::Text && SharedTextFor(text) == nullptr)
        text_ = text; // keeps the held string's room
    else
        SetText(text);
    return *this;
}

// A text replacing a text moves into the held string: dumps fill maps of
// empty texts, member by member.
AttributeValue& AttributeValue::operator=(std::string&& text)
{
    if (kind_ == Kind::Text) {
        // Looked up before the held string is touched, since `text` may be that very string. The
        // result points into the table, so it stays valid when the string is destroyed below.
        const std::string* shared = SharedTextFor(text);
        if (shared == nullptr) {
            text_ = std::move(text);
        } else {
            text_.~basic_string();
            kind_ = Kind::SharedText;
            sharedText_ = shared;
        }
        return *this;
    }
    AttributeValue made(std::move(text)); // made first: the text may be held inside this value
    Destroy();
    ConstructFrom(std::move(made));
    return *this;
}

AttributeValue& AttributeValue::operator=(const char* text)
{
    // Keeps the pointer, not the characters: they must outlive this value and its copies, and a
    // later change to them shows in its text.
    VW_SET_PLAIN(Chars, chars_, text);
    return *this;
}

AttributeValue& AttributeValue::operator=(char* text)
{
    // Has a kind of its own so that Type can report char* apart from const char*; the characters
    // stay the caller's here as well.
    VW_SET_PLAIN(MutableChars, mutableChars_, text);
    return *this;
}

AttributeValue& AttributeValue::operator=(unsigned char value)
{
    VW_SET_PLAIN(UnsignedChar, unsignedChar_, value);
    return *this;
}

AttributeValue& AttributeValue::operator=(unsigned short value)
{
    VW_SET_PLAIN(UnsignedShort, unsignedShort_, value);
    return *this;
}

AttributeValue& AttributeValue::operator=(unsigned int value)
{
    VW_SET_PLAIN(UnsignedInt, unsignedInt_, value);
    return *this;
}

AttributeValue& AttributeValue::operator=(unsigned long long value)
{
    VW_SET_PLAIN(UnsignedLongLong, unsignedLongLong_, value);
    return *this;
}

#undef VW_SET_PLAIN

AttributeValue& AttributeValue::operator=(const AttributeMap& map)
{
    AttributeValue made(map); // made first: the map may be held inside this value
    Destroy();
    ConstructFrom(std::move(made));
    return *this;
}

AttributeValue& AttributeValue::operator=(const NamedAttribute& named)
{
    // The pair is kept whole, name included, so the value then reads as a pair with an empty text
    // and not as the value inside it.
    SetAny(named);
    return *this;
}

const std::type_info& AttributeValue::Type() const
{
    // Both text kinds report std::string: whether a text is shared is a matter of storage that
    // callers do not see.
    switch (kind_) {
    case Kind::Text:
    case Kind::SharedText:
        return typeid(std::string);
    case Kind::Chars:
        return typeid(const char*);
    case Kind::MutableChars:
        return typeid(char*);
    case Kind::UnsignedChar:
        return typeid(unsigned char);
    case Kind::UnsignedShort:
        return typeid(unsigned short);
    case Kind::UnsignedInt:
        return typeid(unsigned int);
    case Kind::SignedInt:
        return typeid(int);
    case Kind::UnsignedLongLong:
        return typeid(unsigned long long);
    case Kind::Double:
        return typeid(double);
    case Kind::Map:
        return typeid(AttributeMap);
    case Kind::Other:
        break;
    }
    return other_.Type();
}

// The texts Common::Any gives the same held types.
std::string AttributeValue::ToString() const
{
    switch (kind_) {
    case Kind::Text:
        return text_;
    case Kind::SharedText:
        return *sharedText_;
    case Kind::Chars:
        return Common::Detail::AnyCharsText(chars_);
    case Kind::MutableChars:
        return Common::Detail::AnyCharsText(mutableChars_);
    case Kind::UnsignedChar:
        return Common::Detail::AnyUnsignedText(unsignedChar_);
    case Kind::UnsignedShort:
        return Common::Detail::AnyUnsignedText(unsignedShort_);
    case Kind::UnsignedInt:
        return Common::Detail::AnyUnsignedText(unsignedInt_);
    case Kind::SignedInt:
        return Common::Detail::AnySignedText(signedInt_);
    case Kind::UnsignedLongLong:
        return Common::Detail::AnyUnsignedText(unsignedLongLong_);
    case Kind::Double:
        return Common::Detail::AnyDoubleText(double_);
    case Kind::Map:
        return std::string(); // as a map's holder gives it
    case Kind::Other:
        break;
    }
    return other_.ToString();
}

bool AttributeValue::HasText(std::string_view text) const
{
    // Texts and character pointers are compared in place, without building a string.
    // SetAttributeUnlessEmpty and HasAttributeWithValue come through here.
    if (kind_ == Kind::Text)
        return text_ == text;
    if (kind_ == Kind::SharedText)
        return *sharedText_ == text;
    if (kind_ == Kind::Chars || kind_ == Kind::MutableChars) {
        const char* held = kind_ == Kind::Chars ? chars_ : mutableChars_;
        // A null pointer counts as the empty text and must be caught first, as comparing with it
        // would read through null.
        return held != nullptr ? text == held : text.empty();
    }
    // The rest match by their formatted text, so a map matches only the empty text.
    return ToString() == text;
}

AttributeValueList AttributeValue::ToList() const
{
    const AttributeValueList* held = Held<AttributeValueList>();
    // A value of another type gives an empty list, so the result alone does not tell it from a
    // list without elements. ToMap works the same way.
    return held != nullptr ? *held : AttributeValueList();
}

AttributeMap AttributeValue::ToMap() const
{
    const AttributeMap* held = Held<AttributeMap>();
    return held != nullptr ? *held : AttributeMap();
}

// Both hold a value of the same type and the values are equal; character
// pointers compare by address, as Common::Any compares them.
bool AttributeValue::Equals(const AttributeValue& other) const
{
    // Texts come before the test of kinds because equal characters may be held as Text on one side
    // and SharedText on the other. When just one side is a text the two are unequal.
    const std::string* text = Held<std::string>();
    const std::string* otherText = other.Held<std::string>();
    if (text != nullptr || otherText != nullptr)
        return text != nullptr && otherText != nullptr && *text == *otherText;
    // There is no conversion between types: a signed 5 and an unsigned 5 differ, and so do a const
    // char* and a char* with the same address.
    if (kind_ != other.kind_)
        return false;
    switch (kind_) {
    case Kind::Text:
    case Kind::SharedText:
        break; // compared above
    case Kind::Chars:
        return chars_ == other.chars_;
    case Kind::MutableChars:
        return mutableChars_ == other.mutableChars_;
    case Kind::UnsignedChar:
        return unsignedChar_ == other.unsignedChar_;
    case Kind::UnsignedShort:
        return unsignedShort_ == other.unsignedShort_;
    case Kind::UnsignedInt:
        return unsignedInt_ == other.unsignedInt_;
    case Kind::SignedInt:
        return signedInt_ == other.signedInt_;
    case Kind::UnsignedLongLong:
        return unsignedLongLong_ == other.unsignedLongLong_;
    case Kind::Double:
        return double_ == other.double_;
    case Kind::Map:
        // Goes back into Equals for each pair of entries with the same name, so maps nested in
        // maps are compared to their full depth.
        return SameEntries(map_, other.map_);
    case Kind::Other:
        break;
    }
    return other_.Equals(other.other_);
}

// A shared text is no secret of this value's: it takes zero bytes of the
// same length of its own, and the shared copy stays.
void AttributeValue::WipeText()
{
    if (kind_ == Kind::SharedText) {
        // Read before the string is built, because text_ takes the same storage as the pointer.
        // The pointer itself needs no destructor.
        const std::size_t length = sharedText_->size();
        kind_ = Kind::Text;
        new (&text_) std::string(length, '\0');
    } else if (kind_ == Kind::Text) {
        // Overwrites the characters where they lie and keeps the length, so a wiped text still has
        // its old size. Values of other kinds are left as they are.
        Common::SecureZero(text_.data(), text_.size());
    }
}

} // namespace Core


namespace Common {

// These specializations serve values held in a Common::Any. A map there gives the same empty text
// as one held in the union.
template <>
std::string Any::Value<Core::AttributeMap>::ToString() const
{
    return std::string();
}

template <>
bool Any::Value<Core::AttributeMap>::Equals(const ValueInterface& other) const
{
    // The cast gives null when the other holder has a different type, which makes the two unequal
    // instead of an error. The other Equals below rely on this too.
    auto* same = dynamic_cast<const Value<Core::AttributeMap>*>(&other);
    return same != nullptr && SameEntries(held, same->held);
}

template <>
std::string Any::Value<Core::NamedAttribute>::ToString() const
{
    return std::string();
}

template <>
bool Any::Value<Core::NamedAttribute>::Equals(const ValueInterface& other) const
{
    auto* same = dynamic_cast<const Value<Core::NamedAttribute>*>(&other);
    // The name and the value must both match, and the value follows the type rules of
    // AttributeValue::Equals.
    return same != nullptr && held.first == same->held.first && held.second.Equals(same->held.second);
}

template <>
std::string Any::Value<Core::AttributeValueList>::ToString() const
{
    return BlanksBetween(held.Size());
}

template <>
bool Any::Value<Core::AttributeValueList>::Equals(const ValueInterface& other) const
{
    auto* same = dynamic_cast<const Value<Core::AttributeValueList>*>(&other);
    return same != nullptr &&
           SameElementsWithCounts(held, same->held, [](const Core::AttributeValue& x, const Core::AttributeValue& y) {
               return x.Equals(y);
           });
}

template <>
std::string Any::Value<Core::OperationReturnList>::ToString() const
{
    // The text tells only how many results there are, and not even that for none and one, which
    // both read as empty.
    return BlanksBetween(held.Size());
}

template <>
bool Any::Value<Core::OperationReturnList>::Equals(const ValueInterface& other) const
{
    auto* same = dynamic_cast<const Value<Core::OperationReturnList>*>(&other);
    return same != nullptr &&
           SameElementsWithCounts(held, same->held, [](const Core::OperationReturn& x, const Core::OperationReturn& y) {
               // Results match by success alone, whatever else they carry. A success and a failure
               // equal a failure and a success, but not two failures.
               return x.IsSuccess() == y.IsSuccess();
           });
}

template <>
std::string Any::Value<Core::SharedAttributeComposite>::ToString() const
{
    char text[255];
    // The address and the owner count, both in hexadecimal: a group at 0x1f40 with two owners
    // reads "1f40:2". The text therefore changes as owners come and go, and is no stable key. With
    // 64-bit addresses it needs at most 16 digits, a colon and 8 digits, well within the buffer.
    std::snprintf(text, sizeof text, "%llx:%lx", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(held.get())),
                  static_cast<unsigned long>(static_cast<std::uint32_t>(held.UseCount())));
    return text;
}

template <>
bool Any::Value<Core::SharedAttributeComposite>::Equals(const ValueInterface& other) const
{
    auto* same = dynamic_cast<const Value<Core::SharedAttributeComposite>*>(&other);
    // Identity decides, not content: two groups with the same attributes are unequal unless they
    // are one object. Two null pointers are equal.
    return same != nullptr && held.get() == same->held.get();
}

} // namespace Common
