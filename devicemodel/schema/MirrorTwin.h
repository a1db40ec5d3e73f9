#pragma once
// Split-mirror twins: after a mirrored array is split, each logical drive
// exists once on each half, and each copy's configuration names the other's
// signature.
#include "devicemodel/core/Device.h"

namespace Schema {

// Whether B is A's twin: a drive of another number (the split gives the
// new copy a number of its own) whose signatures cross-match A's, of a fitting RAID level and size (with n-way mirroring a
// mirrored drive counts half its blocks), with the same strip size, sectors,
// accelerator setting and data offset, and, on a controller with
// encryption enabled, the same encryption state.
bool IsMirrorTwinLogicalDrive(Core::Device& a, Core::DevicePtr controller, Core::Device& b);

} // namespace Schema
