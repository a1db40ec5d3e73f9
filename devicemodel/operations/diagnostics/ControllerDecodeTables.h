#pragma once
// The decode tables of IDENTIFY_CONTROLLER that the controller's diagnostic
// visit records: the named flag bits of its flag and code members and the
// extended drive maps that lie through offset fields.
#include "devicemodel/structures/DecodedEntries.h"

#include <cstdint>
#include <span>

namespace Operations::ControllerDecode {

// The flag bits, member by member in decode order, each member's bits in
// ascending order; bits without a row are never recorded.
std::span<const MemberBitRow> IdentifyControllerFlagBits();
// The rows of one member (empty for a member without rows).
std::span<const MemberBitRow> FlagBitsOf(const char* member);

// The extended drive maps in recording order.
enum class ExtendedMapView : std::uint8_t {
    Present,
    External,
    NonDisk,
    ZonedIn,
};
struct ExtendedMapRow {
    ExtendedMapView view;
    const char* name; // the hand-built member's name
    const char* offsetField; // the 16-bit field that places the map
    bool onlyWhenPlaced; // recorded only when the offset field is not 0
};
std::span<const ExtendedMapRow> ExtendedDriveMaps();

} // namespace Operations::ControllerDecode
