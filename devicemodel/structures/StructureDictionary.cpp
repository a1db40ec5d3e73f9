#include "devicemodel/structures/StructureDictionary.h"

#include "devicemodel/structures/StructureLayout.h"

#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

struct DictionaryTables {
    StructureDictionary::StructureRow structures[StructureDictionary::kMaxStructures];
    StructureDictionary::FieldRow fields[StructureDictionary::kMaxFields];
    std::uint64_t structureCount = 0;
    std::uint64_t fieldCount = 0;
    bool built = false;
    bool commandTimingLog = false;
    std::mutex buildMutex;
    // Look-ups by name over the rows above, kept as rows are added: dumps
    // look up every field of every structure they walk.
    std::unordered_map<std::string_view, std::uint64_t> structureByName;
    std::vector<std::uint64_t> fieldRowsOf[StructureDictionary::kMaxStructures];
    std::unordered_map<std::string_view, std::uint64_t> fieldByName[StructureDictionary::kMaxStructures];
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
    tables.structureByName.emplace(row.name, tables.structureCount);  // the first of a name wins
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
    tables.fieldRowsOf[index].push_back(tables.fieldCount);
    tables.fieldByName[index].emplace(row.name, tables.fieldCount);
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
    const auto found = tables.structureByName.find(name);
    if (found == tables.structureByName.end())
        return false;
    index = found->second;
    return true;
}

bool StructureDictionary::FindFieldIndex(std::uint64_t structureIndex, const char* name, std::uint64_t& index)
{
    if (structureIndex >= kMaxStructures)
        return false;
    const auto& fields = Tables().fieldByName[structureIndex];
    const auto found = fields.find(name);
    if (found == fields.end())
        return false;
    index = found->second;
    return true;
}

std::span<const std::uint64_t> StructureDictionary::FieldRowsOf(std::uint64_t structureIndex)
{
    if (structureIndex >= kMaxStructures)
        return {};
    return Tables().fieldRowsOf[structureIndex];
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
    tables.structureByName.clear();
    for (std::uint64_t i = 0; i < kMaxStructures; ++i) {
        tables.fieldRowsOf[i].clear();
        tables.fieldByName[i].clear();
    }
}

bool IsCommandTimingLogEnabled()
{
    return Tables().commandTimingLog;
}
