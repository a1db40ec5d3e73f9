#pragma once
// One typed attribute value. It keeps its type (a number stays a number, a
// constant text a constant text) while every query of the device model works
// on its text. Texts, character pointers and numbers, nearly every value a
// device holds, and the maps of structure dumps live inside the value;
// lists, groups and handed-over records in a Common::Any holder on the heap.
#include "common/Any.h"
#include "common/List.h"
#include "common/Pair.h"
#include "common/SharedPtr.h"
#include "devicemodel/core/AttributeMap.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

namespace Interface::SysMod {
class BmicCommand;
class ScsiCommand;
} // namespace Interface::SysMod

namespace Core {

class AttributeValue;
class AttributeComposite;
class OperationReturn;

using AttributeValueList = Common::list<AttributeValue>;
using OperationReturnList = Common::list<OperationReturn>;
using SharedAttributeComposite = Common::shared_ptr<AttributeComposite>;

// Not a Common::Convertible: a value is never used through that base, and
// the table pointer would be a sixth of every map entry.
class AttributeValue {
public:
    // The empty text.
    AttributeValue();
    AttributeValue(const AttributeValue& other);
    AttributeValue(AttributeValue&& other) noexcept;
    AttributeValue& operator=(const AttributeValue& other);
    AttributeValue& operator=(AttributeValue&& other) noexcept;
    ~AttributeValue();

    // Texts. Construction from a C string copies the characters into a text;
    // a text handed over is taken, not copied.
    AttributeValue(const std::string& text);
    AttributeValue(std::string&& text);
    AttributeValue(const char* text);

    AttributeValue(unsigned char value);
    AttributeValue(unsigned short value);
    AttributeValue(unsigned int value);
    AttributeValue(int value);
    AttributeValue(unsigned long long value);
    AttributeValue(double value);

    AttributeValue(const AttributeMap& map);
    // Takes the map's entries without copying them.
    AttributeValue(AttributeMap&& map);
    AttributeValue(const AttributeValueList& values);
    AttributeValue(const OperationReturnList& results);
    // Shares the group; it is not copied.
    AttributeValue(const SharedAttributeComposite& group);

    // Hands an object (a command record, a text object) to an operation. The
    // value keeps the pointer with its type; its text is the address, which
    // is never turned back into a pointer: readers use HeldPointer<R>().
    template <class R>
        requires std::is_class_v<R>
    explicit AttributeValue(R* record) : kind_(Kind::Other)
    {
        new (&other_) Common::Any(record);
    }

    AttributeValue& operator=(const std::string& text);
    AttributeValue& operator=(std::string&& text);
    // The pointer is kept, not the characters: only for program constants.
    AttributeValue& operator=(const char* text);
    AttributeValue& operator=(char* text);
    AttributeValue& operator=(unsigned char value);
    AttributeValue& operator=(unsigned short value);
    AttributeValue& operator=(unsigned int value);
    AttributeValue& operator=(unsigned long long value);
    AttributeValue& operator=(const AttributeMap& map);
    AttributeValue& operator=(const NamedAttribute& named);

    // The held value's text; empty when nothing is held.
    std::string ToString() const;
    // Whether ToString() would equal `text`; held texts are compared in place.
    bool HasText(std::string_view text) const;

    // A copy of the held list or map; empty when another type is held.
    AttributeValueList ToList() const;
    AttributeMap ToMap() const;

    // Both hold a value of the same type and the values are equal.
    bool Equals(const AttributeValue& other) const;

    bool HoldsValue() const { return kind_ != Kind::Other || !other_.IsEmpty(); }

    // Overwrites a held text with zero bytes, for a secret about to be dropped.
    void WipeText();
    // The held value's type; void's when nothing is held.
    const std::type_info& Type() const;

    // The held value when its type is exactly T, else null.
    template <class T>
    const T* Held() const
    {
        if constexpr (std::is_same_v<T, std::string>)
            return kind_ == Kind::Text ? &text_ : kind_ == Kind::SharedText ? sharedText_ : nullptr;
        else if constexpr (std::is_same_v<T, const char*>)
            return kind_ == Kind::Chars ? &chars_ : nullptr;
        else if constexpr (std::is_same_v<T, char*>)
            return kind_ == Kind::MutableChars ? &mutableChars_ : nullptr;
        else if constexpr (std::is_same_v<T, unsigned char>)
            return kind_ == Kind::UnsignedChar ? &unsignedChar_ : nullptr;
        else if constexpr (std::is_same_v<T, unsigned short>)
            return kind_ == Kind::UnsignedShort ? &unsignedShort_ : nullptr;
        else if constexpr (std::is_same_v<T, unsigned int>)
            return kind_ == Kind::UnsignedInt ? &unsignedInt_ : nullptr;
        else if constexpr (std::is_same_v<T, int>)
            return kind_ == Kind::SignedInt ? &signedInt_ : nullptr;
        else if constexpr (std::is_same_v<T, unsigned long long>)
            return kind_ == Kind::UnsignedLongLong ? &unsignedLongLong_ : nullptr;
        else if constexpr (std::is_same_v<T, double>)
            return kind_ == Kind::Double ? &double_ : nullptr;
        else if constexpr (std::is_same_v<T, AttributeMap>)
            return kind_ == Kind::Map ? &map_ : nullptr;
        else
            return kind_ == Kind::Other ? other_.Cast<T>() : nullptr;
    }

    // The pointer handed over with AttributeValue(R*), else null (also for a
    // text that spells an address).
    template <class R>
    R* HeldPointer() const
    {
        R* const* held = Held<R*>();
        return held != nullptr ? *held : nullptr;
    }

    // A command object a caller in this process handed over as exactly that
    // pointer type; null for anything else.
    Interface::SysMod::BmicCommand* GetBmicCommand() const { return HeldPointer<Interface::SysMod::BmicCommand>(); }
    Interface::SysMod::ScsiCommand* GetScsiCommand() const { return HeldPointer<Interface::SysMod::ScsiCommand>(); }

private:
    // Which member of the union is alive. Other with an empty holder is
    // "nothing held", the state a value is left in when moved from.
    enum class Kind : std::uint8_t {
        Text,
        SharedText, // a text of the program's value vocabulary, held once
        Chars,
        MutableChars,
        UnsignedChar,
        UnsignedShort,
        UnsignedInt,
        SignedInt,
        UnsignedLongLong,
        Double,
        Map,
        Other,
    };

    friend class AttributeEntry;
    struct Relocation {};
    // Takes the other's value, and the other's life ends here: it is neither
    // used nor destroyed after. A text moves; every other member (numbers,
    // pointers, a map's block, a holder's pointer) refers to nothing inside
    // the value, so its bytes carry it. A map's shifts move each entry so.
    AttributeValue(Relocation, AttributeValue& from) noexcept : kind_(from.kind_)
    {
        if (kind_ == Kind::Text) {
            new (&text_) std::string(std::move(from.text_));
            from.text_.~basic_string();
        } else {
            std::memcpy(static_cast<void*>(&text_), static_cast<const void*>(&from.text_), sizeof text_);
        }
    }

    void Destroy() noexcept;
    // Takes the other's value into this value, whose member is not alive.
    void ConstructFrom(const AttributeValue& other);
    void ConstructFrom(AttributeValue&& other) noexcept;
    // Makes the text member alive: the shared copy of a vocabulary text,
    // else a copy of its own (or the text handed over).
    void ConstructText(std::string_view text);
    void ConstructText(std::string&& text);
    // The shared copy of a vocabulary text; null for any other text.
    static const std::string* SharedTextFor(std::string_view text);
    // Holds the shared copy when the text is one of the vocabulary's; false
    // (and nothing alive) when it is not.
    bool ShareText(std::string_view text);
    // Holds this text (a copy) instead of the present value.
    void SetText(const std::string& text);
    template <class T>
    void SetAny(const T& value);

    union {
        std::string text_;
        const std::string* sharedText_;
        const char* chars_;
        char* mutableChars_;
        unsigned char unsignedChar_;
        unsigned short unsignedShort_;
        unsigned int unsignedInt_;
        int signedInt_;
        unsigned long long unsignedLongLong_;
        double double_;
        AttributeMap map_;
        Common::Any other_;
    };
    // After the union, so that an entry's flag can use the padding behind it.
    Kind kind_ = Kind::Text;
};

} // namespace Core

#include "devicemodel/core/AttributeEntry.h"

// Texts and equality of the device-model holders.
namespace Common {

template <>
std::string Any::Value<Core::AttributeMap>::ToString() const;
template <>
bool Any::Value<Core::AttributeMap>::Equals(const ValueInterface& other) const;

template <>
std::string Any::Value<Core::NamedAttribute>::ToString() const;
template <>
bool Any::Value<Core::NamedAttribute>::Equals(const ValueInterface& other) const;

template <>
std::string Any::Value<Core::AttributeValueList>::ToString() const;
template <>
bool Any::Value<Core::AttributeValueList>::Equals(const ValueInterface& other) const;

template <>
std::string Any::Value<Core::OperationReturnList>::ToString() const;
template <>
bool Any::Value<Core::OperationReturnList>::Equals(const ValueInterface& other) const;

template <>
std::string Any::Value<Core::SharedAttributeComposite>::ToString() const;
template <>
bool Any::Value<Core::SharedAttributeComposite>::Equals(const ValueInterface& other) const;

} // namespace Common
