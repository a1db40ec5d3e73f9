#pragma once
// Drive maps and per-drive arrays inside controller structures. Each fact may
// lie in up to three places of its structure, one per controller generation:
// a place for 32 drives, one for 128 physical (or 32 logical) drives, and an
// extended place of any size further on in the block, found through an
// offset field. The controller's limits select the valid place. A template
// instance binds one map of one structure: its first argument names the
// structure, the others are the (offset, size) pairs of its places in bytes:
//   Template3: (a, n) 32-drive place, (b, m) 128-drive place, (c, k) offset field
//   Template2: (b, m) direct place, (c, k) offset field
//   Template1: (c, k) offset field only
// The 32-drive place is never read; it is only cleared when the map is
// written back. A map is read from a data block at construction and is
// independent of the block afterwards.
#include "common/CopyPtr.h"
#include "devicemodel/structures/DriveMap.h"

#include <cstdint>

// How a family of structure maps chooses and sizes its place.
struct DriveMapFamily {
    enum class Limit : std::uint8_t { Physical, Logical };
    enum class DirectPlace : std::uint8_t {
        Place,           // length m at b
        LimitedByDrives, // the physical limit's count of entries at b, at most m
        Empty,           // no direct place: an empty map
        None,            // always the extended layout
    };
    enum class DirectClear : std::uint8_t {
        Nothing,
        NamedExtendedPlace, // the place the offset field names, when it is not 0
    };

    Limit limit;
    std::uint16_t threshold;        // the direct layout up to this limit
    DirectPlace direct;
    bool directScalar;              // the direct place is one integer
    std::uint8_t directEntryBytes;  // 0: one bit per drive
    std::uint8_t extendedEntryBytes;
    DirectClear directClear;
};

// Offsets and sizes of a map's places in its structure; unused ones are 0.
struct DriveMapPlaces {
    std::uint64_t smallOffset, smallSize;   // (a, n): zeroed on every store
    std::uint64_t directOffset, directSize; // (b, m)
    std::uint64_t fieldOffset;             // c
    std::uint8_t fieldWidth;               // k: 1, 2, 4 or 8
};

// The layout engine shared by every structure map.
class StructureDriveMap : public DriveMap {
public:
    std::uint64_t GetEntryCount() const override;

    // Zeroes the places of the structure that the chosen layout does not use.
    // Places beyond the structure's size are left alone.
    virtual void ClearUnusedFields(unsigned char* structure, std::uint64_t size) const;

    // Writes the map into the structure: first ClearUnusedFields, then the
    // map's bytes. In the extended layout the offset field must already hold
    // the map's offset (the caller sets it). False, and nothing but the
    // clearing done, when the map's place does not fit in the structure.
    bool StoreInto(unsigned char* structure, std::uint64_t size) const;
    // Any controller data block held in a copy_ptr.
    template <class T>
    bool StoreInto(Common::copy_ptr<T>& structure) const
    {
        return StoreInto(structure.Bytes(), structure.Size());
    }

    // Whether the map's place lies within the structure, so that it was read
    // from there; a map outside reads as all zeros.
    bool LiesWithin(const unsigned char* structure, std::uint64_t size) const;
    template <class T>
    bool LiesWithin(const Common::copy_ptr<T>& structure) const
    {
        return LiesWithin(structure.Bytes(), structure.Size());
    }

    const DriveMapFamily& GetFamily() const { return family_; }
    bool IsExtendedLayout() const { return GetOffsetFieldWidth() != 0; }

    // Entry `index` of an array map whose entries are bytes in the direct
    // layout and words in the extended one (the spare-to-replace map); 0
    // beyond the map.
    std::uint16_t GetByteOrWordItem(std::uint64_t index) const;

    // Reads the map again, in the layout chosen at construction, from another
    // data block; a place outside it reads as all zeros.
    void LoadFrom(const unsigned char* structure, std::uint64_t size);
    template <class T>
    void LoadFrom(const Common::copy_ptr<T>& structure)
    {
        LoadFrom(structure.Bytes(), structure.Size());
    }

protected:
    // Chooses the layout from the controller's limits and reads the map from
    // the structure. A place that lies outside the structure reads as empty.
    StructureDriveMap(const DriveMapFamily& family, const DriveMapPlaces& places,
                      Interface::SysMod::BMICDevice& controller, const unsigned char* structure,
                      std::uint64_t size);

private:
    // The map's offset in the structure, or false when its place (or the
    // offset field naming it) does not fit in `size` bytes.
    bool FindMapOffset(const unsigned char* structure, std::uint64_t size, std::uint64_t& offset) const;

    DriveMapFamily family_;
    DriveMapPlaces places_;
};

// A structure map of one structure type S (a tag from DriveMapInstances.h).
template <class S>
class DriveMapTemplateBase : public StructureDriveMap {
public:
    using Structure = S;

protected:
    using StructureDriveMap::StructureDriveMap;
};

namespace DriveMapFamilies {
using L = DriveMapFamily::Limit;
using D = DriveMapFamily::DirectPlace;
using C = DriveMapFamily::DirectClear;
// clang-format off
//                                                  limit        threshold direct place       scalar bytes per entry (direct, extended; 0: bits), direct clear
inline constexpr DriveMapFamily kPhysicalDriveMap3  {L::Physical, 128, D::Place,           false, 0, 0, C::NamedExtendedPlace};
inline constexpr DriveMapFamily kPhysicalDriveMap2  {L::Physical, 128, D::Place,           false, 0, 0, C::Nothing};
inline constexpr DriveMapFamily kPhysicalDriveMap1  {L::Physical, 128, D::Empty,           false, 0, 0, C::Nothing};
inline constexpr DriveMapFamily kLogicalDriveMap2   {L::Logical,  32,  D::Place,           true,  0, 0, C::Nothing};
inline constexpr DriveMapFamily kLogicalByte2       {L::Logical,  32,  D::Place,           false, 1, 1, C::Nothing};
inline constexpr DriveMapFamily kLogicalByte1       {L::Logical,  32,  D::None,            false, 1, 1, C::Nothing};
inline constexpr DriveMapFamily kLogicalWord2       {L::Logical,  32,  D::Place,           false, 2, 2, C::Nothing};
inline constexpr DriveMapFamily kLogicalWord1       {L::Logical,  32,  D::Empty,           false, 2, 2, C::Nothing};
inline constexpr DriveMapFamily kLogicalDWord2      {L::Logical,  32,  D::Place,           false, 4, 4, C::Nothing};
inline constexpr DriveMapFamily kLogicalByteWord2   {L::Logical,  32,  D::None,            false, 1, 2, C::Nothing};
inline constexpr DriveMapFamily kLogicalDWordQWord2 {L::Logical,  32,  D::Place,           false, 4, 8, C::Nothing};
inline constexpr DriveMapFamily kPhysicalByte2      {L::Physical, 128, D::LimitedByDrives, false, 1, 1, C::NamedExtendedPlace};
inline constexpr DriveMapFamily kPhysicalByte1      {L::Physical, 128, D::Empty,           false, 1, 1, C::Nothing};
inline constexpr DriveMapFamily kPhysicalWord3      {L::Physical, 128, D::Place,           false, 2, 2, C::Nothing};
inline constexpr DriveMapFamily kPhysicalWord2      {L::Physical, 128, D::Place,           false, 2, 2, C::Nothing};
inline constexpr DriveMapFamily kPhysicalWord1      {L::Physical, 128, D::Empty,           false, 2, 2, C::Nothing};
inline constexpr DriveMapFamily kPhysicalByteWord3  {L::Physical, 128, D::Place,           false, 1, 2, C::Nothing};
inline constexpr DriveMapFamily kPhysicalDWordQWord3{L::Physical, 128, D::Place,           false, 4, 8, C::Nothing};
// clang-format on
} // namespace DriveMapFamilies

// A structure map of one family with its places bound at compile time.
template <class S, const DriveMapFamily& Family, std::uint64_t a, std::uint64_t n, std::uint64_t b, std::uint64_t m,
          std::uint64_t c, std::uint8_t k>
class StructureDriveMapTemplate : public DriveMapTemplateBase<S> {
    static_assert(k == 1 || k == 2 || k == 4 || k == 8, "offset fields are 1, 2, 4 or 8 bytes wide");

public:
    // An empty map with the layout the controller's limits choose, to be
    // filled and stored into a structure.
    explicit StructureDriveMapTemplate(Interface::SysMod::BMICDevice& controller)
        : StructureDriveMapTemplate(controller, nullptr, 0)
    {
    }
    // The drives of `drives` in that layout; drives beyond it are dropped.
    StructureDriveMapTemplate(Interface::SysMod::BMICDevice& controller, const DriveMap& drives)
        : StructureDriveMapTemplate(controller)
    {
        this->OrWith(drives);
    }
    // Any controller data block held in a copy_ptr.
    template <class T>
    StructureDriveMapTemplate(Interface::SysMod::BMICDevice& controller, const Common::copy_ptr<T>& structure)
        : StructureDriveMapTemplate(controller, structure.Bytes(), structure.Size())
    {
    }
    StructureDriveMapTemplate(Interface::SysMod::BMICDevice& controller, const unsigned char* structure,
                              std::uint64_t size)
        : DriveMapTemplateBase<S>(Family, DriveMapPlaces{a, n, b, m, c, k}, controller, structure, size)
    {
    }
};

// One template per family; the name gives the limit that selects the layout,
// the entry kind and the number of places.
template <class S, std::uint64_t a, std::uint64_t n, std::uint64_t b, std::uint64_t m, std::uint64_t c, std::uint8_t k>
using PhysicalDriveDriveMapTemplate3 = StructureDriveMapTemplate<S, DriveMapFamilies::kPhysicalDriveMap3, a, n, b, m, c, k>;
template <class S, std::uint64_t b, std::uint64_t m, std::uint64_t c, std::uint8_t k>
using PhysicalDriveDriveMapTemplate2 = StructureDriveMapTemplate<S, DriveMapFamilies::kPhysicalDriveMap2, 0, 0, b, m, c, k>;
template <class S, std::uint64_t c, std::uint8_t k>
using PhysicalDriveDriveMapTemplate1 = StructureDriveMapTemplate<S, DriveMapFamilies::kPhysicalDriveMap1, 0, 0, 0, 0, c, k>;
template <class S, std::uint64_t b, std::uint64_t m, std::uint64_t c, std::uint8_t k>
using LogicalDriveDriveMapTemplate2 = StructureDriveMapTemplate<S, DriveMapFamilies::kLogicalDriveMap2, 0, 0, b, m, c, k>;
template <class S, std::uint64_t b, std::uint64_t m, std::uint64_t c, std::uint8_t k>
using LogicalDriveByteArrayTemplate2 = StructureDriveMapTemplate<S, DriveMapFamilies::kLogicalByte2, 0, 0, b, m, c, k>;
template <class S, std::uint64_t c, std::uint8_t k>
using LogicalDriveByteArrayTemplate1 = StructureDriveMapTemplate<S, DriveMapFamilies::kLogicalByte1, 0, 0, 0, 0, c, k>;
template <class S, std::uint64_t b, std::uint64_t m, std::uint64_t c, std::uint8_t k>
using LogicalDriveWordArrayTemplate2 = StructureDriveMapTemplate<S, DriveMapFamilies::kLogicalWord2, 0, 0, b, m, c, k>;
template <class S, std::uint64_t c, std::uint8_t k>
using LogicalDriveWordArrayTemplate1 = StructureDriveMapTemplate<S, DriveMapFamilies::kLogicalWord1, 0, 0, 0, 0, c, k>;
template <class S, std::uint64_t b, std::uint64_t m, std::uint64_t c, std::uint8_t k>
using LogicalDriveDWordArrayTemplate2 = StructureDriveMapTemplate<S, DriveMapFamilies::kLogicalDWord2, 0, 0, b, m, c, k>;
template <class S, std::uint64_t b, std::uint64_t m, std::uint64_t c, std::uint8_t k>
using LogicalDriveByteWordArrayTemplate2 = StructureDriveMapTemplate<S, DriveMapFamilies::kLogicalByteWord2, 0, 0, b, m, c, k>;
template <class S, std::uint64_t b, std::uint64_t m, std::uint64_t c, std::uint8_t k>
using LogicalDriveDWordQWordArrayTemplate2 = StructureDriveMapTemplate<S, DriveMapFamilies::kLogicalDWordQWord2, 0, 0, b, m, c, k>;
template <class S, std::uint64_t b, std::uint64_t m, std::uint64_t c, std::uint8_t k>
using PhysicalDriveByteArrayTemplate2 = StructureDriveMapTemplate<S, DriveMapFamilies::kPhysicalByte2, 0, 0, b, m, c, k>;
template <class S, std::uint64_t c, std::uint8_t k>
using PhysicalDriveByteArrayTemplate1 = StructureDriveMapTemplate<S, DriveMapFamilies::kPhysicalByte1, 0, 0, 0, 0, c, k>;
template <class S, std::uint64_t a, std::uint64_t n, std::uint64_t b, std::uint64_t m, std::uint64_t c, std::uint8_t k>
using PhysicalDriveWordArrayTemplate3 = StructureDriveMapTemplate<S, DriveMapFamilies::kPhysicalWord3, a, n, b, m, c, k>;
template <class S, std::uint64_t b, std::uint64_t m, std::uint64_t c, std::uint8_t k>
using PhysicalDriveWordArrayTemplate2 = StructureDriveMapTemplate<S, DriveMapFamilies::kPhysicalWord2, 0, 0, b, m, c, k>;
template <class S, std::uint64_t c, std::uint8_t k>
using PhysicalDriveWordArrayTemplate1 = StructureDriveMapTemplate<S, DriveMapFamilies::kPhysicalWord1, 0, 0, 0, 0, c, k>;
template <class S, std::uint64_t a, std::uint64_t n, std::uint64_t b, std::uint64_t m, std::uint64_t c, std::uint8_t k>
using PhysicalDriveByteByteWordArrayTemplate3 = StructureDriveMapTemplate<S, DriveMapFamilies::kPhysicalByteWord3, a, n, b, m, c, k>;
template <class S, std::uint64_t a, std::uint64_t n, std::uint64_t b, std::uint64_t m, std::uint64_t c, std::uint8_t k>
using PhysicalDriveDWordDWordQWordArrayTemplate3 = StructureDriveMapTemplate<S, DriveMapFamilies::kPhysicalDWordQWord3, a, n, b, m, c, k>;

// A fixed map of 128 drive bits, for reading the 16-byte places of a
// structure bit by bit without a controller.
class DriveBitmap128 {
public:
    // No drive set.
    DriveBitmap128() = default;
    // min(byteCount, 16) bytes from the source; the rest stay 0.
    DriveBitmap128(const unsigned char* source, std::uint64_t byteCount);

    DriveBitmap128& operator|=(const DriveBitmap128& other);

    static constexpr std::uint64_t GetBitCount() { return 128; }
    // False above 127.
    bool IsSet(std::uint64_t drive) const;

private:
    unsigned char bytes_[16] = {};
};

// The number of configured logical drives in IDENTIFY CONTROLLER data:
// bConfiguredLogicalDrives (byte 0), or wExtendedLogicalUnitCount (offset
// 154) when that byte is 255. Bytes beyond the data read as 0.
void GetConfiguredLogicalDriveCount(std::uint16_t& count, const unsigned char* identify, std::uint64_t size);

template <class T>
void GetConfiguredLogicalDriveCount(std::uint16_t& count, const Common::copy_ptr<T>& identify)
{
    GetConfiguredLogicalDriveCount(count, identify.Bytes(), identify.Size());
}
