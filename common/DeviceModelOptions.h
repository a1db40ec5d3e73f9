#pragma once
// The device model's two diagnostic options, fixed once at start-up.

// Stores the options on the first call and returns true; later calls change
// nothing and return false. The device-model start-up calls this and, on
// the first call, registers its event sources.
bool InitializeDeviceModelOptions(const bool& treeXmlDump, const bool& performTime);

// Rewrite the device tree as XML after every reenumeration.
bool IsTreeXmlDumpEnabled();
// Time every operation and reenumeration and log every operation result.
bool IsPerformTimeEnabled();

// Tests: back to the uninitialised state.
void ResetDeviceModelOptionsForTests();
