#pragma once
// The responder as a service: it runs the configuration monitor and the
// pipe broker until the stop event is set.
#include "programs/arvoresponder/NTService.h"

namespace ARVORESPONDER {

inline constexpr const char* kResponderServiceName = "QSN Volume Warden";
inline constexpr const char* kResponderServiceDescription = "Admnister Server Storage";

class ResponderService : public NTService {
public:
    ResponderService();
    // Takes the broker's pipe and table: a service that could not serve
    // fails its start, with the reason in the event log and on standard
    // error.
    bool OnInit() override;
    // Starts both threads, waits for the stop event, then for both threads,
    // reporting the stop's progress meanwhile. The responder's log lines go
    // to the event log meanwhile.
    void Run() override;
    // Sets the stop event.
    void OnStop() override;
};

ResponderService& GetResponderService();

} // namespace ARVORESPONDER
