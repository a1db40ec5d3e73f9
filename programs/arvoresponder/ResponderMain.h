#pragma once
// The responder's entry: its command line, the choice of mode and the exit
// codes. Administration commands answer 0, 1 or 2 (and -1 for "-pqd" with
// "-enable" or "-disable"); a command line that is refused, the service mode
// and the test mode answer -1.
#include "platform/WinTypes.h"

namespace ARVORESPONDER {

// The system-management web server, restarted when the service is first
// installed or removed by "-pqd".
inline constexpr const char* kWebServerServiceName = "QS Marrowgate";
// Pauses of "-pqd" after installing, starting, stopping and removing.
inline constexpr unsigned kSettleMilliseconds = 1000;

int ResponderMain(int argumentCount, char** arguments);

// The product key's "CurrentMode" (0 when it is missing or unreadable), and
// writing back the value read at start, which creates key and value.
win::DWORD ReadCurrentMode();
bool WriteCurrentMode();

} // namespace ARVORESPONDER
