#pragma once
// Reading and writing fields of a controller data block by name.
//
// Paths are those of LocateField ("dwBoardID", "pwPairedDrive[3]",
// "boxInquiryData.sVendorID"). Every access is bounded by the buffer: a field
// that the buffer does not hold completely is neither read nor written.

#include "common/SecureZero.h"
#include "devicemodel/structures/StructureLayout.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace Structures {

// An integer field (BYTE, WORD, DWORD, QWORD or one element of an array of
// them), little-endian. Nothing when the structure or field is unknown, the
// field is no integer or the buffer is too short.
std::optional<std::uint64_t> ReadField(std::string_view structure, std::string_view path,
                                       std::span<const std::uint8_t> buffer);

// Writes an integer field; false (and nothing written) when the field is
// unknown, no integer, outside the buffer, or the value does not fit its width.
bool WriteField(std::string_view structure, std::string_view path, std::span<std::uint8_t> buffer,
                std::uint64_t value);

// A text field ("char" or "char []"): its characters up to the first NUL or
// the end of the field. Secrets are not copied out: compare them in place
// through FieldBytes.
std::optional<std::string> ReadFieldText(std::string_view structure, std::string_view path,
                                         std::span<const std::uint8_t> buffer);

// Writes a text into a text or secret field and fills the rest with NUL bytes.
// Fixed-length texts need no terminator: a text as long as the field fits.
bool WriteFieldText(std::string_view structure, std::string_view path, std::span<std::uint8_t> buffer,
                    std::string_view text);

// The bytes of any field, as a view into the buffer.
std::optional<std::span<const std::uint8_t>> FieldBytes(std::string_view structure, std::string_view path,
                                                        std::span<const std::uint8_t> buffer);
std::optional<std::span<std::uint8_t>> FieldBytes(std::string_view structure, std::string_view path,
                                                  std::span<std::uint8_t> buffer);

// Copies bytes into any field and zero-fills the rest of it; false when they
// are longer than the field.
bool WriteFieldBytes(std::string_view structure, std::string_view path, std::span<std::uint8_t> buffer,
                     std::span<const std::uint8_t> bytes);

// The same accesses through a field located once with LocateField, for
// callers that touch the same field again and again: no name is looked up.
// The bounds and type checks are those of the accesses by name.
std::optional<std::uint64_t> ReadField(const FieldLocation& field, std::span<const std::uint8_t> buffer);
bool WriteField(const FieldLocation& field, std::span<std::uint8_t> buffer, std::uint64_t value);
std::optional<std::string> ReadFieldText(const FieldLocation& field, std::span<const std::uint8_t> buffer);
bool WriteFieldText(const FieldLocation& field, std::span<std::uint8_t> buffer, std::string_view text);
std::optional<std::span<std::uint8_t>> FieldBytes(const FieldLocation& field, std::span<std::uint8_t> buffer);
bool WriteFieldBytes(const FieldLocation& field, std::span<std::uint8_t> buffer, std::span<const std::uint8_t> bytes);

// Overwrites every secret field of the structure (nested ones included) that
// the buffer holds with zeros, in a way the compiler does not drop. Called on a
// data block once a command that carried passwords or keys has been sent.
void ClearSecretFields(std::string_view structure, std::span<std::uint8_t> buffer);

// Zero-fills memory that held a secret; not optimised away.
using Common::SecureZero;

}  // namespace Structures
