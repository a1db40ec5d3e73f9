#pragma once
// Faults that a test arms for chosen requests of a simulated adapter: the
// driver busy a number of times, a driver error, a driver that refuses the
// request, a CHECK CONDITION with given sense, a command status, a short
// transfer, a device that never answers, or a power loss.
#include "platform/sim/AnswerRewrite.h"
#include "platform/sim/CommandHold.h"
#include "platform/sim/CommandLog.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Sim {

struct Fault {
    enum class Type {
        Busy,            // the I/O control fails with ERROR_BUSY
        DriverError,     // the I/O control fails with `value` as Windows error
        DriverRefusal,   // the driver answers return code `value`
        CheckCondition,  // SCSI status 2 with fixed-format sense; an ATA command aborts,
                         // an NVMe command fails, an SMP function fails
        CommandStatus,   // the controller's command status `value` (2, 3, 4 ...)
        ShortTransfer,   // only `value` data bytes come back (command status 2)
        NoAnswer,        // the request times out: the clock runs its time-out, then ERROR_SEM_TIMEOUT
        LyingLength,     // the answer's length field at `lengthOffset` claims `claimed`, but only
                         // `value` data bytes come back
        Rewrite,         // the answer is changed as `rewrite` says (AnswerRewrite.h)
        PowerLost,       // the machine loses power during the request: it is not answered, nor
                         // is anything after it until a new process; the state stays as the
                         // loss left it (PowerLoss.h)
        ScsiStatus,      // a SCSI command ends with status `value` and no sense (28h: task set full)
        Hold,            // the command is answered normally, but only once `hold` is released
    };
    Type type = Type::Busy;
    std::uint32_t value = 0;
    std::uint8_t senseKey = 0;
    std::uint8_t asc = 0;
    std::uint8_t ascq = 0;
    int times = 1;  // how many matching requests it hits; -1: all of them
    int passFirst = 0;  // matching requests that go through untouched before it hits
    std::uint32_t information = 0;  // a check condition's INFORMATION field (valid when not 0)
    std::uint16_t commandStatus = 0;  // a check condition's command status (255: a refused download)

    // The same fault, hitting only after `requests` matching requests passed.
    Fault After(int requests) const;
    // The same check condition, with the INFORMATION field of its sense set.
    Fault WithInformation(std::uint32_t value) const;
    // The same check condition under that command status.
    Fault WithCommandStatus(std::uint16_t status) const;
    // The length field a lying length overwrites: its offset in the answer,
    // its width in bytes and its byte order (SCSI answers are big-endian,
    // the operating system's structures little-endian).
    std::uint32_t lengthOffset = 0;
    std::uint8_t lengthWidth = 0;
    bool littleEndian = false;
    std::uint32_t claimed = 0;
    std::shared_ptr<const AnswerRewrite> rewrite;
    std::shared_ptr<CommandHold> hold;

    static Fault Busy(int times);
    static Fault DriverError(std::uint32_t windowsError, int times = 1);
    static Fault DriverRefusal(std::uint32_t returnCode, int times = 1);
    static Fault CheckCondition(std::uint8_t senseKey, std::uint8_t asc, std::uint8_t ascq, int times = 1);
    static Fault CommandStatus(std::uint16_t status, int times = 1);
    static Fault ShortTransfer(std::uint32_t bytes, int times = 1);
    static Fault NoAnswer(int times = 1);
    static Fault LyingLength(std::uint32_t lengthOffset, std::uint8_t lengthWidth, std::uint32_t claimed,
                             std::uint32_t returnedBytes, int times = 1);
    static Fault LyingLittleEndianLength(std::uint32_t lengthOffset, std::uint8_t lengthWidth, std::uint32_t claimed,
                                         std::uint32_t returnedBytes, int times = 1);
    static Fault Rewrite(AnswerRewrite rewrite, int times = 1);
    static Fault PowerLost();
    static Fault ScsiStatus(std::uint8_t status, int times = 1);
    static Fault Hold(std::shared_ptr<CommandHold> gate, int times = 1);

    // Puts the claimed length into an answer's data and cuts the data to
    // the bytes returned; a field past the data is left out.
    void Lie(std::vector<std::uint8_t>& data) const;
    // The same over an answer already in the caller's buffer: the bytes
    // returned shrink instead.
    void Lie(std::span<std::uint8_t> output, std::uint32_t& bytesReturned) const;

    std::string Describe() const;
};

// Which requests a fault hits; unset parts match anything.
struct FaultTarget {
    std::string adapter;                  // adapter id; empty: every adapter
    std::optional<RequestKind> kind;
    std::optional<std::uint8_t> opcode;   // controller command, CDB byte 0 or CSMI code
    std::optional<std::uint16_t> unit;    // controller command's 16-bit target (logical drive)
                                          // or, for physical-drive commands, the drive index
    std::optional<std::uint32_t> target32;    // controller command's 32-bit target (sub-code, bus target)
    std::optional<std::uint32_t> ioControlCode;
    std::optional<std::uint64_t> sasAddress;  // a device behind a CSMI host bus adapter
    std::optional<std::uint32_t> disk;        // an operating-system disk

    static FaultTarget Bmic(std::uint8_t opcode, std::string adapter = {});
    static FaultTarget Scsi(std::uint8_t opcode, std::string adapter = {});
    static FaultTarget Any(std::string adapter = {});
    static FaultTarget Of(RequestKind kind, std::uint8_t opcode, std::string adapter = {});
};

class FaultInjector {
public:
    void Arm(const FaultTarget& target, const Fault& fault);
    // The fault that hits this request, used up by one; nothing when none.
    std::optional<Fault> Take(const CommandRecord& request, std::uint16_t unit);
    void Clear();
    bool Empty() const;

private:
    struct Armed {
        FaultTarget target;
        Fault fault;
    };
    mutable std::mutex mutex_;
    std::vector<Armed> armed_;
};

} // namespace Sim
