#pragma once
// Drive bitmaps and per-drive arrays of a controller. Bit n of a bitmap (bit
// n % 8 of byte n / 8) stands for drive number n; entry n of an array holds a
// fact about drive n. A map also remembers where it lies in its controller
// structure, so the structure templates (DriveMapTemplates.h) can read it
// from a data block and write it back. LogicalDriveMap and PhysicalDriveMap
// are sized from the controller's limits and serve the device model's own
// records (an array's drives and logical drives, a drive cage's bays).
#include "common/CopyPtr.h"

#include <cstdint>

namespace Interface::SysMod {
class BMICDevice;
}

class DriveMap {
public:
    // Empty: no bytes, location 0, length 0, scalar, direct layout.
    DriveMap() = default;
    DriveMap(const DriveMap& other) = default;
    DriveMap& operator=(const DriveMap& other) = default;
    virtual ~DriveMap() = default;

    // The number of drives the map covers: one per bit, or one per entry
    // for the array maps.
    virtual std::uint64_t GetEntryCount() const { return length_ * 8; }

    // New zero-filled bytes of the map's length.
    void AllocateCleared();

    // Moves the map's length in bytes between the map and a structure. The
    // caller's buffer must hold that many bytes.
    void CopyFrom(const unsigned char* source);
    void CopyTo(unsigned char* destination) const;

    // Numbers beyond the map read as not set and are ignored when set or cleared.
    bool IsSet(std::uint64_t drive) const;
    void SetDrive(std::uint64_t drive);
    void ClearDrive(std::uint64_t drive);
    std::uint64_t CountDrives() const;
    void Clear();
    void Invert();

    const unsigned char* Bytes() const { return bytes_.Bytes(); }
    unsigned char* Bytes() { return bytes_.Bytes(); }
    // The 8-bit or 16-bit entry at an index of an array map; null beyond the
    // map. Read 16-bit entries with ReadWord.
    unsigned char* GetByteItem(std::uint64_t index) const;
    unsigned char* GetWordItem(std::uint64_t index) const;

    // Where the map lies in its structure: its own offset in the direct
    // layout; in the extended layout the position of the offset field, whose
    // width (1, 2, 4 or 8 bytes) is then not 0.
    std::uint64_t GetLocation() const { return location_; }
    std::uint64_t GetLength() const { return length_; }
    bool IsScalar() const { return scalar_; }
    std::uint8_t GetOffsetFieldWidth() const { return offsetFieldWidth_; }

    // Byte by byte over the shorter of the two maps; bytes of this map
    // beyond the other stay as they are.
    void OrWith(const DriveMap& other);
    void AndNot(const DriveMap& other);

    // Same length and the same bits.
    bool HasSameBits(const DriveMap& other) const;
    // Some drive is set in both maps.
    bool SharesDriveWith(const DriveMap& other) const;

protected:
    void SetLayout(std::uint64_t location, std::uint64_t length, bool scalar, std::uint8_t offsetFieldWidth);

private:
    Common::copy_ptr<unsigned char> bytes_;
    std::uint64_t location_ = 0;
    std::uint64_t length_ = 0;
    bool scalar_ = true;
    std::uint8_t offsetFieldWidth_ = 0;
};

// 4 bytes up to 32 logical drives, else one bit per drive.
class LogicalDriveMap : public DriveMap {
public:
    explicit LogicalDriveMap(Interface::SysMod::BMICDevice& controller);
};

// 16 bytes up to 128 physical drives, else one bit per drive.
class PhysicalDriveMap : public DriveMap {
public:
    explicit PhysicalDriveMap(Interface::SysMod::BMICDevice& controller);
};

// The unsigned 16-bit little-endian value stored at `bytes`; 0 for null.
std::uint16_t ReadWord(const unsigned char* bytes);
