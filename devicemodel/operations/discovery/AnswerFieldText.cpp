/*
 * Looks up fields by structure and field name in a controller's answer and turns them into text or
 * numbers, giving an empty text or 0 for a field the answer lacks.
 */
#include "devicemodel/operations/discovery/AnswerFieldText.h"

#include "common/TextConversion.h"
#include "devicemodel/operations/maintenance/FixedFieldToString.h"
#include "devicemodel/structures/StructureFieldAccess.h"

#include <algorithm>

namespace Operations {

std::string FieldText(const char* structure, const std::string& field, std::span<const std::uint8_t> answer,
                      std::size_t maxLength)
{
    const auto bytes = Structures::FieldBytes(structure, field, answer);
    if (!bytes)
        return std::string();
    // The smaller bound wins: an 8-byte field with a limit of 4 yields at most 4 characters.
    return FixedFieldToString(bytes->data(), std::min(bytes->size(), maxLength));
}

std::string TrimmedFieldText(const char* structure, const std::string& field, std::span<const std::uint8_t> answer,
                             std::size_t maxLength)
{
    return Common::Trim(FieldText(structure, field, answer, maxLength));
}

std::uint64_t FieldValue(const char* structure, const std::string& field, std::span<const std::uint8_t> answer)
{
    // Callers cannot tell a missing field from a stored 0.
    return Structures::ReadField(structure, field, answer).value_or(0);
}

} // namespace Operations
