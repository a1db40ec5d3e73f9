#pragma once
// An NVMe admin command through the NVMe miniport request of the drive's
// node.
#include <cstdint>

namespace Interface::SysMod {

struct DeviceNodeHandle;
namespace Command {
struct NVMERequest;
}

// True when the request was sent. The driver's return code and the status
// field of the completion entry are written into the request for the
// caller to judge; data read comes back for directions 0 and 4.
bool SendNvmeRequest(std::uint32_t& lowLevelError, const DeviceNodeHandle& node, Command::NVMERequest& request);

} // namespace Interface::SysMod
