#pragma once
// The console streams of a host program.

// Binds the library's standard streams to the process's (output unbuffered).
void AttachConsoleStdio();
