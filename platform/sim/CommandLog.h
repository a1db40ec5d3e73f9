#pragma once
// Every request that reaches a simulated adapter, with what it asked and how
// it was answered. Tests read it back to check the bytes the system sent.
#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace Sim {

enum class RequestKind {
    Bmic,      // a controller command through the controller pass-through
    Scsi,      // a SCSI CDB through the controller pass-through
    Csmi,      // a CSMI request
    Property,  // a storage property query
    Rescan,    // a bus rescan
    Other,     // any other I/O control
};

struct CommandRecord {
    std::string adapter;  // the adapter's id
    std::uint32_t ioControlCode = 0;
    RequestKind kind = RequestKind::Other;
    std::uint32_t controlCode = 0;  // of the miniport header
    std::uint8_t opcode = 0;        // controller command, CDB byte 0 or CSMI code
    std::array<std::uint8_t, 8> lunAddress{};
    std::vector<std::uint8_t> cdb;
    bool noDataRequest = false;       // the 68-byte controller pass-through form
    std::uint32_t direction = 0;      // of the pass-through request
    std::uint32_t dataLength = 0;     // data area of the pass-through request
    std::uint32_t target32 = 0;       // controller command: CDB bytes 2-5
    std::uint16_t target16 = 0;       // controller command: CDB byte 1 | byte 9 << 8
    std::uint16_t transferLength = 0; // controller command: CDB bytes 7-8
    bool write = false;               // controller command sent with 0x27
    // Answer.
    std::uint32_t windowsError = 0;
    std::uint32_t returnCode = 0;
    std::uint8_t scsiStatus = 0;
    std::uint16_t commandStatus = 0;
    std::uint32_t bytesAnswered = 0;  // data bytes the answer filled
    std::string fault;                // the injected fault, when one applied
    std::string error;                // a fault of the simulator itself
};

class CommandLog {
public:
    void Add(CommandRecord record);
    std::vector<CommandRecord> Entries() const;
    std::vector<CommandRecord> Find(const std::function<bool(const CommandRecord&)>& predicate) const;
    // Controller commands of one opcode, in order.
    std::vector<CommandRecord> Bmic(std::uint8_t opcode) const;
    std::size_t Size() const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<CommandRecord> entries_;
};

} // namespace Sim
