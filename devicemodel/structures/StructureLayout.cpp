#include "devicemodel/structures/StructureLayout.h"

#include "devicemodel/structures/StructureTables.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace Structures {

namespace {

constexpr std::string_view kArraySuffix = " []";

std::vector<const StructureLayout*> CollectInBuildOrder() {
    const std::span<const StructureLayout> groups[] = {
        ControllerStructures(),    CacheStructures(),          EncryptionStructures(),
        LogicalDriveStructures(),  PhysicalDriveStructures(),  DriveMonitoringStructures(),
        SubsystemStructures(),     DeferredUpdateStructures(), PayloadStructures(),
    };
    std::vector<const StructureLayout*> ordered;
    for (const char* name : StructureBuildOrder()) {
        for (const auto& group : groups) {
            for (const StructureLayout& layout : group) {
                if (std::string_view(layout.name) == name) {
                    ordered.push_back(&layout);
                }
            }
        }
    }
    return ordered;
}

// Splits "name[3]" into the name and the index.
bool SplitIndex(std::string_view segment, std::string_view& name, std::optional<std::uint64_t>& index) {
    index.reset();
    const auto open = segment.find('[');
    if (open == std::string_view::npos) {
        name = segment;
        return !name.empty();
    }
    if (segment.back() != ']' || open == 0) {
        return false;
    }
    name = segment.substr(0, open);
    const std::string_view digits = segment.substr(open + 1, segment.size() - open - 2);
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
        return false;
    }
    index = value;
    return true;
}

// The built-in element types; Unknown for any other name.
FieldType DescribeScalar(std::string_view storedType) {
    FieldType type;
    type.isArray = storedType.ends_with(kArraySuffix);
    type.elementType = type.isArray ? storedType.substr(0, storedType.size() - kArraySuffix.size()) : storedType;
    struct Scalar {
        std::string_view name;
        ElementKind kind;
        std::uint64_t size;
    };
    static constexpr Scalar kScalars[] = {
        {"BYTE", ElementKind::Byte, 1},        {"WORD", ElementKind::Word, 2}, {"DWORD", ElementKind::DWord, 4},
        {"QWORD", ElementKind::QWord, 8},      {"char", ElementKind::Char, 1}, {"RESERVED", ElementKind::Reserved, 1},
        {kSecretType, ElementKind::Secret, 1},
    };
    for (const Scalar& scalar : kScalars) {
        if (type.elementType == scalar.name) {
            type.kind = scalar.kind;
            type.elementSize = scalar.size;
            return type;
        }
    }
    return type;
}

// A field found by name, with its stored type already read.
struct IndexedField {
    const FieldLayout* layout;
    FieldType type;
};

// Every structure and field by name, built once: discovery and the simulated
// controllers look names up for every field they touch.
class NameIndex {
public:
    NameIndex() {
        for (const StructureLayout* layout : AllStructures()) {
            structures_.emplace(layout->name, layout); // the first of a name wins
        }
        for (const StructureLayout* layout : AllStructures()) {
            auto& fields = fields_[layout];
            for (const FieldLayout& field : layout->fields) {
                fields.emplace(field.name, IndexedField{&field, DescribeTypeOnce(field.type)});
            }
        }
    }

    const StructureLayout* Structure(std::string_view name) const {
        const auto found = structures_.find(name);
        return found != structures_.end() ? found->second : nullptr;
    }

    // Null for a layout that is not one of AllStructures (a test's own) and
    // for an unknown field; `known` tells the two apart.
    const IndexedField* Field(const StructureLayout& layout, std::string_view name, bool& known) const {
        const auto fields = fields_.find(&layout);
        known = fields != fields_.end();
        if (!known) {
            return nullptr;
        }
        const auto found = fields->second.find(name);
        return found != fields->second.end() ? &found->second : nullptr;
    }

    const FieldType* StructureType(std::string_view name) const {
        const auto found = structureTypes_.find(name);
        return found != structureTypes_.end() ? &found->second : nullptr;
    }

private:
    // Nested structures are described while the index is built: by then
    // every structure is in structures_.
    FieldType DescribeTypeOnce(std::string_view storedType) {
        FieldType type = DescribeScalar(storedType);
        if (type.kind == ElementKind::Unknown) {
            if (const StructureLayout* nested = Structure(type.elementType)) {
                type.kind = ElementKind::Structure;
                type.elementSize = nested->size;
                type.structure = nested;
            }
        }
        if (type.kind == ElementKind::Structure) {
            FieldType plain = type;
            plain.isArray = false;
            structureTypes_.emplace(type.elementType, plain);
        }
        return type;
    }

    std::unordered_map<std::string_view, const StructureLayout*> structures_;
    std::unordered_map<const StructureLayout*, std::unordered_map<std::string_view, IndexedField>> fields_;
    std::unordered_map<std::string_view, FieldType> structureTypes_;
};

const NameIndex& Names() {
    static const NameIndex index;
    return index;
}

// The field and its type; the index's copy for the tables' structures.
const FieldLayout* FindFieldAndType(const StructureLayout& layout, std::string_view name, FieldType& type) {
    bool known = false;
    if (const IndexedField* field = Names().Field(layout, name, known)) {
        type = field->type;
        return field->layout;
    }
    const FieldLayout* field = known ? nullptr : layout.FindField(name);
    if (field != nullptr) {
        type = DescribeType(field->type);
    }
    return field;
}

// A path's place in a table's layout never changes. Each thread keeps the
// places it found last, keyed by the layout and the path's characters (many
// paths are made afresh, "phy[3].bRate"), and checked against the whole path.
class RememberedFields {
public:
    std::optional<FieldLocation> Locate(const StructureLayout& layout, std::string_view path) {
        Slot& slot = slots_[SlotOf(layout, path)];
        if (slot.layout == &layout && slot.path == path) {
            return slot.location;
        }
        auto location = LocateField(layout, path);
        if (location) {
            slot.layout = &layout;
            slot.path.assign(path);
            slot.location = *location;
        }
        return location;
    }

private:
    static constexpr unsigned kSlotBits = 10;
    struct Slot {
        const StructureLayout* layout = nullptr;
        std::string path;
        FieldLocation location;
    };

    // Eight bytes of the path from `offset`; the path's own bytes, zero-filled,
    // when it is shorter.
    static std::uint64_t Word(std::string_view path, std::size_t offset) {
        std::uint64_t word = 0;
        if (path.size() >= sizeof word) {
            std::memcpy(&word, path.data() + offset, sizeof word);
        } else if (!path.empty()) {
            std::memcpy(&word, path.data(), path.size());
        }
        return word;
    }

    // Paths differ at the start (the member), in the middle (an index) or at
    // the end (the nested member).
    static std::size_t SlotOf(const StructureLayout& layout, std::string_view path) {
        const std::size_t size = path.size();
        const std::size_t middle = size >= 8 ? size / 2 - 4 : 0;
        const std::size_t end = size >= 8 ? size - 8 : 0;
        const std::uint64_t key =
            ((Word(path, 0) * 31 + Word(path, middle)) * 0x9E3779B97F4A7C15ull ^ Word(path, end) ^
             reinterpret_cast<std::uintptr_t>(&layout) ^ size) *
            0xC2B2AE3D27D4EB4Full;
        return static_cast<std::size_t>(key >> (64 - kSlotBits));
    }

    Slot slots_[std::size_t{1} << kSlotBits];
};

} // namespace

const FieldLayout* StructureLayout::FindField(std::string_view fieldName) const {
    bool known = false;
    if (const IndexedField* field = Names().Field(*this, fieldName, known)) {
        return field->layout;
    }
    if (known) {
        return nullptr;
    }
    for (const FieldLayout& field : fields) {
        if (fieldName == field.name) {
            return &field;
        }
    }
    return nullptr;
}

std::span<const StructureLayout* const> AllStructures() {
    static const std::vector<const StructureLayout*> ordered = CollectInBuildOrder();
    return ordered;
}

const StructureLayout* FindStructure(std::string_view name) {
    return Names().Structure(name);
}

FieldType DescribeType(std::string_view storedType) {
    FieldType type = DescribeScalar(storedType);
    if (type.kind != ElementKind::Unknown) {
        return type;
    }
    if (const FieldType* nested = Names().StructureType(type.elementType)) {
        const bool isArray = type.isArray;
        type = *nested;
        type.isArray = isArray;
        return type;
    }
    if (const StructureLayout* nested = FindStructure(type.elementType)) {
        type.kind = ElementKind::Structure;
        type.elementSize = nested->size;
        type.structure = nested;
    }
    return type;
}

bool IsSecretType(std::string_view storedType) {
    return storedType == kSecretType || storedType == kSecretArrayType;
}

std::optional<FieldLocation> LocateField(const StructureLayout& structure, std::string_view path) {
    const StructureLayout* current = &structure;
    FieldLocation location;
    std::uint64_t base = 0;
    while (true) {
        if (current == nullptr) {
            return std::nullopt; // a path that goes on below a field that is no structure
        }
        const auto dot = path.find('.');
        const std::string_view segment = path.substr(0, dot);
        std::string_view name;
        std::optional<std::uint64_t> index;
        if (!SplitIndex(segment, name, index)) {
            return std::nullopt;
        }
        const FieldLayout* field = FindFieldAndType(*current, name, location.type);
        if (field == nullptr) {
            return std::nullopt;
        }
        location.offset = base + field->offset;
        location.size = field->size;
        if (index) {
            if (!location.type.isArray || location.type.elementSize == 0 ||
                *index >= field->size / location.type.elementSize) {
                return std::nullopt;
            }
            location.offset += *index * location.type.elementSize;
            location.size = location.type.elementSize;
            location.type.isArray = false;
        }
        if (dot == std::string_view::npos) {
            return location;
        }
        // Only a single nested structure (or one element of an array of them) has fields.
        if (location.type.kind != ElementKind::Structure || location.type.isArray) {
            return std::nullopt;
        }
        current = location.type.structure;
        base = location.offset;
        path = path.substr(dot + 1);
    }
}

std::optional<FieldLocation> LocateField(std::string_view structureName, std::string_view path) {
    const StructureLayout* structure = FindStructure(structureName);
    if (structure == nullptr) {
        return std::nullopt;
    }
    return LocateTableField(*structure, path);
}

std::optional<FieldLocation> LocateTableField(const StructureLayout& structure, std::string_view path) {
    thread_local RememberedFields remembered;
    return remembered.Locate(structure, path);
}

} // namespace Structures
