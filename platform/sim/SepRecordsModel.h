#pragma once
// What an enclosure processor keeps in the small memories of the
// enclosure's I/O module and first backplane, and the descriptor its
// expander-chip revision record carries.
#include <cstdint>
#include <optional>
#include <string>

namespace Sim {

// The last diagnostic record of a subcomponent.
struct SubcomponentLog {
    std::uint8_t service = 0;
    std::uint8_t post = 0;
    std::uint32_t runtime = 0;
    std::string failureCode; // twelve hexadecimal digits
    std::string description; // at most 20 characters
    // Bytes of the record given (32 is the whole record); a shorter record
    // ends inside its fields.
    std::uint8_t length = 32;
};

struct SubcomponentRecord {
    std::string serialNumber;
    std::string partNumber; // kept with blanks around it, as the memory holds it
    std::string systemSku;
    std::string sparePartNumber;
    std::string boardSerialNumber;
    std::optional<SubcomponentLog> log;
};

struct SepRecords {
    std::optional<SubcomponentRecord> ioModule;
    std::optional<SubcomponentRecord> backplane;
    std::uint8_t asicDescriptorId = 0x11;
    // The expander chip's revision number, when the description gives one.
    std::optional<std::uint32_t> asicRevision;
};

} // namespace Sim
