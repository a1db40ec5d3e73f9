#pragma once
// A simulated controller's firmware: its ROM images, the collect buffer an
// image arrives in, the NVRAM behind its I2C bus, its cache module and the
// background-activity pause.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Sim {

struct CacheModuleFirmware {
    std::string model;
    std::string revision;
};

struct ControllerFirmware {
    // The running revision is the controller's firmwareVersion. With two
    // images `otherRevision` is the inactive one; with one image it is what
    // a flash wrote there, booted next in place of the running code.
    bool twoImages = true;
    std::string otherRevision;
    bool otherValid = true;
    bool bootOther = false;  // the next boot runs the other image
    bool tofuSupported = false;
    // 256 bytes per I2C identifier written so far.
    std::map<std::uint8_t, std::vector<std::uint8_t>> nvram;
    std::optional<CacheModuleFirmware> cacheModule;
    bool backgroundPaused = false;
    // The collect buffer: segments 1..n received in order (not saved).
    std::vector<std::uint8_t> collected;
    std::uint16_t segmentsCollected = 0;
    std::uint16_t segmentCount = 0;
};

} // namespace Sim
