#pragma once
// Which enclosure processors (SEPs) may be flashed, and how: the product key
// of a SEP, its flash settings, its minimum firmware revision and the
// product groups with special handling, from common/SepFlashProducts. Also
// the attribute sort key that orders SEPs (and other devices) before a run.
#include "common/List.h"
#include "common/SharedPtr.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/core/OperationReturn.h"

#include <cstdint>
#include <string>

namespace Operations {

// The flash settings of one product. Default-constructed it holds the
// settings of a run whose first SEP has no row.
class FlashProductInfo {
public:
    FlashProductInfo() = default;
    FlashProductInfo(std::uint8_t mode, std::int32_t chunkSize, std::int32_t waitMilliseconds,
                     std::uint8_t resetAfterFlashError, std::uint8_t sortFlag)
        : mode_(mode), chunkSize_(chunkSize), waitMilliseconds_(waitMilliseconds),
          resetAfterFlashError_(resetAfterFlashError), sortFlag_(sortFlag) {}

    std::uint8_t GetMode() const { return mode_; }
    std::int32_t GetChunkSize() const { return chunkSize_; }
    std::int32_t GetWaitMilliseconds() const { return waitMilliseconds_; }
    void SetWaitMilliseconds(std::int32_t milliseconds) { waitMilliseconds_ = milliseconds; }
    std::uint8_t GetResetAfterFlashError() const { return resetAfterFlashError_; }
    std::uint8_t GetSortFlag() const { return sortFlag_; }

private:
    std::uint8_t mode_ = 0xEF;
    std::int32_t chunkSize_ = 4096;
    std::int32_t waitMilliseconds_ = 20;
    std::uint8_t resetAfterFlashError_ = 0;
    std::uint8_t sortFlag_ = 0xFF;
};

inline constexpr std::uint8_t kSEPFlashModeOffsets = 0x07;  // saves and activates
inline constexpr std::uint8_t kSEPFlashModeDeferred = 0x0E; // saves, activates later
inline constexpr std::uint8_t kSEPFlashModeDeferredThenReset = 0xEF;

// Fill the process-wide tables when they are still empty; every test below
// calls them first. Safe from any thread.
void BuildFlashProductTable();
void BuildMinimumRevisionTable();

// The SEP's enclosure name; "GENERIC SEP     " in its place when the name has
// no row and the any-SEP-flash capability is on.
std::string GetSEPProductKey(const Core::DevicePtr& sep);
bool IsFlashableSEP(const Core::DevicePtr& sep);
// True without a row, with a minimum of 0, or when "ATTR_NAME_FIRMWARE_REVISION"
// (0 when missing) is at least the minimum, in single precision.
bool MeetsMinimumSEPRevision(const Core::DevicePtr& sep);
// Flashable, meets its minimum and flashed with the deferred mode and a reset.
bool IsModeEFSEP(const Core::DevicePtr& sep);
// Copies the row of the SEP's key into `info`; without a row `info` stays.
void LookupFlashProductInfo(const Core::DevicePtr& sep, FlashProductInfo& info);
// Whether a SEP of these settings whose download ended with `result` gets
// the reset: only in the deferred mode; always after a success; after a
// failure only when the settings allow it and every failure (the list's, or
// the result's own) is a device flash error.
bool CanResetAfterFlash(FlashProductInfo info, Core::OperationReturn result);

// The product groups, by product key.
bool IsBinaryImageSEPProduct(const std::string& key);
bool IsLongResetSEPProduct(const std::string& key);
bool IsAddressChangingSEPProduct(const std::string& key);
bool IsAddressShiftSEPProduct(const std::string& key);
bool IsDeviceNumberOrderedSEPProduct(const std::string& key);

// Orders devices by a numeric attribute: order 0 ascending, any other
// descending. Values are read as 16-bit numbers compared unsigned; a missing
// or non-numeric value reads as 0.
struct AttributeSortKey {
    std::string name;
    std::int32_t order = 0;

    bool operator()(const Core::DevicePtr& a, const Core::DevicePtr& b) const;
};

AttributeSortKey MakeAttributeSortKey(const std::string& name, std::int32_t order);

// An exchange sort that swaps every neighbouring pair the key does not say
// is in order, equal ones included, so equal devices end in a fixed order.
void SortDevicesByAttribute(Common::list<Core::DevicePtr>& devices, const AttributeSortKey& key);

} // namespace Operations
