#pragma once
// The capacity a drive's label states, in blocks: the physical-drive read
// publishes it for drives behind array controllers, and the discovery of
// drives behind host bus adapters for the drives it creates.
#include "devicemodel/core/AttributeSource.h"

#include <string>

namespace Schema {

// The nominal block count of the drive as decimal text, from its
// "ATTR_NAME_TOTAL_BLOCKS" and "ATTR_NAME_BLOCK_SIZE" (512 when absent or 0):
// a known drive size from the nominal-capacity table, else the size in bytes
// cut to one decimal of its power-of-1000 unit, read back in powers of 1024
// and rounded up to the next multiple of ten blocks. 4096 blocks of 4096
// bytes give "4280". Empty when the drive has no total blocks; a value beyond
// 64 bits gives the largest multiple of ten that fits.
std::string GetNominalBlocks(const Core::AttributeSource& drive);

// The nominal block count of a drive with exactly this total-blocks text;
// empty when the nominal-capacity table has no such row (the key is compared
// byte for byte, so "0644700" is not a row).
std::string FindNominalBlocksRow(const std::string& totalBlocks);

// The rows of the nominal-capacity table, for its test.
std::size_t NominalCapacityRowCount();

} // namespace Schema
