#pragma once
// Fields of a drive's PHYSICAL_DRIVE_STATUS (the answer of IDENTIFY
// PHYSICAL DRIVE) by name, for the steps of the physical-drive read. A field
// the buffer does not hold reads as 0 or the empty text.
#include "devicemodel/schema/IdentifyPhysicalDrive.h"

#include <cstdint>
#include <span>
#include <string>

namespace Operations {

class PhysicalDriveStatusFields {
public:
    explicit PhysicalDriveStatusFields(const Schema::PhysicalDriveStatusBuffer& status) : status_(status) {}

    std::uint64_t Number(const char* field) const;
    bool Bit(const char* field, unsigned bit) const { return ((Number(field) >> bit) & 1u) != 0; }
    // A fixed-length text up to its first NUL or its full length.
    std::string Text(const char* field) const;
    // All bytes of the field; empty when the buffer does not hold it.
    std::span<const std::uint8_t> Bytes(const char* field) const;
    // The bytes as upper-case hexadecimal digits without separators.
    std::string Hex(const char* field, std::size_t count) const;

    const Schema::PhysicalDriveStatusBuffer& Buffer() const { return status_; }

private:
    const Schema::PhysicalDriveStatusBuffer& status_;
};

} // namespace Operations
