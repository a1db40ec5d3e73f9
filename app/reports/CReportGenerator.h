#pragma once
// The report generator's state that the conversion of diagnostic data reads:
// the device whose section is being built, whose tree the conversion names
// associated devices from.
#include "devicemodel/core/Device.h"

namespace VWDRPL_PRIVATE {

class CReportGenerator {
public:
    virtual ~CReportGenerator() = default;

    // Empty outside a device's section.
    const Core::DevicePtr& GetReportedDevice() const { return reportedDevice_; }
    void SetReportedDevice(const Core::DevicePtr& device) { reportedDevice_ = device; }

private:
    Core::DevicePtr reportedDevice_;
};

} // namespace VWDRPL_PRIVATE
