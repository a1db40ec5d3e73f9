#pragma once
// Every request that reaches a simulated adapter, with what it asked and how
// it was answered. Tests read it back to check the bytes the system sent.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Sim {

// What a request carries to its device, innermost first: a SCSI CDB inside a
// CSMI or AAC buffer is a Scsi request, an ATA command inside an ATA
// PASS-THROUGH CDB an Ata request.
enum class RequestKind {
    Bmic,      // a controller command
    Scsi,      // a SCSI CDB to the controller or a device behind it
    Csmi,      // a CSMI request other than the pass-throughs
    Property,  // a storage property query
    Rescan,    // a bus rescan
    Ata,       // an ATA command (opcode: the ATA command)
    Nvme,      // an NVMe admin command (opcode: the NVMe opcode)
    Smp,       // an SMP request to an expander (opcode: the SMP function)
    Aac,       // an adapter request of the AAC interface (opcode: the adapter command's low byte)
    Disk,      // a disk or volume I/O control (geometry, layout, length, number, extents)
    Other,     // any other I/O control
};

struct CommandRecord {
    std::string adapter;  // the adapter's id
    std::uint32_t ioControlCode = 0;
    RequestKind kind = RequestKind::Other;
    std::uint32_t controlCode = 0;  // of the miniport header
    std::uint8_t opcode = 0;        // controller command, CDB byte 0, CSMI code, ... (see RequestKind)
    std::array<std::uint8_t, 8> lunAddress{};
    std::uint64_t sasAddress = 0;   // destination of a CSMI pass-through or pause request
    std::optional<std::uint32_t> disk;  // the operating system's disk number of a disk's node
    std::string road;               // how it came: "CISS", "CSMI", "AAC", "NVMe", "SPTD", "ATAPT", "IOCTL"
    std::vector<std::uint8_t> cdb;
    std::vector<std::uint8_t> taskFile;     // ATA: previous then current registers (16 bytes)
    std::vector<std::uint8_t> nvmeCommand;  // the 64-byte submission queue entry
    std::vector<std::uint8_t> smpFrame;     // the SMP request from its frame type on
    bool noDataRequest = false;       // the 68-byte controller pass-through form
    std::uint32_t direction = 0;      // of the pass-through request
    std::uint32_t dataLength = 0;     // data area of the pass-through request
    std::uint32_t target32 = 0;       // controller command: CDB bytes 2-5
    std::uint16_t target16 = 0;       // controller command: CDB byte 1 | byte 9 << 8
    std::uint16_t transferLength = 0; // controller command: CDB bytes 7-8
    bool write = false;               // controller command sent with 0x27
    // The first bytes a controller write carried; none for the encryption
    // command, whose data holds passwords and keys.
    std::vector<std::uint8_t> dataHead;
    // Answer.
    std::uint32_t windowsError = 0;
    std::uint32_t returnCode = 0;
    std::uint8_t scsiStatus = 0;
    std::uint16_t commandStatus = 0;
    std::uint32_t bytesAnswered = 0;  // data bytes the answer filled
    // Pause and resume of background activity (controller or CSMI): the
    // target's paused flag once the request was answered.
    std::optional<bool> backgroundPaused;
    std::string fault;                // the injected fault, when one applied
    std::string error;                // a fault of the simulator itself
};

// How many of the latest requests a log keeps unless the description says
// otherwise ("commandLogLimit"): enough for any test to read back what one
// operation sent, and a bound for a run that rereads its controllers again
// and again.
inline constexpr std::size_t kDefaultCommandLogLimit = 20000;
inline constexpr std::size_t kMaxCommandLogLimit = 10000000;

// Keeps the latest `limit` requests: the oldest go first, so that a
// process that runs for days does not grow with every request.
class CommandLog {
public:
    explicit CommandLog(std::size_t limit = kDefaultCommandLogLimit) : limit_(limit == 0 ? 1 : limit) {}
    void SetLimit(std::size_t limit);
    void Add(CommandRecord record);
    std::vector<CommandRecord> Entries() const;
    std::vector<CommandRecord> Find(const std::function<bool(const CommandRecord&)>& predicate) const;
    // Controller commands of one opcode, in order.
    std::vector<CommandRecord> Bmic(std::uint8_t opcode) const;
    std::size_t Size() const;
    void Clear();

private:
    // Drops the oldest entries down to the limit; called with the lock held.
    void Trim();

    mutable std::mutex mutex_;
    std::size_t limit_;
    // A long discovery logs tens of thousands of records: a deque grows
    // without moving (and twice holding) the ones already there.
    std::deque<CommandRecord> entries_;
};

} // namespace Sim
