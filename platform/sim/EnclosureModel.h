#pragma once
// What a simulated controller reports about its connectors and drive boxes
// beyond their names: port modes and managed cables, box health, redundant
// paths and backplane processors.
#include "platform/sim/BoxModules.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Sim {

// A cable with its own firmware plugged into a port.
struct ManagedCable {
    bool connected = true;
    bool otherMaker = false; // not one of the maker's own cables
    bool linkFaults = false;
    bool firmwareError = false;
    bool firmwareDisabled = false;
    std::string partNumber;
    std::string revision;
    std::string serialNumber;
    std::uint16_t length = 0;
};

// One more way from the controller to a box or a tape drive.
struct RedundantPath {
    std::string port;
    std::uint8_t box = 0;
    bool failed = false;
};

// At most eight paths; `active` is the index of the path in use.
struct RedundantPaths {
    std::vector<RedundantPath> paths;
    std::uint8_t active = 0;
};

// The box's alarm report; an absent part is not reported (its valid bit is
// clear).
struct BoxAlarms {
    enum class Fan { Ok, Degraded, Failed };
    enum class Temperature { Ok, Warning, Critical };
    enum class PowerSupply { Redundant, Degraded };
    std::optional<Fan> fan;
    std::optional<Temperature> temperature;
    std::optional<PowerSupply> powerSupply;
};

// The backplane's processor, reported as an enclosure processor of type 5.
struct BackplanePic {
    std::uint8_t applicationVersion = 0;
    std::uint8_t bootloaderVersion = 0;
    bool inBootloader = false;
    std::string productName;
};

struct BoxDetails {
    bool inquiryValid = true;
    std::uint8_t expanders = 0;
    std::uint8_t targetId = 0;
    bool cablingNotRecommended = false;
    std::string longConnectorName;
    BoxAlarms alarms;
    RedundantPaths paths;
    std::optional<BackplanePic> pic;
    BoxModules modules;
};

} // namespace Sim
