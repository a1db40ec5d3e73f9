#include "devicemodel/structures/StructureCursor.h"

#include "devicemodel/core/SecretAttributes.h"
#include "devicemodel/structures/StructureDictionary.h"
#include "devicemodel/structures/StructureLayout.h"
#include "devicemodel/structures/TypeProxy.h"

#include <cstring>
#include <string_view>

namespace {

constexpr char kUnknownType[] = "[unknown]";

std::uint64_t CursorIndex(const char* structureName)
{
    std::uint64_t index = 0;
    if (!StructureDictionary::FindStructureIndex(structureName, index)) {
        // Every caller passes a registered name; stay on the last row otherwise.
        const std::uint64_t count = StructureDictionary::StructureCount();
        index = count == 0 ? 0 : count - 1;
    }
    return index;
}

bool IsStructureType(const char* typeName)
{
    std::string_view type(typeName);
    if (type.ends_with(" []")) {
        type.remove_suffix(3);
    }
    const std::string element(type);
    std::uint64_t index = 0;
    return StructureDictionary::FindStructureIndex(element.c_str(), index);
}

}  // namespace

StructureCursor::StructureCursor(const char* structureName, const void* buffer)
    : index_(CursorIndex(structureName)),
      buffer_(static_cast<const unsigned char*>(buffer)),
      bufferSize_(StructureDictionary::GetStructureRow(index_).size)
{
}

StructureCursor::StructureCursor(const char* structureName, const void* buffer, std::uint64_t bufferSize)
    : index_(CursorIndex(structureName)), buffer_(static_cast<const unsigned char*>(buffer)), bufferSize_(bufferSize)
{
}

std::uint64_t StructureCursor::GetSize() const
{
    return StructureDictionary::GetStructureRow(index_).size;
}

const StructureDictionary::FieldRow* StructureCursor::FindField(const char* fieldName) const
{
    std::uint64_t row = 0;
    if (!StructureDictionary::FindFieldIndex(index_, fieldName, row)) {
        return nullptr;
    }
    return &StructureDictionary::GetFieldRow(row);
}

Common::list<const char*> StructureCursor::ListFields() const
{
    Common::list<const char*> names;
    for (std::uint64_t row : StructureDictionary::FieldRowsOf(index_)) {
        names.PushBack(StructureDictionary::GetFieldRow(row).name);
    }
    return names;
}

void StructureCursor::GetFieldInfo(const char* fieldName, std::string& typeText, std::uint64_t& size,
                                   std::uint64_t& offset, bool& isStructure) const
{
    const StructureDictionary::FieldRow* row = FindField(fieldName);
    if (row == nullptr) {
        return;
    }
    const TypeFacts facts = DescribeType(row->typeName);
    isStructure = facts.isStructure;
    typeText = facts.typeText;
    size = row->size;
    offset = row->offset;
}

StructureCursor::TypeFacts StructureCursor::DescribeType(const char* typeName)
{
    TypeFacts facts;
    facts.isStructure = IsStructureType(typeName);
    facts.proxy = FindTypeProxy(typeName);
    facts.typeText = facts.isStructure || facts.proxy ? typeName : kUnknownType;
    return facts;
}

std::string StructureCursor::FormatFieldValue(const char* fieldName) const
{
    const StructureDictionary::FieldRow* row = FindField(fieldName);
    if (row == nullptr) {
        return std::string();
    }
    const Common::shared_ptr<TypeProxy> proxy = FindTypeProxy(row->typeName);
    return FormatFieldValue(*row, proxy.get());
}

std::string StructureCursor::FormatFieldValue(const StructureDictionary::FieldRow& row, const TypeProxy* proxy) const
{
    std::string text;
    if (buffer_ == nullptr || row.offset > bufferSize_ || row.size > bufferSize_ - row.offset) {
        return text;
    }
    if (Structures::IsSecretType(row.typeName)) {
        // Whatever is registered, a secret's bytes never reach a text.
        text.assign(Core::kMaskedSecret);
        return text;
    }
    const unsigned char* field = buffer_ + row.offset;
    if (proxy != nullptr) {
        proxy->FormatValue(field, row.size, text);
    } else {
        HexTypeProxy(kUnknownType).FormatValue(field, row.size, text);
    }
    return text;
}
