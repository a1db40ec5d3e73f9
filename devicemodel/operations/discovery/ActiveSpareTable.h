#pragma once
// Which drive each active spare of a logical drive has replaced, from the
// logical drive's status.
#include "common/Map.h"
#include "devicemodel/core/Device.h"

namespace Operations {

// Active spare's drive number -> number of the drive it replaces.
using ActiveSpareTable = Common::map<unsigned short, unsigned short>;

// Empty when the status cannot be read; a spare whose entry the answer does
// not hold is left out.
ActiveSpareTable BuildActiveSpareTable(Core::Device& logicalDrive);

} // namespace Operations
