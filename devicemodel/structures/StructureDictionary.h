#pragma once
// The structure dictionary: every controller and SCSI data structure, field by
// field, in fixed tables filled once at start-up. Read through StructureCursor.

#include <cstdint>
#include <span>

class StructureDictionary {
public:
    static constexpr std::uint64_t kMaxStructures = 256;
    static constexpr std::uint64_t kMaxFields = 2560;
    static constexpr std::uint64_t kNameCapacity = 64;  // 63 characters and the NUL

    struct StructureRow {
        char name[kNameCapacity];
        std::uint64_t size;
    };
    struct FieldRow {
        std::uint64_t structureIndex;
        char name[kNameCapacity];
        std::uint64_t offset;
        std::uint64_t size;
        char typeName[kNameCapacity];
    };

    // Fills the tables from the structure layouts on the first call and stores
    // the command-timing switch; later calls change nothing.
    static void Build(bool logCommandTimings);

    // Row-level building blocks of Build. Names longer than 63 characters are
    // cut; rows beyond the tables' capacity are dropped.
    static void AddStructure(const char* name);
    static void AddField(const char* structureName, const char* fieldName, std::uint64_t offset,
                         std::uint64_t size, const char* typeName);
    static void SetStructureSize(const char* name, std::uint64_t size);

    static std::uint64_t StructureCount();
    static std::uint64_t FieldCount();
    static const StructureRow& GetStructureRow(std::uint64_t index);
    static const FieldRow& GetFieldRow(std::uint64_t index);
    // Index of the first structure row of that name; false when there is none.
    static bool FindStructureIndex(const char* name, std::uint64_t& index);
    // Index of the structure's first field row of that name; false when
    // there is none.
    static bool FindFieldIndex(std::uint64_t structureIndex, const char* name, std::uint64_t& index);
    // The structure's field rows, in the order they were added.
    static std::span<const std::uint64_t> FieldRowsOf(std::uint64_t structureIndex);

    // Empties the tables, clears the switch and re-arms Build.
    static void ResetForTests();
};

// Whether the transports log how long each command took.
bool IsCommandTimingLogEnabled();
