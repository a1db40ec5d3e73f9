#pragma once
// Makes the library's start-up run the command-line executor (for an
// administrator) and its stop end it, and the console's RPC methods reach
// it. The host calls this once before it starts the library; tests again
// after they reset the hooks.
namespace VWDCML {

void InstallCliExecutorHooks();

} // namespace VWDCML
