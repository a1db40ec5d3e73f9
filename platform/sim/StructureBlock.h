#pragma once
// A controller data block being filled by name: the fixed structure from the
// structure layouts, plus the extended areas that larger controllers append
// behind it (located through the structure's offset fields).
#include "devicemodel/structures/StructureLayout.h"
#include "platform/sim/MachineModel.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Sim {

class StructureBlock {
public:
    // A zero-filled block of the structure's fixed size.
    explicit StructureBlock(std::string structure);
    // A block that starts as `initial` (grown to the fixed size when shorter).
    StructureBlock(std::string structure, std::vector<std::uint8_t> initial);

    // Field writes by name; an unknown field or a value that does not fit is
    // a fault of the simulator and throws std::logic_error.
    void Set(std::string_view path, std::uint64_t value);
    // Texts longer than the field are cut to it.
    void SetText(std::string_view path, std::string_view text);
    void SetBytes(std::string_view path, std::span<const std::uint8_t> bytes);
    std::uint64_t Get(std::string_view path) const;
    std::span<std::uint8_t> Field(std::string_view path);

    // Appends a zero-filled area behind what the block holds, stores its
    // offset in the offset field and returns the offset.
    std::size_t PlaceExtended(std::string_view offsetField, std::size_t size);
    std::span<std::uint8_t> Area(std::size_t offset, std::size_t size);

    // Sets dwTotalStructureLength, dwFixedStructureLength and the fields that
    // carry the controller's drive limits, where the structure has them.
    void Finish(const ArrayController& controller);

    bool HasField(std::string_view path) const;
    std::size_t FixedSize() const { return fixed_; }
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
    std::vector<std::uint8_t>& Bytes() { return bytes_; }

private:
    // The field, located in the structure resolved once by the constructor;
    // an unknown one is a fault of the simulator.
    Structures::FieldLocation Locate(std::string_view path) const;

    std::string name_;
    const Structures::StructureLayout* layout_ = nullptr;
    std::size_t fixed_ = 0;
    std::vector<std::uint8_t> bytes_;
};

// Drive bitmaps: drive n is bit n % 8 of byte n / 8.
void SetMapBit(std::span<std::uint8_t> map, std::uint32_t n);
bool MapBit(std::span<const std::uint8_t> map, std::uint32_t n);

// Bytes of a physical-drive map (16 up to 128 drives, else (limit + 7) / 8)
// and of a logical-drive map (4 up to 32 drives, else (limit + 7) / 8).
std::size_t PhysicalMapBytes(const ArrayController& controller);
std::size_t LogicalMapBytes(const ArrayController& controller);

// Writes a physical-drive map into the place the controller's limit selects:
// the 128-drive field (and the 32-drive field, when named) for up to 128
// drives, else an extended map located by the offset field.
void WritePhysicalMap(StructureBlock& block, const ArrayController& controller, const char* field32,
                      const char* field128, const char* offsetField, const std::vector<std::uint16_t>& drives);
// The same for logical drives: the 32-drive double word, else extended.
void WriteLogicalMap(StructureBlock& block, const ArrayController& controller, const char* field32,
                     const char* offsetField, const std::vector<std::uint16_t>& logicalDrives);
// Reads a physical-drive map from a block sent by the host; drive numbers at
// or beyond the limit and maps outside the buffer are ignored.
std::vector<std::uint16_t> ReadPhysicalMap(std::span<const std::uint8_t> block, const ArrayController& controller,
                                           const char* structure, const char* field128, const char* offsetField);

} // namespace Sim
