#pragma once
// Firmware images in S-record text, as the processors of some enclosure
// products take them: each line "S", a record type, a two-digit byte count,
// then that many bytes in hexadecimal (address, data, checksum). Data
// records S1, S2 and S3 carry 2-, 3- and 4-byte addresses; S7, S8 and S9
// end the image.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace Sim {

// The image's bytes as S3 records of 32 data bytes, after an S0 header and
// before an S7 end, each line ended by CR LF.
std::vector<std::uint8_t> EncodeSRecords(std::span<const std::uint8_t> binary);

struct SRecordScan {
    enum class State {
        Incomplete,  // every whole record holds, no end record yet
        Complete,    // an end record arrived; `binary` holds the data
        Bad,         // `badOffset` is where the first bad record starts
    };
    State state = State::Incomplete;
    std::size_t badOffset = 0;
    std::vector<std::uint8_t> binary;
};

// Checks the records of `text` from its start (line ends between records
// are skipped; a record cut at the end of what has arrived waits for the
// rest). A record is bad when it is not one, when its byte count is too
// small for its address, when its checksum fails, or when its data would
// lie past `largest` bytes.
SRecordScan ScanSRecords(std::span<const std::uint8_t> text, std::size_t largest);

} // namespace Sim
