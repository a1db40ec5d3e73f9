#pragma once
// The connection-flag bits of SENSE_BUS_PARAMETERS that the bus parameters
// dump decodes: wConnectionFlags, whose upper byte means one thing on a SAS
// controller and another elsewhere, and bMoreConnectionFlags.
#include <cstdint>
#include <span>

struct ConnectionFlagBit {
    enum class Mode : std::uint8_t {
        Any,
        SasOnly,
        NotSas
    };
    std::uint8_t bit;
    Mode mode;
    const char* setText;
    const char* status; // null: none
    // Not null: the clear bit is recorded too, with this text.
    const char* clearText;
    // Not 0: the status applies only while this mask of other bits is set too.
    std::uint16_t statusWhenAlsoSet;
};

// Rows in the order their entries are made: bits 0 to 7, the SAS rows, then
// the rows without SAS.
std::span<const ConnectionFlagBit> ConnectionFlagBits();
std::span<const ConnectionFlagBit> MoreConnectionFlagBits();
