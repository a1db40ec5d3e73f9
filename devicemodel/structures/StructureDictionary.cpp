#include "devicemodel/structures/StructureDictionary.h"

#include "devicemodel/structures/StructureLayout.h"

#include <cstring>
#include <mutex>
#include <string>
#include <string_view>

namespace {

struct DictionaryTables {
    StructureDictionary::StructureRow structures[StructureDictionary::kMaxStructures];
    StructureDictionary::FieldRow fields[StructureDictionary::kMaxFields];
    std::uint64_t structureCount = 0;
    std::uint64_t fieldCount = 0;
    bool built = false;
    bool commandTimingLog = false;
    std::mutex buildMutex;
};

DictionaryTables& Tables()
{
    static DictionaryTables tables;
    return tables;
}

void CopyName(char (&target)[StructureDictionary::kNameCapacity], const char* source)
{
    std::memset(target, 0, sizeof target);
    std::strncpy(target, source, sizeof target - 1);
}

bool SameName(const char* a, const char* b)
{
    return std::strncmp(a, b, StructureDictionary::kNameCapacity) == 0;
}

// The integer and reserved types are handed over with the "OA_" prefix, which
// AddField takes off again.
std::string PassedTypeName(std::string_view storedType)
{
    const Structures::FieldType type = Structures::DescribeType(storedType);
    switch (type.kind) {
        case Structures::ElementKind::Byte:
        case Structures::ElementKind::Word:
        case Structures::ElementKind::DWord:
        case Structures::ElementKind::QWord:
        case Structures::ElementKind::Reserved:
            return "OA_" + std::string(storedType);
        default:
            return std::string(storedType);
    }
}

}  // namespace

void StructureDictionary::Build(bool logCommandTimings)
{
    DictionaryTables& tables = Tables();
    std::lock_guard lock(tables.buildMutex);
    if (tables.built) {
        return;
    }
    tables.built = true;
    tables.commandTimingLog = logCommandTimings;
    for (const Structures::StructureLayout* layout : Structures::AllStructures()) {
        AddStructure(layout->name);
        for (const Structures::FieldLayout& field : layout->fields) {
            AddField(layout->name, field.name, field.offset, field.size, PassedTypeName(field.type).c_str());
        }
        SetStructureSize(layout->name, layout->size);
    }
}

void StructureDictionary::AddStructure(const char* name)
{
    DictionaryTables& tables = Tables();
    if (tables.structureCount >= kMaxStructures) {
        return;
    }
    StructureRow& row = tables.structures[tables.structureCount];
    CopyName(row.name, name);
    row.size = 0;
    ++tables.structureCount;
}

void StructureDictionary::AddField(const char* structureName, const char* fieldName, std::uint64_t offset,
                                   std::uint64_t size, const char* typeName)
{
    DictionaryTables& tables = Tables();
    std::uint64_t index = 0;
    if (!FindStructureIndex(structureName, index) || tables.fieldCount >= kMaxFields) {
        return;
    }
    FieldRow& row = tables.fields[tables.fieldCount];
    row.structureIndex = index;
    CopyName(row.name, fieldName);
    row.offset = offset;
    row.size = size;
    CopyName(row.typeName, std::strncmp(typeName, "OA_", 3) == 0 ? typeName + 3 : typeName);
    ++tables.fieldCount;
}

void StructureDictionary::SetStructureSize(const char* name, std::uint64_t size)
{
    std::uint64_t index = 0;
    if (FindStructureIndex(name, index)) {
        Tables().structures[index].size = size;
    }
}

std::uint64_t StructureDictionary::StructureCount()
{
    return Tables().structureCount;
}

std::uint64_t StructureDictionary::FieldCount()
{
    return Tables().fieldCount;
}

const StructureDictionary::StructureRow& StructureDictionary::GetStructureRow(std::uint64_t index)
{
    return Tables().structures[index < kMaxStructures ? index : 0];
}

const StructureDictionary::FieldRow& StructureDictionary::GetFieldRow(std::uint64_t index)
{
    return Tables().fields[index < kMaxFields ? index : 0];
}

bool StructureDictionary::FindStructureIndex(const char* name, std::uint64_t& index)
{
    const DictionaryTables& tables = Tables();
    for (std::uint64_t i = 0; i < tables.structureCount; ++i) {
        if (SameName(tables.structures[i].name, name)) {
            index = i;
            return true;
        }
    }
    return false;
}

void StructureDictionary::ResetForTests()
{
    DictionaryTables& tables = Tables();
    std::lock_guard lock(tables.buildMutex);
    tables.structureCount = 0;
    tables.fieldCount = 0;
    tables.built = false;
    tables.commandTimingLog = false;
    std::memset(tables.structures, 0, sizeof tables.structures);
    std::memset(tables.fields, 0, sizeof tables.fields);
}

bool IsCommandTimingLogEnabled()
{
    return Tables().commandTimingLog;
}
