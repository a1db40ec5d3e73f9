#pragma once
// The report generator: refreshes the selected part of the report library's
// device tree, builds the report property tree of either report kind (one
// section per report device) and renders it. It tells a progress sink where
// it is after every step and learns from each answer whether to go on.
#include "app/reports/ReportProperty.h"
#include "common/List.h"
#include "common/Set.h"
#include "devicemodel/core/Device.h"

#include <string>
#include <unordered_set>
#include <vector>

namespace VWDRPL_PRIVATE {

// The progress sink of a build; the report job implements it.
class KDXStateReporter {
public:
    virtual ~KDXStateReporter() = default;
    // Stores the progress; false once the user has cancelled.
    virtual bool ReportState(int controllerNotices, int controllerDevicesProcessed, int controllerDevicesTotal,
                             const std::string& currentTopLevelDevice, int devicesProcessed, int devicesTotal,
                             const std::string& currentDevice) = 0;
};

// The devices a build reports on: every one when the comma-joined id list is
// empty, else those whose ids it holds as whole items. Read once: the refresh
// asks at every device it enters.
class ReportSelection {
public:
    explicit ReportSelection(const std::string& ids);
    bool All() const { return all_; }
    // An empty id is never held, so a device without one is never selected.
    bool Has(const std::string& id) const { return !id.empty() && ids_.count(id) != 0; }

private:
    bool all_ = true;
    std::unordered_set<std::string> ids_;
};

class CReportGenerator {
public:
    CReportGenerator();
    virtual ~CReportGenerator() = default;

    // Builds a new report tree over the devices whose ids `ids` lists (empty:
    // the whole tree). False when the reporter answered that the user
    // cancelled; true without a reporter. With `singleDevice` the selected
    // devices get their sections without their children's.
    bool BuildReportTree(KDXStateReporter* reporter, const std::string& ids, bool singleDevice, bool ssdReport);
    // The current report tree: 0 HTML, 1 script object, 2 XML, 3 plain text;
    // empty for any other format or one the last report kind has none of.
    std::string Render(int format);
    // The same rendering written to the stream as it is made.
    void RenderTo(int format, Common::OutputStream& stream);

    // The report devices in the device's subtree. Top-level array
    // controllers and failed controllers that `ids` does not list count
    // nothing, their subtrees included; other devices are never left out.
    int CountReportDevices(const Core::DevicePtr& device, const std::string& ids);
    int CountReportDevices(const Core::DevicePtr& device, const ReportSelection& selection) const;

    // The refresh's notifications: the total recounted, and a top-level
    // controller reached.
    void UpdateDeviceTotal();
    void ReportTopLevelController(const Core::DevicePtr& device);

    // The device whose section is being built; the conversion of its
    // diagnostic data names associated devices from its tree. Empty outside
    // a section.
    const Core::DevicePtr& GetReportedDevice() const { return reportedDevice_; }
    void SetReportedDevice(const Core::DevicePtr& device) { reportedDevice_ = device; }

private:
    struct SectionKind;

    // One progress report with the fields in their standard order; the
    // first and fifth places can be overridden by the callers that send 0.
    bool Report();
    bool Report(int firstValue, int fifthValue);

    bool IsTopLevelController(const Core::DevicePtr& device) const;
    // From the tree's type counts, without a walk.
    int ReportDevicesIn(const Core::DevicePtr& device) const;
    bool HoldsControllers(const Core::DevicePtr& device) const;
    // Refreshes one subtree of the report root (the root itself when all is
    // chosen); the totals of the rest are counted once, before.
    void RefreshSubtree(const Core::DevicePtr& subtree, const ReportSelection& selection,
                        Core::Device::ReenumeratePredicate& predicate);
    // The report devices of the whole tree while `refreshing_` is refreshed.
    int CurrentDeviceTotal() const;
    SectionKind DecideSection(const Core::DevicePtr& device, bool ssdReport) const;
    void AddDeviceReportSection(const Core::DevicePtr& device, const PropertyPtr& parent, bool singleDevice, bool ssdReport);
    bool AddDiagnosticSection(const Core::DevicePtr& device, const SectionKind& kind, bool& answer,
                              PropertyPtr& current);
    void AddConfigurationData(const Core::DevicePtr& device, bool& answer,
                              const PropertyPtr& current);
    void AddChildSections(const Core::DevicePtr& device, const PropertyPtr& current, bool ssdReport);
    void AttachMetaProperty(const std::string& id, const std::string& value);

    KDXStateReporter* reporter_ = nullptr;
    int controllerNotices_ = 0;
    int deviceIndexInController_ = 0;
    int deviceCountInController_ = 0;
    int deviceTotal_ = 0;
    int devicesReached_ = 0;
    std::string currentTopLevelName_;
    std::string currentDeviceName_;
    bool ssdReport_ = false;
    Common::set<std::string> reportTypes_;
    std::vector<Core::DeviceTypeKey> reportTypeKeys_;
    Core::DeviceTypeKey arrayControllerKey_ = nullptr;
    Core::DeviceTypeKey failedControllerKey_ = nullptr;
    Common::set<std::string> ssdReportTypes_;
    Common::set<std::string> ssdContainerTypes_;
    Core::DevicePtr rootDevice_;
    // During the refresh: the build's selection, the subtree being
    // refreshed, and the report devices of the rest of the tree, which the
    // refresh does not change.
    const ReportSelection* selection_ = nullptr;
    Core::DevicePtr refreshing_;
    int othersTotal_ = 0;
    Common::shared_ptr<PropertyComposite> reportRoot_;
    Core::DevicePtr reportedDevice_;
};

} // namespace VWDRPL_PRIVATE
