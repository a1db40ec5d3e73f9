#pragma once
// Process-wide switches that hide controller features from the whole system
// even where the controller reports them, and switches that offer behaviour
// that is off by default. They are written only by the capability-mask
// setting; the switch that names unknown boards generically lives with the
// controller discovery mask. Atomic, because readers on other threads look at
// them without the front ends' locks.
namespace Schema {

// Off at start: features still being tried out (parity layout parameters,
// the drive-type mix switch).
bool IsExperimentalCapabilityMaskEnabled();
void SetExperimentalCapabilityMaskEnabled(bool enabled);

// Off at start: hides the reenumeration, visibility, volume-count and
// size-mode parameters and the visibility switch of arrays.
bool IsTkvCapabilityMaskEnabled();
void SetTkvCapabilityMaskEnabled(bool enabled);

// Off at start: the library runs without the machine's controllers.
bool IsOfflineCapabilityMaskEnabled();
void SetOfflineCapabilityMaskEnabled(bool enabled);

// Off at start: debug behaviour of caching volume creation.
bool IsAcousticDebugCapabilityMaskEnabled();
void SetAcousticDebugCapabilityMaskEnabled(bool enabled);

// Off at start: kept and shown only.
bool IsYarwickDebugCapabilityMaskEnabled();
void SetYarwickDebugCapabilityMaskEnabled(bool enabled);

// Off at start: behaviour meant for scripts (the spare mode switch on a
// controller without logical drives).
bool IsScriptingCapabilityMaskEnabled();
void SetScriptingCapabilityMaskEnabled(bool enabled);

// Off at start: the split-mirror operations for scripts.
bool IsScriptingSplitJoinCapabilityMaskEnabled();
void SetScriptingSplitJoinCapabilityMaskEnabled(bool enabled);

// On at start: enclosure processors of unknown models may be flashed.
bool IsAnySepFlashCapabilityMaskEnabled();
void SetAnySepFlashCapabilityMaskEnabled(bool enabled);

// Off at start: the physical-drive read reads the record that the creating
// controller left in the drive's reserved area.
bool IsControllerInfoReadEnabled();
void SetControllerInfoReadEnabled(bool enabled);

// The feature switches below are on at start.

bool IsEncryptionSupportEnabled();
void SetEncryptionSupportEnabled(bool enabled);

bool IsSanitizeSupportEnabled();
void SetSanitizeSupportEnabled(bool enabled);

// SSD caching.
bool IsOrrinCacheSupportEnabled();
void SetOrrinCacheSupportEnabled(bool enabled);

// The I/O bypass path.
bool IsOrrinPathSupportEnabled();
void SetOrrinPathSupportEnabled(bool enabled);

// Tests: every switch back to its state at start.
void ResetCapabilityMaskSwitchesForTests();

} // namespace Schema
