#pragma once
// Wire layouts of the controller and SCSI data structures, by name.
//
// Every structure the controllers exchange is described once, field by field
// (name, offset, size, stored type name). The structure dictionary is built
// from these tables, and code that fills or reads controller data blocks (the
// simulated controllers among them) looks fields up here by name.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace Structures {

// One field of a structure. `type` is the stored type name: "BYTE", "WORD",
// "DWORD", "QWORD", "char", "RESERVED", "SECRET", a structure name, or any of
// these followed by " []" for an array that fills the field.
struct FieldLayout {
    const char* name;
    std::uint32_t offset;
    std::uint32_t size;
    const char* type;
};

struct StructureLayout {
    const char* name;
    std::uint32_t size;
    std::span<const FieldLayout> fields;  // ascending offset

    // The first field of that name; null when there is none.
    const FieldLayout* FindField(std::string_view fieldName) const;
};

// Stored type name of fields that hold passwords, keys and recovery answers.
// Their bytes are never rendered: dumps and traces show Core::kMaskedSecret
// instead.
inline constexpr std::string_view kSecretType = "SECRET";
inline constexpr std::string_view kSecretArrayType = "SECRET []";

// Every structure, in the order the dictionary is built (a structure used as a
// field type comes before its users).
std::span<const StructureLayout* const> AllStructures();

// The structure of that name; null when there is none.
const StructureLayout* FindStructure(std::string_view name);

enum class ElementKind { Byte, Word, DWord, QWord, Char, Reserved, Secret, Structure, Unknown };

// How a stored type name reads its bytes.
struct FieldType {
    ElementKind kind = ElementKind::Unknown;
    bool isArray = false;
    std::uint64_t elementSize = 0;   // 0 for an unknown type
    std::string_view elementType;    // the type name without " []"
    const StructureLayout* structure = nullptr;  // for ElementKind::Structure
};
FieldType DescribeType(std::string_view storedType);

bool IsSecretType(std::string_view storedType);

// A field, an element of an array field, or a field inside a nested structure,
// located from the start of the outer structure.
struct FieldLocation {
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    FieldType type;
};

// Resolves a path of field names: "dwBoardID", "pwPairedDrive[3]",
// "boxInquiryData.sVendorID", "internalPortInfo[1].sPhysicalPort". An index selects
// one element of an array field (which is then no longer an array).
std::optional<FieldLocation> LocateField(const StructureLayout& structure, std::string_view path);
std::optional<FieldLocation> LocateField(std::string_view structureName, std::string_view path);
// LocateField for a layout of the structure tables (FindStructure's), which
// live as long as the process: each thread remembers the places it found
// last. Never for a layout of a caller's own, whose address may be reused.
std::optional<FieldLocation> LocateTableField(const StructureLayout& structure, std::string_view path);

}  // namespace Structures
