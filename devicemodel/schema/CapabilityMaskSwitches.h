#pragma once
// Process-wide switches that hide controller features from the whole system
// even where the controller reports them. Each is on at start and is written
// only by the capability-mask setting.
namespace Schema {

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

// Features still being tried out; off at start.
bool IsExperimentalFeaturesEnabled();
void SetExperimentalFeaturesEnabled(bool enabled);

// Tests: the switches as at start.
void ResetCapabilityMaskSwitchesForTests();

} // namespace Schema
