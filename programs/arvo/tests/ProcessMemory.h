#pragma once
// Looking through another process's memory for texts, as a core dump would
// show them.
#include <cstddef>
#include <string>
#include <vector>

#include <sys/types.h>

namespace ArvoTest {

struct MemoryFinding {
    std::size_t copies = 0;
    // The mapping of the first copy ("[heap]", "[stack]", a file, or its
    // address range when it has no name).
    std::string firstPlace;
};

// Every copy of each text in the process's writable mappings (heap, thread
// stacks, anonymous memory, the data of its libraries), read through
// /proc/<pid>/mem: the caller must be allowed to trace the process (its
// parent is). Mappings larger than 16 GiB are skipped: reserved address
// space such as the sanitizers' shadow, which holds no program data. One
// finding per text, in their order; false when the maps cannot be read.
bool FindInProcessMemory(pid_t pid, const std::vector<std::string>& texts, std::vector<MemoryFinding>& findings);

} // namespace ArvoTest
