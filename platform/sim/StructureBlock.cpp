/*
 * Builds the simulator's binary answers field by field and reads drive maps out of blocks the host
 * sends. A StructureBlock resolves its layout once when constructed; each later access locates the
 * field in that layout, works on the one byte vector and throws when the field cannot be used.
 * Extended areas grow the same vector at its end, so a span obtained from Field or Area must not
 * be used after a later PlaceExtended. Finish records the total length and therefore belongs after
 * the last area is placed. The map functions pick fixed fields or an extended area from the
 * controller's limits.
 */
#include "platform/sim/StructureBlock.h"

#include "devicemodel/structures/StructureFieldAccess.h"
#include "devicemodel/structures/StructureLayout.h"

#include <algorithm>
#include <stdexcept>

namespace Sim {

namespace {

// Throws instead of returning null, so the constructors can read the layout's size without a test.
const Structures::StructureLayout& Layout(const std::string& name)
{
    const Structures::StructureLayout* layout = Structures::FindStructure(name);
    if (layout == nullptr) {
        throw std::logic_error("unknown structure " + name);
    }
    return *layout;
}

// PlaceExtended runs first and resizes the vector; only then does Area take its span, which
// therefore views the grown storage.
void PlaceExtendedMap(StructureBlock& block, const char* offsetField, std::size_t size,
                      const std::vector<std::uint16_t>& numbers)
{
    auto map = block.Area(block.PlaceExtended(offsetField, size), size);
    for (auto n : numbers) {
        SetMapBit(map, n);
    }
}

[[noreturn]] void FieldFault(const std::string& structure, std::string_view path)
{
    throw std::logic_error("cannot write " + structure + "." + std::string(path));
}

} // namespace

// Layout reads name_, not the parameter that was moved from, which relies on name_ being declared
// before layout_ in the class.
StructureBlock::StructureBlock(std::string structure) : name_(std::move(structure)), layout_(&Layout(name_))
{
    fixed_ = layout_->size;
    bytes_.assign(fixed_, 0);
}

StructureBlock::StructureBlock(std::string structure, std::vector<std::uint8_t> initial)
    : name_(std::move(structure)), layout_(&Layout(name_)), bytes_(std::move(initial))
{
    fixed_ = layout_->size;
    // A longer initial block keeps its tail, so extended areas already in it survive and new ones
    // go behind them.
    if (bytes_.size() < fixed_) {
        bytes_.resize(fixed_, 0);
    }
}

Structures::FieldLocation StructureBlock::Locate(std::string_view path) const
{
    // Answers are filled field by field, by name, a few hundred thousand
    // times in a discovery of a thousand drives.
    const auto location = Structures::LocateTableField(*layout_, path);
    if (!location) {
        FieldFault(name_, path);
    }
    return *location;
}

void StructureBlock::Set(std::string_view path, std::uint64_t value)
{
    if (!Structures::WriteField(Locate(path), bytes_, value)) {
        FieldFault(name_, path);
    }
}

void StructureBlock::SetText(std::string_view path, std::string_view text)
{
    const Structures::FieldLocation location = Locate(path);
    // The text is cut here because a failed write below throws; an overlong text is thus not a
    // fault, unlike an overlong number.
    if (text.size() > location.size) {
        text = text.substr(0, location.size);
    }
    if (!Structures::WriteFieldText(location, bytes_, text)) {
        FieldFault(name_, path);
    }
}

void StructureBlock::SetBytes(std::string_view path, std::span<const std::uint8_t> bytes)
{
    if (!Structures::WriteFieldBytes(Locate(path), bytes_, bytes)) {
        FieldFault(name_, path);
    }
}

std::uint64_t StructureBlock::Get(std::string_view path) const
{
    const auto value = Structures::ReadField(Locate(path), bytes_);
    if (!value) {
        FieldFault(name_, path);
    }
    return *value;
}

std::span<std::uint8_t> StructureBlock::Field(std::string_view path)
{
    // The span points into bytes_ itself, so writes through it change the block directly.
    const auto bytes = Structures::FieldBytes(Locate(path), std::span<std::uint8_t>(bytes_));
    if (!bytes) {
        FieldFault(name_, path);
    }
    return *bytes;
}

// The one lookup that does not throw, which lets Finish probe for fields that only some structures
// have.
bool StructureBlock::HasField(std::string_view path) const
{
    return Structures::LocateField(*layout_, path).has_value();
}

std::size_t StructureBlock::PlaceExtended(std::string_view offsetField, std::size_t size)
{
    // The old end becomes the new area's offset: a block of 512 bytes given 16 more stores 512 and
    // ends at 528 bytes.
    const std::size_t offset = bytes_.size();
    bytes_.resize(offset + size, 0);
    Set(offsetField, offset);
    return offset;
}

std::span<std::uint8_t> StructureBlock::Area(std::size_t offset, std::size_t size)
{
    // Comparing with the remainder avoids a sum that could wrap. With 100 bytes, offset 90 and
    // size 20, 20 exceeds the remaining 10 and the call throws.
    if (offset > bytes_.size() || size > bytes_.size() - offset) {
        throw std::logic_error("area outside " + name_);
    }
    return std::span<std::uint8_t>(bytes_).subspan(offset, size);
}

void StructureBlock::Finish(const ArrayController& controller)
{
    // Taken from the current size, so an area placed afterwards would be missing from the stored
    // length.
    if (HasField("dwTotalStructureLength")) {
        Set("dwTotalStructureLength", bytes_.size());
    }
    if (HasField("dwFixedStructureLength")) {
        Set("dwFixedStructureLength", fixed_);
    }
    if (HasField("wMaximumLogicalDevicesSupported")) {
        Set("wMaximumLogicalDevicesSupported", controller.maxLogicalDrives);
    }
    if (HasField("wMaximumPhysicalDevicesSupported")) {
        Set("wMaximumPhysicalDevicesSupported", controller.maxPhysicalDrives);
    }
    if (HasField("wMaximumPhysicalDrivesPerLogicalUnit")) {
        Set("wMaximumPhysicalDrivesPerLogicalUnit", controller.maxDrivesPerLogicalDrive);
    }
}

void SetMapBit(std::span<std::uint8_t> map, std::uint32_t n)
{
    // Drive 10 sets bit 2 of byte 1. A number beyond the map is dropped without an error.
    if (n / 8 < map.size()) {
        map[n / 8] = static_cast<std::uint8_t>(map[n / 8] | (1u << (n % 8)));
    }
}

bool MapBit(std::span<const std::uint8_t> map, std::uint32_t n)
{
    return n / 8 < map.size() && (map[n / 8] & (1u << (n % 8))) != 0;
}

std::size_t PhysicalMapBytes(const ArrayController& controller)
{
    // Adding 7 rounds up to whole bytes: a limit of 129 drives needs (129 + 7) / 8 = 17 bytes.
    return controller.ExtendedPhysicalMaps() ? (controller.maxPhysicalDrives + 7u) / 8u : 16u;
}

std::size_t LogicalMapBytes(const ArrayController& controller)
{
    return controller.ExtendedLogicalMaps() ? (controller.maxLogicalDrives + 7u) / 8u : 4u;
}

void WritePhysicalMap(StructureBlock& block, const ArrayController& controller, const char* field32,
                      const char* field128, const char* offsetField, const std::vector<std::uint16_t>& drives)
{
    if (controller.ExtendedPhysicalMaps()) {
        PlaceExtendedMap(block, offsetField, PhysicalMapBytes(controller), drives);
        return;
    }
    auto map = block.Field(field128);
    // The 32-drive field repeats only the low numbers: drives 1 and 33 give low = 2, while the
    // larger field holds both.
    std::uint32_t low = 0;
    for (auto n : drives) {
        SetMapBit(map, n);
        if (n < 32) {
            low |= 1u << n;
        }
    }
    if (field32 != nullptr) {
        block.Set(field32, low);
    }
}

void WriteLogicalMap(StructureBlock& block, const ArrayController& controller, const char* field32,
                     const char* offsetField, const std::vector<std::uint16_t>& logicalDrives)
{
    if (controller.ExtendedLogicalMaps()) {
        PlaceExtendedMap(block, offsetField, LogicalMapBytes(controller), logicalDrives);
        return;
    }
    std::uint32_t low = 0;
    for (auto n : logicalDrives) {
        // Shifting a 32-bit value by 32 or more is undefined, so higher numbers are left out.
        if (n < 32) {
            low |= 1u << n;
        }
    }
    block.Set(field32, low);
}

std::vector<std::uint16_t> ReadPhysicalMap(std::span<const std::uint8_t> block, const ArrayController& controller,
                                           const char* structure, const char* field128, const char* offsetField)
{
    std::span<const std::uint8_t> map;
    if (controller.ExtendedPhysicalMaps()) {
        const auto offset = Structures::ReadField(structure, offsetField, block);
        const std::size_t size = PhysicalMapBytes(controller);
        // The offset comes from the host, so it is checked before the subtraction that depends on
        // it. Zero counts as no map, and the result is then an empty list.
        if (offset && *offset <= block.size() && size <= block.size() - *offset && *offset != 0) {
            map = block.subspan(static_cast<std::size_t>(*offset), size);
        }
    } else if (auto bytes = Structures::FieldBytes(structure, field128, block)) {
        map = *bytes;
    }
    std::vector<std::uint16_t> drives;
    // Walking the bits upwards yields ascending numbers without duplicates, which callers
    // comparing drive lists element by element can rely on.
    for (std::uint32_t n = 0; n < controller.maxPhysicalDrives && n < map.size() * 8; ++n) {
        if (MapBit(map, n)) {
            drives.push_back(static_cast<std::uint16_t>(n));
        }
    }
    return drives;
}

} // namespace Sim
