#pragma once
// Controllers of external storage arrays that an array controller reaches
// through one of its ports, and the volumes they serve to this host. The
// local controller lists such a controller among its physical devices
// (device type 7) and its volumes among its logical devices (external
// logical devices); the operating system sees each volume as a disk of the
// local controller.
#include "platform/sim/EnclosureModel.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Sim {

struct RemoteVolume {
    std::uint16_t number = 0; // unique among the local controller's remote volumes
    std::uint64_t blocks = 0;
    std::uint32_t blockSize = 512;
    std::vector<std::uint8_t> uniqueId; // 16 bytes
    bool hidden = false; // not presented to this host's operating system
};

struct ExternalController {
    std::uint8_t index = 0; // the local controller's device number for it
    std::uint8_t remoteBox = 1; // 1-63: the box index under which it is presented
    std::string port;
    std::string vendor; // 8 characters
    std::string productId; // 16 characters
    std::string serialNumber;
    std::string firmware;
    std::uint64_t wwid = 0;
    RedundantPaths paths;
    // Its device identification page: a vendor-specific designator of
    // `vendorDesignatorLength` bytes with the network address at bytes 16-19,
    // then an NAA designator naming the controller and one per enclosure
    // address.
    std::uint8_t networkAddress[4] = {0, 0, 0, 0};
    std::uint8_t vendorDesignatorLength = 20;
    std::vector<std::uint64_t> enclosureAddresses;
    std::vector<RemoteVolume> volumes;
};

} // namespace Sim
