#pragma once
// The one-time start-up of the library and the operation sets each front end
// enables. The first registration step to run brings the device model up
// (device model, structure dictionary, firmware registrations); each step and
// each set runs once per process, and a repeat changes nothing.
//
// Every first call happens on the thread that initialises the library, before
// it starts any other thread that could make one; the flags take no lock.

namespace VWDCOMMON {

// Registers discovery, information reads and the root's settings.
void RegisterDiscoveryOperations();

// Each runs its registration step and enables its table (EnablingTables.h).
// The offline set runs the discovery registration; the diagnostic and
// configuration sets run their own.
void EnableDiscoveryOperations();
void EnableDiagnosticOperations();
void EnableOfflineOperations();
void EnableConfigurationOperations();

// Tests: every flag cleared, so the start-up can run again (the tables it
// filled are reset by their own resets).
void ResetLibraryStartupForTests();

} // namespace VWDCOMMON
