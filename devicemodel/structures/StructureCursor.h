#pragma once
// A look at one dictionary structure over a buffer holding an instance of it.

#include "common/List.h"
#include "common/SharedPtr.h"
#include "devicemodel/structures/StructureDictionary.h"

#include <cstdint>
#include <string>

class TypeProxy;

class StructureCursor {
public:
    // The buffer is taken to hold the whole structure.
    StructureCursor(const char* structureName, const void* buffer);
    // The buffer holds `bufferSize` bytes; fields beyond them are not formatted.
    StructureCursor(const char* structureName, const void* buffer, std::uint64_t bufferSize);

    std::uint64_t GetSize() const;

    // The field names in ascending offset, pointing into the dictionary.
    Common::list<const char*> ListFields() const;

    // Type text, size, offset and whether the type is a structure (or an array
    // of one). Outputs are left as they are when the field is unknown. The type
    // text is "[unknown]" for a type that is neither a structure nor has a
    // registered proxy.
    void GetFieldInfo(const char* fieldName, std::string& typeText, std::uint64_t& size, std::uint64_t& offset,
                      bool& isStructure) const;

    // What GetFieldInfo and FormatFieldValue make of a field's type: whether
    // it is a structure (or an array of one), its registered proxy (empty
    // when none is) and the type text GetFieldInfo gives.
    struct TypeFacts {
        bool isStructure = false;
        Common::shared_ptr<TypeProxy> proxy;
        const char* typeText = "";
    };
    static TypeFacts DescribeType(const char* typeName);

    // The field's value as text through the proxy of its type (hexadecimal bytes
    // when none is registered; "****" for a secret, always). Empty for an unknown
    // field, a null buffer or a field the buffer does not hold.
    std::string FormatFieldValue(const char* fieldName) const;

    // The same for a field row of this structure, with its type's proxy
    // (null when none is registered) found by the caller: a walk over many
    // fields of a few types looks each type up once.
    std::string FormatFieldValue(const StructureDictionary::FieldRow& row, const TypeProxy* proxy) const;

private:
    const StructureDictionary::FieldRow* FindField(const char* fieldName) const;

    std::uint64_t index_ = 0;
    const unsigned char* buffer_ = nullptr;
    std::uint64_t bufferSize_ = 0;
};
