#include "devicemodel/structures/StructureFieldAccess.h"

#include <algorithm>
#include <cstring>

namespace Structures {

namespace {

std::optional<FieldLocation> LocateInBuffer(std::string_view structure, std::string_view path,
                                            std::size_t bufferSize) {
    auto location = LocateField(structure, path);
    if (!location || location->offset > bufferSize || location->size > bufferSize - location->offset) {
        return std::nullopt;
    }
    return location;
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

std::optional<std::uint64_t> ReadField(std::string_view structure, std::string_view path,
                                       std::span<const std::uint8_t> buffer) {
    const auto location = LocateInBuffer(structure, path, buffer.size());
    if (!location || !IsInteger(*location)) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (std::uint64_t i = location->size; i-- > 0;) {
        value = (value << 8) | buffer[location->offset + i];
    }
    return value;
}

bool WriteField(std::string_view structure, std::string_view path, std::span<std::uint8_t> buffer,
                std::uint64_t value) {
    const auto location = LocateInBuffer(structure, path, buffer.size());
    if (!location || !IsInteger(*location)) {
        return false;
    }
    if (location->size < 8 && (value >> (8 * location->size)) != 0) {
        return false;
    }
    for (std::uint64_t i = 0; i < location->size; ++i) {
        buffer[location->offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
    return true;
}

std::optional<std::string> ReadFieldText(std::string_view structure, std::string_view path,
                                         std::span<const std::uint8_t> buffer) {
    const auto location = LocateInBuffer(structure, path, buffer.size());
    if (!location || location->type.kind != ElementKind::Char) {
        return std::nullopt;
    }
    const char* begin = reinterpret_cast<const char*>(buffer.data() + location->offset);
    const char* end = std::find(begin, begin + location->size, '\0');
    return std::string(begin, end);
}

bool WriteFieldText(std::string_view structure, std::string_view path, std::span<std::uint8_t> buffer,
                    std::string_view text) {
    const auto location = LocateInBuffer(structure, path, buffer.size());
    if (!location || !IsText(*location) || text.size() > location->size) {
        return false;
    }
    std::uint8_t* field = buffer.data() + location->offset;
    std::memcpy(field, text.data(), text.size());
    std::memset(field + text.size(), 0, location->size - text.size());
    return true;
}

std::optional<std::span<const std::uint8_t>> FieldBytes(std::string_view structure, std::string_view path,
                                                        std::span<const std::uint8_t> buffer) {
    const auto location = LocateInBuffer(structure, path, buffer.size());
    if (!location) {
        return std::nullopt;
    }
    return buffer.subspan(location->offset, location->size);
}

std::optional<std::span<std::uint8_t>> FieldBytes(std::string_view structure, std::string_view path,
                                                  std::span<std::uint8_t> buffer) {
    const auto location = LocateInBuffer(structure, path, buffer.size());
    if (!location) {
        return std::nullopt;
    }
    return buffer.subspan(location->offset, location->size);
}

bool WriteFieldBytes(std::string_view structure, std::string_view path, std::span<std::uint8_t> buffer,
                     std::span<const std::uint8_t> bytes) {
    const auto field = FieldBytes(structure, path, buffer);
    if (!field || bytes.size() > field->size()) {
        return false;
    }
    std::copy(bytes.begin(), bytes.end(), field->begin());
    std::fill(field->begin() + static_cast<std::ptrdiff_t>(bytes.size()), field->end(), 0);
    return true;
}

void ClearSecretFields(std::string_view structure, std::span<std::uint8_t> buffer) {
    if (const StructureLayout* layout = FindStructure(structure)) {
        ClearSecretsAt(*layout, buffer.data(), buffer.size());
    }
}

}  // namespace Structures
