#pragma once
// The flag bits of PHYSICAL_DRIVE_STATUS that the physical drive status dump
// decodes, member by member, in the order their bit entries are made.
#include <cstdint>
#include <span>

struct PhysicalDriveFlagBit {
    const char* member; // bDeviceFlags, ..., dwMiscDriveFlags
    std::uint8_t bit; // counted from bit 0 of the member's little-endian value
    const char* attribute; // name of the named value
    const char* setText;
    const char* setStatus; // null: no status
    // Not null: an entry is made for the clear bit too, with these.
    const char* clearText;
    const char* clearStatus;
    // A gate: the entry is made only while (gateMember & gateMask) != 0. A
    // bit whose gate is shut and that keeps `setWhenShut` is still recorded
    // when set, with the set text.
    const char* gateMember;
    std::uint8_t gateMask;
    bool setWhenShut;
};

std::span<const PhysicalDriveFlagBit> PhysicalDriveFlagBits();
