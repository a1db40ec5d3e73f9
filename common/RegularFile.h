#pragma once
// Reading a whole file that must be a regular one. A path given by a user or
// found in a package may name a FIFO or a device, whose reader would wait
// for ever: those are refused without waiting.
#include <string>

namespace Common {

// The whole content of a regular file; false, content untouched, for any
// other kind of file or a read error.
bool ReadRegularFile(const std::string& path, std::string& content);

} // namespace Common
