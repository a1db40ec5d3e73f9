#pragma once
// The pipe broker: owns the slot table and the pipe "\\.\pipe\ARVOPQDResponder",
// takes one request at a time, assigns a free slot, starts that slot's
// session server and answers with the slot's index. When the responder's
// stop event is set it asks every live server to exit and ends.
//
// A request that breaks the protocol (a length below 2, a time-out text over
// 4096 bytes, a message of the wrong size, 5 seconds of silence) or that
// finds all 64 slots in use is disconnected without a reply and takes no
// slot. Without a table there is no pipe.
#include "app/client/ThreadHelpers.h"
#include "platform/WinTypes.h"
#include "programs/arvorequestor/SharedSlotTable.h"

#include <cstdint>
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
    void Run() override;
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

// The lowest free slot below the count, else the count (raised by one),
// marked assigned; nothing when all slots are in use.
std::optional<std::uint16_t> AssignSlot(ArvoBridge::SharedSlotTable& table);

} // namespace ARVORESPONDER
