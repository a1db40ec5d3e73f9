#pragma once
// The names under which the command line prints, sorts and parses devices:
// "logicaldrive 1", "array A", "physicaldrive 1I:1:3", descriptive names of
// enclosures, SEPs and expanders, and controller names. Every name is rebuilt
// from the device's attributes on each call.
#include "devicemodel/core/Device.h"

#include <string>

namespace VWDCML_PRIVATE {

// The command-line name of any device; the unique identifier when the device
// has no name of its own (empty only when that is missing too). `width`
// zero-pads every number, label, port, box and bay (see ZeroPadText).
std::string GetCLIDeviceName(Core::DevicePtr device, unsigned width);

// "logicaldrive " and the one-based drive number (else the volume number);
// empty without either.
std::string GetLogicalDriveName(Core::DevicePtr device, unsigned width);
// "physicaldrive port:box:bay" ("4K Blocksize Physical Drive ..." for 4K
// drives; the port part only when the drive has one); the bare address
// without prefix. Empty unless the drive has both a box and a bay.
std::string GetPhysicalDriveName(Core::DevicePtr device, unsigned width, bool withPrefix);
// "array " and the label of the device or its nearest labelled ancestor.
std::string GetArrayName(Core::DevicePtr device, unsigned width);
// The descriptive name of the enclosure that is or holds the device; empty
// outside enclosures. `detailed` indents it and adds the status.
std::string GetEnclosureName(Core::DevicePtr device, bool detailed);
std::string GetSepOrExpanderName(Core::DevicePtr device);

// The storage enclosure that is the device or holds it, else the device.
Core::DevicePtr FindEnclosureAncestor(Core::DevicePtr device);
// Whether the first drive of the kind at or below the device (tape drives
// with `tape`, else 4K drives below a 4K drive, else regular drives) has both
// a box and a bay.
bool FindDriveWithBoxBay(Core::DevicePtr device, bool tape);

// Leading zeros for sort keys: a text shorter than the width comes out one
// character short of it ("7" at width 6 is "00007"), a text at least as long
// gets `width` zeros in front, width 0 changes nothing. Sort keys built with
// it are stored, so the lengths stay as they are.
std::string ZeroPadText(const std::string& text, unsigned width);

} // namespace VWDCML_PRIVATE
