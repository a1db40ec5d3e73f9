#pragma once
// Generated simulated machines for the benchmark programs. The array shape:
// array controllers with 100 drives each in four boxes, ten arrays of ten
// drives and one RAID 5 logical drive per array. The mixed shape: the same
// controllers, less one, then a host bus adapter with 99 drives behind two
// levels of expanders and an NVMe drive.
#include <string>
#include <vector>

namespace Bench {

inline constexpr int kDrivesPerAdapter = 100;
inline constexpr int kDrivesPerArray = 10;

// The description of a machine of `drives` drives (a multiple of 100).
std::string MachineDescription(int drives);
std::string MixedMachineDescription(int drives);

// Peak resident memory of this process so far.
long PeakKilobytes();

// Runs measure(size) for each size in a child process of its own, so that
// each peak memory is its own; 0 when every one answered 0, 1 otherwise.
int MeasureEachInAChild(const std::vector<int>& sizes, int (*measure)(int));

// The drive counts of the command line (argv[1] on), each a multiple of
// 100; `fallback` when none is given. False, with the usage printed, for a
// count that is not one.
bool DriveCountsFromArguments(int argc, char** argv, const std::vector<int>& fallback, std::vector<int>& sizes);

} // namespace Bench
