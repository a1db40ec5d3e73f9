#pragma once
// The report generator's process-wide state: its own clone of the device
// tree, the selected top-level devices and every device a recording refresh
// met, by unique id.
#include "common/Map.h"
#include "common/Vector.h"
#include "devicemodel/core/CloneConsumer.h"
#include "devicemodel/core/Device.h"

#include <mutex>
#include <string>

namespace VWDRPL_PRIVATE {

class _RPLGlobals : public Core::CloneConsumer {
public:
    ~_RPLGlobals() override;

    // Clones the process tree once; concurrent first calls make one clone.
    void Initialize(bool enableControllerDiscovery, const char* versionText);

    bool initialised = false;
    Core::DevicePtr reportRoot;
    Common::vector<std::string> selection;
    // Entries are added or replaced, never removed: a device that left the
    // tree stays reachable by the id it had.
    Common::map<std::string, Core::DevicePtr> devicesById;
    // The first meta property of every report.
    std::string versionLabel;
    std::string versionText;

private:
    std::mutex initialiseMutex_;
};

_RPLGlobals& ReportGlobals();

// The recording refreshes' callback: stores the device under its unique id.
void RecordReportDevice(Core::DevicePtr device);
// Empties the device's read cache, then refreshes it and everything below,
// recording each device met.
void RefreshSubtreeRecording(const Core::DevicePtr& device);

// Tests: back to the state at load, tree clone released.
void ResetReportGlobalsForTests();

} // namespace VWDRPL_PRIVATE
