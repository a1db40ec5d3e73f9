#pragma once
// The controller's event log as it lies in the configuration data areas of
// its drives: a ring of 128 records of 44 bytes, big-endian, behind a count
// and the ring index of the oldest event. Decoding renders every event as
// texts: time stamp, class, subclass, summary and detail.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace VWDRPL_PRIVATE {

struct RISEvent {
    int number = 0; // position in its area, from 0, oldest first
    std::string timestamp;
    std::string className;
    std::string subclassName;
    std::string summary;
    std::string detail;
};

struct RISArea {
    // "DEVICE_NAMES": the drives that carry the area.
    std::map<std::string, std::string> properties;
    std::vector<RISEvent> events;
};

inline constexpr std::size_t kEventCountOffset = 0x2020;
inline constexpr std::size_t kOldestEventOffset = 0x2022;
inline constexpr std::size_t kEventRingOffset = 0x2024;
inline constexpr std::size_t kEventRecordSize = 44;
inline constexpr std::size_t kEventRingLength = 128;
// The image ends with the ring.
inline constexpr std::size_t kEventImageMinimum = kEventRingOffset + kEventRecordSize * kEventRingLength;

// Appends the events of an area image of `size` bytes, oldest first. The
// count is not capped at the ring's length: a larger count goes round the
// ring again. An image too short to hold the ring gives no events.
bool DecodeEventLog(const unsigned char* image, std::size_t size, std::vector<RISEvent>& events);

// Renders one 44-byte record into the event's five texts; what no table
// names stays empty.
void DecodeEventRecord(const unsigned char* record, RISEvent& event);

// "Unknown" for a status byte without a text.
std::string LogicalDriveStatusText(unsigned char status);
// The texts of the set bits, run together; "No spare configured" for 0.
std::string SpareStatusText(unsigned char flags);

// The fixed event texts.
struct EventTextTables {
    std::map<std::uint16_t, std::string> classNames;
    std::map<std::uint32_t, std::string> subclassNames; // (class << 16) | subclass
    std::map<std::uint32_t, std::string> summaries; // EventSummaryKey
};
const EventTextTables& GetEventTextTables();
// (((class << 8) | subclass) << 16) | detail, in 32 bits.
std::uint32_t EventSummaryKey(std::uint16_t classCode, std::uint16_t subclass, std::uint16_t detail);

} // namespace VWDRPL_PRIVATE
