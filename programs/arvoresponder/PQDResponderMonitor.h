#pragma once
// The pipe broker: owns the slot table and the pipe "\\.\pipe\ARVOPQDResponder",
// takes one request at a time, assigns a free slot, starts that slot's
// session server and answers with the slot's index. When the responder's
// stop event is set it asks every live server to exit and ends.
//
// A request that breaks the protocol (a length below 2, a time-out text over
// 4096 bytes, a message of the wrong size, 5 seconds of silence, a language
// that is not letters, a time-out that is not digits) is disconnected
// without a reply and takes no slot. When all 64 slots are in use, the slots
// whose server has ended (a process this broker started that is gone, or a
// published port that no longer accepts a connection) are taken back; when
// none has ended the request is disconnected likewise.
//
// The broker takes its pipe first and its table second: holding the pipe
// proves that no other responder serves this lock folder, so a table still
// held by session servers of an earlier responder is taken over. Without
// both there is nothing to serve.
#include "app/client/ThreadHelpers.h"
#include "platform/WinTypes.h"
#include "programs/arvorequestor/SharedSlotTable.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace ARVORESPONDER {

// How long the broker waits for a client before it looks at the stop event
// again, and pauses after a failed wait.
inline constexpr unsigned kClientWaitMilliseconds = 100;
// A client that stays silent this long mid-request is dropped.
inline constexpr unsigned kClientSilenceMilliseconds = 5000;

class PQDResponderMonitor : public VWDCOMMON::Threadable {
public:
    ~PQDResponderMonitor() override;
    // Takes the pipe and the table before the broker runs, so that a service
    // can fail its start when it could not serve; false with the reason.
    // Run takes them itself when this was not called.
    bool Prepare(std::string& reason);
    void Run() override;

private:
    void Release();

    bool prepared_ = false;
    std::string failure_;
    win::HANDLE pipe_ = nullptr;
    ArvoBridge::SharedSlotMapping mapping_;
};

PQDResponderMonitor& ResponderMonitor();

struct BrokerRequest {
    std::string language;
    // Up to its first NUL, and only the part before the first "&": what
    // follows are further request parameters, not the time-out.
    std::string timeoutText;
};

// Reads one request from a connected pipe; false when it breaks the protocol.
bool ReadBrokerRequest(win::HANDLE pipe, BrokerRequest& request);

// Whether the server of an in-use slot has ended.
using SlotEnded = std::function<bool(std::size_t index)>;

// The lowest free slot below the count, else the count (raised by one),
// marked assigned. When all slots are in use, the in-use slots for which
// `ended` holds are freed first (without it, none); nothing when still none
// is free.
std::optional<std::uint16_t> AssignSlot(ArvoBridge::SharedSlotTable& table, const SlotEnded& ended = nullptr);

} // namespace ARVORESPONDER
