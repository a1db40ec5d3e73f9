#pragma once
// Drive bitmaps of a controller: bit n (bit n % 8 of byte n / 8) stands for
// drive number n. LogicalDriveMap and PhysicalDriveMap are sized from the
// controller's limits and serve the device model's own records (an array's
// drives and logical drives, a drive cage's bays).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Interface::SysMod {
class BMICDevice;
}

class DriveMap {
public:
    // An empty map (length 0) until AllocateCleared.
    explicit DriveMap(std::size_t length = 0) : length_(length) {}
    DriveMap(const DriveMap& other) = default;
    DriveMap& operator=(const DriveMap& other) = default;
    virtual ~DriveMap() = default;

    // The number of drives the map covers.
    virtual std::uint64_t GetEntryCount() const { return static_cast<std::uint64_t>(length_) * 8; }

    // New zero-filled bytes of the map's length.
    void AllocateCleared() { bytes_.assign(length_, 0); }

    std::size_t GetLength() const { return length_; }
    const unsigned char* Bytes() const { return bytes_.data(); }

    // Numbers beyond the map read as not set and are ignored when set or cleared.
    bool IsSet(std::uint64_t drive) const;
    void SetDrive(std::uint64_t drive);
    void ClearDrive(std::uint64_t drive);
    std::uint64_t CountDrives() const;
    void Clear();

    // Same length and the same bits.
    bool HasSameBits(const DriveMap& other) const { return length_ == other.length_ && bytes_ == other.bytes_; }
    // Some drive is set in both maps.
    bool SharesDriveWith(const DriveMap& other) const;

private:
    std::size_t length_;
    std::vector<unsigned char> bytes_;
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
