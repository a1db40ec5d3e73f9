/*
 * Turns the binary event log image of a controller into readable events. DecodeEventLog reads the
 * count and the oldest index from the image, lets RingStart pick the first ring position, and
 * walks the ring from there, wrapping at its end. For each position DecodeEventRecord reads the
 * big-endian codes, five parameters and the time, looks up the names and summary by code, and
 * builds the detail text from the parameters. Codes without a text give empty strings, not errors.
 * No state is kept between calls apart from constant tables.
 */
#include "app/reports/RISEventLog.h"

#include "common/TextConversion.h"

#include <initializer_list>

namespace VWDRPL_PRIVATE {

namespace {

// Record layout.
constexpr std::size_t kClassOffset = 0;
constexpr std::size_t kSubclassOffset = 2;
constexpr std::size_t kDetailOffset = 4;
// P1 to P5 take 4 bytes each, offsets 8 to 27, and so end right before the year.
constexpr std::size_t kParameterOffset = 8; // five 32-bit parameters
constexpr std::size_t kYearOffset = 28;
constexpr std::size_t kMonthOffset = 30;
constexpr std::size_t kDayOffset = 31;
// Seconds since midnight, in 4 bytes; a record must therefore have at least 36 readable bytes.
constexpr std::size_t kSecondsOffset = 32;
constexpr std::uint32_t kSecondsPerDay = 86400;

// Reads byte by byte, so neither the host's byte order nor the alignment of the address matters.
// The caller guarantees `width` readable bytes; above 4 the leading ones would be shifted out. The
// bytes 07 E8 give 0x07E8, which is 2024.
std::uint32_t BigEndian(const unsigned char* at, std::size_t width)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < width; ++i)
        value = (value << 8) | at[i];
    return value;
}

// Keeps the low byte only, so callers can pass a packed parameter: of 0x0203 it shows 03, and of
// the same value shifted right by 8 it shows 02.
std::string H2(std::uint32_t v)
{
    return Common::ByteToHex(static_cast<unsigned char>(v & 0xFF));
}

std::string H4(std::uint32_t v)
{
    return Common::UInt16ToHex(static_cast<unsigned short>(v & 0xFFFF));
}

std::string H8(std::uint32_t v)
{
    return Common::UInt32ToHex(v);
}

// Only bit 0 counts: 3 gives "1" and 2 gives "0".
std::string Flag(std::uint32_t v)
{
    return (v & 1) != 0 ? "1" : "0";
}

// Pads to two digits but does not cut: 7 becomes "07", 123 stays "123".
std::string TwoDigits(std::uint32_t v)
{
    const std::string text = Common::UInt16ToString(static_cast<unsigned short>(v));
    return v < 10 ? "0" + text : text;
}

std::string Joined(std::initializer_list<std::string> parts, bool finalStop)
{
    std::string text;
    for (const std::string& part : parts) {
        // The separator goes in front of a part once there is text, so none is left at the end;
        // `finalStop` alone decides on the closing stop.
        if (!text.empty())
            text += ". ";
        text += part;
    }
    return finalStop ? text + "." : text;
}

// P1 is the drive, P2 the old state, P3 the new state and P4 the spare flags. Number and text both
// use the low byte of a state, so they cannot disagree.
std::string StateChangeDetail(const std::uint32_t* p)
{
    return "State change, logical drive 0x" + H4(p[1]) + ". " + "Previous logical drive state (0x" + H2(p[2]) +
           "): " + LogicalDriveStatusText(static_cast<unsigned char>(p[2])) + ". " + "New logical drive state (0x" +
           H2(p[3]) + "): " + LogicalDriveStatusText(static_cast<unsigned char>(p[3])) + ". " + "Spare status (0x" +
           H2(p[4]) + "): " + SpareStatusText(static_cast<unsigned char>(p[4]));
}

// The detail of a (class, subclass); p[1] to p[5] are P1 to P5. Empty when
// the pair has no detail format.
std::string ParameterDetail(std::uint16_t classCode, std::uint16_t subclass, const std::uint32_t* p)
{
    // Class 11 has one format whatever its subclass, so it is settled before the switch on the
    // pair.
    if (classCode == 11)
        return "Data 1: " + H8(p[1]) + ".";
    // Class in the high half, subclass in the low half: class 5, subclass 2 is case 0x50002. The
    // cast makes the shift unsigned; a 16-bit value would otherwise be promoted to int.
    switch ((std::uint32_t(classCode) << 16) | subclass) {
    case 0x10000:
        // P1 is shown twice because the first form keeps only its low byte: 0x105 appears there as
        // 05 and in full as the big drive. In P4 the box is the high byte and the bay the low one;
        // case 0x10005 has them the other way round.
        return Joined({"Physical drive number: 0x" + H2(p[1]), "Configured drive flag: " + Flag(p[2]),
                       "Spare drive flag: " + Flag(p[3]), "Big drive: 0x" + H8(p[1]), "Enclosure Box: " + H2(p[4] >> 8),
                       "Bay: " + H2(p[4])},
                      false);
    case 0x10001:
        return Joined({"External port: " + H4(p[1]), "Power supply ID: " + H4(p[2]), "Box: " + H2(p[3])}, true);
    case 0x10002:
        return Joined({"Port: " + H4(p[1]), "ID: " + H4(p[2]), "Box: " + H2(p[3]), "Module: " + H8(p[4] & 0xF)}, true);
    case 0x10003:
        return Joined({"External port: " + H4(p[1]), "ID: " + H4(p[2]), "Box: " + H2(p[3])}, true);
    case 0x10004: {
        // A named variable is needed because UIntToString is given an address. P1 of 2 gives 11.
        const std::uint32_t controller = p[1] + 9;
        return Joined({"Controller slot: " + H4(p[1]), "Controller: " + Common::UIntToString(&controller)}, true);
    }
    case 0x10005:
        return Joined({"Physical drive number: 0x" + H2(p[1]), "Configured drive flag: " + Flag(p[2]),
                       "Spare drive flag: " + Flag(p[3]), "Big drive: 0x" + H8(p[1]), "Bay: " + H2(p[4] >> 8),
                       "Box: " + H2(p[4])},
                      true);
    case 0x10006:
        return Joined(
            {"Expander number: " + H2(p[2]), "IO Module Number: " + H2(p[3]), "Expander Device Index: " + H4(p[1])},
            true);
    case 0x10007:
        return Joined({"Drive : 0x" + H4(p[1]), "Configured drive flag: " + Flag(p[2]),
                       "Spare drive flag: " + Flag(p[3]), "Big drive: 0x" + H2(p[1]), "Bay: " + H2(p[4] >> 8),
                       "Box: " + H2(p[4])},
                      true);
    case 0x20000:
        // The port is stored from 0 and shown from 1. Masking comes before the addition, so 0xFF
        // becomes 0x100, which needs the wide format.
        return Joined({"More than one cable attached to SCSI port: " + H8((p[1] & 0xFF) + 1), "ID: " + H2(p[2]),
                       "Box: " + H2(p[3])},
                      true);
    case 0x20001:
        return "Memory module exceeded ECC error limit.";
    case 0x20002:
        return Joined({"Port: " + H2(p[1]), "ID: " + H2(p[2]), "Box: " + H2(p[3]), "Module: " + H2(p[4])}, true);
    case 0x20004:
        return Joined({"Disable Code: " + H2(p[1]), "Status: " + H8(p[2])}, true);
    case 0x20005:
    case 0x30003:
        return Joined({"Port: " + H2(p[1]), "ID: " + H2(p[2]), "Box: " + H2(p[3])}, true);
    case 0x20006:
        return Joined(
            {"Invalid DWORD Count: " + H8(p[4]), "Disparity Error Count: " + H8(p[5]), "Expander Number: " + H2(p[3])},
            true);
    case 0x40000:
        // P2 holds the failure reason here, so the flags and the bay and box move one parameter
        // further than in the cases of class 1.
        return Joined({"Physical drive number: 0x" + H2(p[1]), "Failure Reason: 0x" + H2(p[2]),
                       "Configured drive flag: " + Flag(p[3]), "Spare drive flag: " + Flag(p[4]),
                       "Big drive: 0x" + H8(p[1]), "Enclosure bay: " + H2(p[5] >> 8), "Box: " + H2(p[5])},
                      false);
    case 0x50002:
        return Joined(
            {"Block count: " + H8(p[4]), "Drive No: " + H2(p[5]), "Starting Address: " + H8(p[2]) + ":" + H8(p[3])},
            true);
    case 0xC0002:
        return Joined({"Lockup Code: " + H8(p[1])}, true);
    default:
        // Empty tells DecodeEventRecord to keep the detail it already has.
        return "";
    }
}

// The ring position of the oldest event. The index is taken when the
// events it marks lie among the first `count` positions or run across the
// ring's end; an index past the count that leaves them short of the end
// belongs to a ring that never wrapped, which starts at 0.
std::size_t RingStart(std::uint32_t count, std::uint32_t oldest)
{
    // Keeps the result inside the ring whatever index the image holds.
    if (oldest >= kEventRingLength)
        return 0;
    // With a ring of 128 and 10 events, index 125 is taken, since 135 runs past the end; index 50
    // is neither below 10 nor does 60 reach the end, so reading starts at 0.
    return oldest < count || oldest + count > kEventRingLength ? oldest : 0;
}

// A missing key gives an empty string and leaves the table unchanged.
template <class Map, class Key>
std::string Lookup(const Map& map, Key key)
{
    const auto found = map.find(key);
    return found != map.end() ? found->second : std::string();
}

} // namespace

std::string LogicalDriveStatusText(unsigned char status)
{
    // The position in the table is the status code, 0 to 15, so a text may be added only at the
    // end.
    static const char* const kTexts[] = {
        "Logical drive OK",
        "Logical drive failed",
        "Logical drive not configured",
        "Logical drive is degraded",
        "Logical drive is ready for recovery operation",
        "Logical drive is currently recovering",
        "Wrong physical drive was replaced",
        "A physical drive is not properly connected",
        "Hardware is overheating",
        "Hardware has overheated",
        "Logical drive is currently expanding",
        "Logical drive is not yet available",
        "Logical drive is queued for expansion",
        "Logical drive is disabled due to a SCSI ID conflict",
        "Logical drive has been ejected via the Eject/Accept Drives command",
        "Logical drive is undergoing a background erase process",
    };
    return status < std::size(kTexts) ? kTexts[status] : "Unknown";
}

std::string SpareStatusText(unsigned char flags)
{
    // Zero needs its own answer, as the loop would return an empty text for it.
    if (flags == 0)
        return "No spare configured";
    static const char* const kBitTexts[] = {
        "One or more spare drive(s) assigned.",
        "Online spare drive is rebuilding.",
        "At least one activated online spare drive is completely rebuilt.",
        "At least one activated online spare drive has failed.",
        "At least one designated physical drive is currently activated as an online spare for this logical drive.",
        ("At least one of the physical drives designated as an online spare drive has not been activated and is "
         "currently available for activation."),
    };
    std::string text;
    // Bit 0 belongs to the first text: flags 0x05 give the first and the third. Bits 6 and 7 have
    // no text and are skipped.
    for (std::size_t bit = 0; bit < std::size(kBitTexts); ++bit) {
        if ((flags & (1u << bit)) != 0)
            text += kBitTexts[bit];
    }
    return text;
}

void DecodeEventRecord(const unsigned char* record, RISEvent& event)
{
    const auto classCode = static_cast<std::uint16_t>(BigEndian(record + kClassOffset, 2));
    const auto subclass = static_cast<std::uint16_t>(BigEndian(record + kSubclassOffset, 2));
    const auto detailCode = static_cast<std::uint16_t>(BigEndian(record + kDetailOffset, 2));
    // Six places, so that p[1] to p[5] match P1 to P5; p[0] stays 0.
    std::uint32_t p[6] = {};
    for (std::size_t i = 1; i <= 5; ++i)
        p[i] = BigEndian(record + kParameterOffset + 4 * (i - 1), 4);

    // The caller may pass an event used before; without this a record with no valid time would
    // keep the old timestamp.
    event.timestamp.clear();
    const std::uint32_t seconds = BigEndian(record + kSecondsOffset, 4);
    // A value of a full day or more is no time of day and leaves the timestamp empty. 45296 gives
    // 12:34:56.
    if (seconds < kSecondsPerDay) {
        event.timestamp = Common::UInt16ToString(static_cast<unsigned short>(BigEndian(record + kYearOffset, 2))) +
                          "-" + TwoDigits(record[kMonthOffset]) + "-" + TwoDigits(record[kDayOffset]) + " " +
                          TwoDigits(seconds / 3600) + ":" + TwoDigits(seconds % 3600 / 60) + ":" +
                          TwoDigits(seconds % 60);
    }
    const EventTextTables& tables = GetEventTextTables();
    event.className = Lookup(tables.classNames, classCode);
    event.subclassName = Lookup(tables.subclassNames, (std::uint32_t(classCode) << 16) | subclass);
    event.summary = Lookup(tables.summaries, EventSummaryKey(classCode, subclass, detailCode));
    // Only class 5, subclass 0, detail 0 is a state change. ParameterDetail has no format for that
    // pair, so the text set here survives the replacement below.
    event.detail = classCode == 5 && subclass == 0 && detailCode == 0 ? StateChangeDetail(p) : "";
    const std::string parameterDetail = ParameterDetail(classCode, subclass, p);
    if (!parameterDetail.empty())
        event.detail = parameterDetail;
}

bool DecodeEventLog(const unsigned char* image, std::size_t size, std::vector<RISEvent>& events)
{
    // A null or too short image counts as an empty log: it returns true and leaves `events` as it
    // was.
    if (image == nullptr || size < kEventImageMinimum)
        return true;
    const std::uint32_t count = BigEndian(image + kEventCountOffset, 2);
    const std::uint32_t oldest = BigEndian(image + kOldestEventOffset, 2);
    std::size_t k = RingStart(count, oldest);
    // New events are appended, so what the vector already holds is kept and counted in.
    events.reserve(events.size() + count);
    for (std::uint32_t i = 0; i < count; ++i) {
        // A fresh event for each record, as the previous one has been moved from. Its number is
        // the place in reading order from 0, not the ring position.
        RISEvent event;
        event.number = static_cast<int>(i);
        // k < 128 always: the ring index wraps below.
        DecodeEventRecord(image + kEventRingOffset + kEventRecordSize * (k % kEventRingLength), event);
        events.push_back(std::move(event));
        // After position 127 comes 0, which carries a wrapped log on to its newer events.
        k = (k + 1) % kEventRingLength;
    }
    return true;
}

} // namespace VWDRPL_PRIVATE
