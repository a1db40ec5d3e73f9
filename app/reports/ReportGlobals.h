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
    // A device a recording refresh met, and the id of the top-level device
    // (controller or adapter) it was met below: its own for a top-level one.
    struct RecordedDevice {
        Core::DevicePtr device;
        std::string topLevelId;
    };
    // Entries are added or replaced by the recording refreshes. A refresh
    // that rebuilds a branch can leave an entry holding an object out of the
    // tree: FindRecordedDevice finds such a device again, or forgets its id.
    Common::map<std::string, RecordedDevice> devicesById;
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
// The device recorded under the id while it is in the report's tree. One
// that has left it is looked for again below its top-level device, read
// again (the top level first when that device has left too); an id not
// found again is forgotten. Empty for an unknown id and a gone device.
Core::DevicePtr FindRecordedDevice(const std::string& uniqueId);

// Tests: back to the state at load, tree clone released.
void ResetReportGlobalsForTests();

} // namespace VWDRPL_PRIVATE
