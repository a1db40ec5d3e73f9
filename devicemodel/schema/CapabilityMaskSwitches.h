#pragma once
// Process-wide switches that hide controller features from the whole system
// even where the controller reports them, and switches that offer behaviour
// that is off by default. They are written only by the capability-mask
// setting.
namespace Schema {

// Off at start: features still being tried out.
bool IsExperimentalEnabled();
void SetExperimentalEnabled(bool enabled);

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
