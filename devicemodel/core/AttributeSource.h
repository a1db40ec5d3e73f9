#pragma once
// A string-keyed attribute store: devices, operation results, filter answers
// and capabilities are all one. Entries stay in name order (byte order, a
// prefix before the longer name), which every iteration sees.
#include "devicemodel/core/AttributeValue.h"

#include <string>

namespace Core {

class AttributeSubscriber {
public:
    virtual ~AttributeSubscriber() = default;
    // Stores a copy of the value under the name; always true.
    virtual bool SetAttribute(const NamedAttribute& attribute) = 0;
    // Whether an entry of that name was erased.
    virtual bool RemoveAttribute(const std::string& name) = 0;

    // Stores the attribute when `always` is set or its text is not empty, so
    // an optional value that came out empty leaves an earlier one in place.
    void SetAttributeUnlessEmpty(const NamedAttribute& attribute, bool always = false);
    // Stores the pair while `flag` holds, else removes the attribute of its name.
    void SetOrRemove(const NamedAttribute& attribute, bool flag);
};

class AttributeSource : public AttributeSubscriber {
public:
    using const_iterator = AttributeMap::const_iterator;

    AttributeSource() = default;
    AttributeSource(const AttributeSource&) = default;
    AttributeSource& operator=(const AttributeSource&) = default;
    ~AttributeSource() override = default;

    bool SetAttribute(const NamedAttribute& attribute) override;
    bool RemoveAttribute(const std::string& name) override;

    // A copy of the value; the empty text when absent.
    AttributeValue GetAttribute(const std::string& name) const;
    // The value's text; empty when absent.
    std::string GetValueFor(const std::string& name) const;
    bool HasAttribute(const std::string& name) const;
    // Present, and its text equals `text` byte for byte.
    bool HasAttributeWithValue(const std::string& name, const std::string& text) const;

    // Two-state attributes: "ATTR_NAME_X" holding "ATTR_VALUE_X_TRUE" is true,
    // "ATTR_VALUE_X_FALSE" false; absent is neither.
    bool IsAttributeTrue(const std::string& name) const;
    bool IsAttributeFalse(const std::string& name) const;

    const_iterator AttributesBegin() const { return attributes_.Begin(); }
    const_iterator AttributesEnd() const { return attributes_.End(); }

    // Merges: the other's names take its values, names only here stay.
    void CopyAttributesFrom(const AttributeSource& other);
    virtual void ClearAttributes();
    // Gives back the room the attributes do not use.
    void CompactAttributes() { attributes_.ShrinkToFit(); }

private:
    bool HasStateSuffix(const std::string& name, const char* suffix) const;

    AttributeMap attributes_;
};

} // namespace Core
