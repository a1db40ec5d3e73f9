#pragma once
// The console test mode: both monitor threads run as in the service, their
// progress lines go to the console, and the session servers are started
// with "-v", until Esc is pressed.
namespace ARVORESPONDER {

// Returns once both threads have ended.
void RunTestMode();

// Reads keys without echo (when standard input is a terminal, which is then
// restored) until Esc; also ends at the end of input, on a read error, and
// when the signal descriptor becomes readable (SIGINT or SIGTERM).
void WaitForEscape(int signalDescriptor);

} // namespace ARVORESPONDER
