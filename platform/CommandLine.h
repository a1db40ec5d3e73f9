#pragma once
// The process's own command line as one text.
#include "platform/WinTypes.h"

namespace win {

// The program and its arguments as started, joined by single blanks (read
// from /proc/self/cmdline once); the text lives as long as the process.
LPCWSTR GetCommandLineW();

} // namespace win
