#pragma once
// The on-disk partition tables of the operating system's disks: a disk that
// the description gives a table has that table in its first (and, for GPT,
// last) blocks, as a disk the system partitioned would, so that code which
// reads or disables a disk's labels finds them there.
#include "platform/sim/BlockStore.h"
#include "platform/sim/OsView.h"

namespace Sim {

// Writes the boot record of every MBR disk, and the protective boot record,
// both GPT headers and both partition entry arrays of every GPT disk, into
// the disk's unit. Raw disks are left alone.
void WritePartitionTables(const OsView& os, BlockStore& blocks);

} // namespace Sim
