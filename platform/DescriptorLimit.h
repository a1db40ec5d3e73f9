#pragma once
// The process's limit on open descriptors: every socket of this layer takes
// two, so the usual soft limit of 1,024 is met by some 500 connections.
#include <cstddef>

namespace Platform {

// Raises the soft limit to the hard one; false when it cannot be read or
// changed (the limit stays as it was).
bool RaiseDescriptorLimit();

// The soft limit now, or the stand-in a test set.
std::size_t DescriptorLimit();

// Tests: a limit to report in place of the process's own (0 ends it).
void SetDescriptorLimitForTests(std::size_t limit);

} // namespace Platform
