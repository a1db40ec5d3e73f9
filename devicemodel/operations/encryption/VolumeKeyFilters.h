#pragma once
// The availability tests that every volume-key operation (rekey, encode,
// back to plaintext, crypto-erase, drive options, volatile keys) shares.
#include "devicemodel/core/Filter.h"

namespace Operations {

// The caching volume that serves the device (its ATTR_NAME_CACHE_LUN) must
// be OK; a device without one, or naming none under the controller, passes.
class FilterIsCacheVolumeStatusOK : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

// Split-mirror backup volumes, and arrays holding one, are refused.
class FilterIsNotBackupSet : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

} // namespace Operations
