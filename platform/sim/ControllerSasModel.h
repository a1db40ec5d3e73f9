#pragma once
// Expanders and enclosure processors (SEPs) that an array controller reports
// among its physical devices, each in a box or outside every box. A SEP
// answers SES commands as a processor behind a host bus adapter does.
#include "platform/sim/HostAdapterModel.h"

#include <cstdint>
#include <string>

namespace Sim {

struct ControllerSasDevice {
    enum class Kind { Expander, Sep };
    Kind kind = Kind::Expander;
    std::uint16_t index = 0;  // the controller's device number
    std::uint8_t box = 0;     // 0: outside every box
    std::string port;
    std::string longConnectorName;
    // Vendor, product, serial number, firmware and SAS address; for a SEP
    // also what its SES pages report.
    Enclosure identity;
};

} // namespace Sim
