#pragma once
// Numbers for new logical drives on a controller whose tree may leave a
// logical drive out: that drive still holds its number on the controller,
// which refuses a new volume there.
#include "devicemodel/core/Device.h"
#include "devicemodel/core/OperationReturn.h"
#include "devicemodel/structures/DriveMap.h"

#include <cstdint>

namespace Interface::SysMod {
class BMICDevice;
}

namespace Operations {

class ControllerFreeVolumeNumbers {
public:
    // The numbers the controller's tree uses, and the controller's own count
    // of its logical drives ("ATTR_NAME_LOGICAL_DRIVE_COUNT"; without it,
    // the tree is taken to hold every one).
    ControllerFreeVolumeNumbers(const Core::DevicePtr& controller, Interface::SysMod::BMICDevice& transport);

    // The lowest number neither used by the tree nor held on the controller,
    // then taken. While the controller counts more logical drives than the
    // tree and the held numbers found so far, each candidate is sensed
    // (through `via`) and passed over when it has drives assigned; otherwise
    // nothing is sent. The map's size when every number is taken: the
    // controller's answer then decides. False, with the failure in
    // `result`, when a sense fails.
    bool Take(Core::Device& via, std::uint16_t& number, Core::OperationReturn& result);

private:
    bool MayHoldMore() const { return counted_ > inTree_ + held_; }

    LogicalDriveMap used_;
    std::uint64_t inTree_ = 0;
    std::uint64_t counted_ = 0;
    std::uint64_t held_ = 0;
};

} // namespace Operations
