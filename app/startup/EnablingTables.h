#pragma once
// The operations each front end makes available per device type, beyond what
// runs by itself: (device type, operation name) pairs, each type's operations
// in the order they are enabled.
#include <span>

namespace VWDCOMMON {

struct EnablingPair {
    const char* deviceType;
    const char* operationName;
};

// 52 pairs: discovery, the reads and the root's and controllers' settings.
std::span<const EnablingPair> DiscoveryEnablingTable();
// 23 pairs: diagnostic reads and maintenance writes.
std::span<const EnablingPair> DiagnosticEnablingTable();
// 2 pairs: remote volumes and the boot-controller status.
std::span<const EnablingPair> OfflineEnablingTable();
// 81 pairs: configuration and settings writes.
std::span<const EnablingPair> ConfigurationEnablingTable();

} // namespace VWDCOMMON
