#include "devicemodel/structures/StructureFieldAccess.h"

#include <algorithm>
#include <cstring>

namespace Structures {

namespace {

bool FitsBuffer(const FieldLocation& field, std::size_t bufferSize) {
    return field.offset <= bufferSize && field.size <= bufferSize - field.offset;
}

bool IsInteger(const FieldLocation& location) {
    switch (location.type.kind) {
        case ElementKind::Byte:
        case ElementKind::Word:
        case ElementKind::DWord:
        case ElementKind::QWord:
            return !location.type.isArray;
        default:
            return false;
    }
}

bool IsText(const FieldLocation& location) {
    return location.type.kind == ElementKind::Char || location.type.kind == ElementKind::Secret;
}

void ClearSecretsAt(const StructureLayout& layout, std::uint8_t* base, std::uint64_t available) {
    for (const FieldLayout& field : layout.fields) {
        if (field.offset >= available) {
            continue;
        }
        const std::uint64_t inBuffer = std::min<std::uint64_t>(field.size, available - field.offset);
        const FieldType type = DescribeType(field.type);
        if (type.kind == ElementKind::Secret) {
            SecureZero(base + field.offset, inBuffer);
        } else if (type.kind == ElementKind::Structure && type.elementSize > 0) {
            for (std::uint64_t at = 0; at < inBuffer; at += type.elementSize) {
                ClearSecretsAt(*type.structure, base + field.offset + at, inBuffer - at);
            }
        }
    }
}

}  // namespace

std::optional<std::uint64_t> ReadField(const FieldLocation& field, std::span<const std::uint8_t> buffer) {
    if (!FitsBuffer(field, buffer.size()) || !IsInteger(field)) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (std::uint64_t i = field.size; i-- > 0;) {
        value = (value << 8) | buffer[field.offset + i];
    }
    return value;
}

bool WriteField(const FieldLocation& field, std::span<std::uint8_t> buffer, std::uint64_t value) {
    if (!FitsBuffer(field, buffer.size()) || !IsInteger(field)) {
        return false;
    }
    if (field.size < 8 && (value >> (8 * field.size)) != 0) {
        return false;
    }
    for (std::uint64_t i = 0; i < field.size; ++i) {
        buffer[field.offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
    return true;
}

std::optional<std::string> ReadFieldText(const FieldLocation& field, std::span<const std::uint8_t> buffer) {
    if (!FitsBuffer(field, buffer.size()) || field.type.kind != ElementKind::Char) {
        return std::nullopt;
    }
    const char* begin = reinterpret_cast<const char*>(buffer.data() + field.offset);
    const char* end = std::find(begin, begin + field.size, '\0');
    return std::string(begin, end);
}

bool WriteFieldText(const FieldLocation& field, std::span<std::uint8_t> buffer, std::string_view text) {
    if (!FitsBuffer(field, buffer.size()) || !IsText(field) || text.size() > field.size) {
        return false;
    }
    std::uint8_t* bytes = buffer.data() + field.offset;
    std::memcpy(bytes, text.data(), text.size());
    std::memset(bytes + text.size(), 0, field.size - text.size());
    return true;
}

std::optional<std::span<std::uint8_t>> FieldBytes(const FieldLocation& field, std::span<std::uint8_t> buffer) {
    if (!FitsBuffer(field, buffer.size())) {
        return std::nullopt;
    }
    return buffer.subspan(field.offset, field.size);
}

bool WriteFieldBytes(const FieldLocation& field, std::span<std::uint8_t> buffer,
                     std::span<const std::uint8_t> bytes) {
    const auto area = FieldBytes(field, buffer);
    if (!area || bytes.size() > area->size()) {
        return false;
    }
    std::copy(bytes.begin(), bytes.end(), area->begin());
    std::fill(area->begin() + static_cast<std::ptrdiff_t>(bytes.size()), area->end(), 0);
    return true;
}

std::optional<std::uint64_t> ReadField(std::string_view structure, std::string_view path,
                                       std::span<const std::uint8_t> buffer) {
    const auto location = LocateField(structure, path);
    return location ? ReadField(*location, buffer) : std::nullopt;
}

bool WriteField(std::string_view structure, std::string_view path, std::span<std::uint8_t> buffer,
                std::uint64_t value) {
    const auto location = LocateField(structure, path);
    return location && WriteField(*location, buffer, value);
}

std::optional<std::string> ReadFieldText(std::string_view structure, std::string_view path,
                                         std::span<const std::uint8_t> buffer) {
    const auto location = LocateField(structure, path);
    return location ? ReadFieldText(*location, buffer) : std::nullopt;
}

bool WriteFieldText(std::string_view structure, std::string_view path, std::span<std::uint8_t> buffer,
                    std::string_view text) {
    const auto location = LocateField(structure, path);
    return location && WriteFieldText(*location, buffer, text);
}

std::optional<std::span<const std::uint8_t>> FieldBytes(std::string_view structure, std::string_view path,
                                                        std::span<const std::uint8_t> buffer) {
    const auto location = LocateField(structure, path);
    if (!location || !FitsBuffer(*location, buffer.size())) {
        return std::nullopt;
    }
    return buffer.subspan(location->offset, location->size);
}

std::optional<std::span<std::uint8_t>> FieldBytes(std::string_view structure, std::string_view path,
                                                  std::span<std::uint8_t> buffer) {
    const auto location = LocateField(structure, path);
    return location ? FieldBytes(*location, buffer) : std::nullopt;
}

bool WriteFieldBytes(std::string_view structure, std::string_view path, std::span<std::uint8_t> buffer,
                     std::span<const std::uint8_t> bytes) {
    const auto location = LocateField(structure, path);
    return location && WriteFieldBytes(*location, buffer, bytes);
}

void ClearSecretFields(std::string_view structure, std::span<std::uint8_t> buffer) {
    if (const StructureLayout* layout = FindStructure(structure)) {
        ClearSecretsAt(*layout, buffer.data(), buffer.size());
    }
}

}  // namespace Structures
