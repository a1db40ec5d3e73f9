// The report walk: the refresh of the selected devices with progress, the
// meta properties, one section per report device and the rendering.
#include "app/reports/CReportGenerator.h"

#include "app/reports/DeviceReportSection.h"
#include "app/reports/DiagnosticReportConversion.h"
#include "app/reports/ReportDeviceNames.h"
#include "app/reports/ReportGlobals.h"
#include "app/reports/ReportStreams.h"
#include "app/reports/ReportValueFormatting.h"
#include "app/startup/DeviceLocationOrder.h"
#include "app/startup/ReadCacheControl.h"
#include "common/LibraryVersion.h"
#include "common/OutputStreamToBuffer.h"
#include "common/TextConversion.h"
#include "devicemodel/core/DeviceFinder.h"

#include <mutex>

namespace VWDRPL_PRIVATE {

namespace {

constexpr const char* kArrayControllerType = "ATTR_VALUE_TYPE_ARRAY_CONTROLLER";
constexpr const char* kFailedControllerType = "ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER";
constexpr const char* kHbaType = "ATTR_VALUE_TYPE_HBA";
constexpr const char* kArrayType = "ATTR_VALUE_TYPE_ARRAY";
constexpr const char* kModelRootType = "ATTR_VALUE_TYPE_MOD_ROOT";
constexpr const char* kHbaDriveType = "ATTR_VALUE_TYPE_NON_ORRINARRAY_PHYSICAL_DRIVE";
constexpr const char* kDiagnosticOperation = "OPERATION_READ_DEVICE_DIAGNOSTIC_INFO";
constexpr const char* kConfigurationOperation = "OPERATION_READ_CONFIGURATION_DATA";
constexpr const char* kExtraInfoOperation = "OPERATION_READ_PHYSICAL_DRIVE_EXTRA_INFO";

std::string TypeOf(const Core::DevicePtr& device)
{
    return device->GetValueFor("ATTR_NAME_TYPE");
}

std::string IdOf(const Core::DevicePtr& device)
{
    return device->GetValueFor("ATTR_NAME_UNIQUE_ID");
}

bool IsDriveType(const std::string& type)
{
    return type == "ATTR_VALUE_TYPE_PHYSICAL_DRIVE" || type == "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN" ||
           type == kHbaDriveType;
}

bool IsSsd(const Core::DevicePtr& drive)
{
    // The interface value alone decides; a drive with a value other than these three counts as no
    // SSD.
    const std::string interfaceText = drive->GetValueFor("ATTR_NAME_INTERFACE");
    return interfaceText == "ATTR_VALUE_INTERFACE_SAS_SSD" || interfaceText == "ATTR_VALUE_INTERFACE_SATA_SSD" ||
           interfaceText == "ATTR_VALUE_INTERFACE_NVME";
}

// Looks through the whole subtree, not just the direct children, but for the HBA drive type alone;
// the first SSD found ends the search.
bool HasSsdBehind(const Core::DevicePtr& adapter)
{
    Core::DeviceFinder finder(adapter);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", kHbaDriveType));
    Core::DeviceList drives;
    finder.Find(drives, Core::DeviceFinder::Subtree);
    for (const Core::DevicePtr& drive : drives)
        if (IsSsd(drive))
            return true;
    return false;
}

// The generator's own refresh: it skips mirror groups, parity groups and
// phys, which no report shows, and keeps the progress counters moving while
// the selected controllers are rediscovered.
class ReportTopLevelControllerPredicate : public Core::Device::ReenumeratePredicate {
public:
    ReportTopLevelControllerPredicate(CReportGenerator& generator, const ReportSelection& selection)
        : generator_(generator), selection_(selection)
    {
    }

    // The result tells the refresh whether to run the operation. The total is brought up to date
    // before that, so it shows what the earlier operations have found.
    bool RunDiscoverOperation(Core::DevicePtr device, const std::string& operationName) override
    {
        const std::string type = TypeOf(device);
        // An array controller counts as discovering for its storage enclosure operation alone, an
        // HBA for whichever operation is asked about.
        const bool discovering =
            (type == kArrayControllerType && operationName == "OPERATION_DISCOVER_STORAGE_ENCLOSURES") ||
            type == kHbaType;
        if (discovering && (selection_.All() || selection_.Has(IdOf(device))))
            generator_.UpdateDeviceTotal();
        return operationName != "OPERATION_DISCOVER_MIRROR_GROUPS" &&
               operationName != "OPERATION_DISCOVER_PARITY_GROUPS" && operationName != "OPERATION_DISCOVER_PHYS";
    }

    bool DescendIntoChildren(Core::DevicePtr device, bool entering) override
    {
        // Leaving a device changes no count, so only the entry is reported.
        if (!entering)
            return true;
        generator_.UpdateDeviceTotal();
        const Core::DevicePtr parent = device->GetParent();
        // A controller right under the model root is announced by name, after the plain update, so
        // it causes two progress reports. A failed controller is not announced here, although
        // IsTopLevelController accepts it.
        if (TypeOf(device) == kArrayControllerType && parent && TypeOf(parent) == kModelRootType)
            generator_.ReportTopLevelController(device);
        return true;
    }

    bool DeferWriteRegistration() override { return true; }

private:
    // Both are references: the generator and the selection must outlive the predicate, as they do
    // in BuildReportTree.
    CReportGenerator& generator_;
    const ReportSelection& selection_;
};

} // namespace

// What one device gets in the report. reportDevice says that its type is counted and may have a
// section, diagnosticWanted asks for the full section, plainWanted for one with just type, id and
// name, and ssdDrive adds the port to the full one. The last two stay false outside the SSD
// report.
struct CReportGenerator::SectionKind {
    bool reportDevice = false;
    bool diagnosticWanted = false;
    bool plainWanted = false;
    bool ssdDrive = false;
};

// Splits a comma-separated list of ids. Only an entirely empty text selects everything: "," is not
// empty, yet holds no id, so it selects nothing.
ReportSelection::ReportSelection(const std::string& ids) : all_(ids.empty())
{
    std::size_t start = 0;
    // With "a,b" the pieces start at 0 and 2, then start becomes 4 and the loop ends. The "<="
    // lets start equal the size, as after a trailing comma; that last piece is empty and is
    // dropped below.
    while (start <= ids.size()) {
        std::size_t comma = ids.find(',', start);
        if (comma == std::string::npos)
            comma = ids.size();
        // Empty pieces are skipped, so "a,,b" gives the two ids a and b.
        if (comma > start)
            ids_.emplace(ids, start, comma - start);
        start = comma + 1;
    }
}

CReportGenerator::CReportGenerator()
    : arrayControllerKey_(Core::InternDeviceType(kArrayControllerType)),
      failedControllerKey_(Core::InternDeviceType(kFailedControllerType))
{
    for (const char* type : {kArrayControllerType, kFailedControllerType, kHbaType, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE",
                             "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN", kHbaDriveType}) {
        reportTypes_.Insert(type);
        // The keys must name the same types as reportTypes_: ReportDevicesIn counts by key, while
        // the walks test the name. A type added to one of them alone would make the totals
        // disagree with the devices reached.
        reportTypeKeys_.push_back(Core::InternDeviceType(type));
        ssdReportTypes_.Insert(type);
        ssdContainerTypes_.Insert(type);
    }
    // An enclosure is a container in the SSD report but is missing from ssdReportTypes_, so it
    // gets a plain section there and a full one in the ordinary report.
    ssdContainerTypes_.Insert("ATTR_VALUE_TYPE_STORAGE_ENCLOSURE");
    for (const char* type : {"ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", kArrayType, "ATTR_VALUE_TYPE_LOGICAL_DRIVE",
                             "ATTR_VALUE_TYPE_TAPE_DRIVE", "ATTR_VALUE_TYPE_SEP", "ATTR_VALUE_TYPE_EXPANDER"}) {
        reportTypes_.Insert(type);
        reportTypeKeys_.push_back(Core::InternDeviceType(type));
    }
}

bool CReportGenerator::Report()
{
    return Report(controllerNotices_, devicesReached_);
}

bool CReportGenerator::Report(int firstValue, int fifthValue)
{
    // Without a reporter there is nobody to stop the walk, so the answer is to go on.
    if (reporter_ == nullptr)
        return true;
    return reporter_->ReportState(firstValue, deviceIndexInController_, deviceCountInController_,
                                  currentTopLevelName_, fifthValue, deviceTotal_, currentDeviceName_);
}

// Needs reportRoot_, so BuildReportTree fetches the root before its first meta property.
void CReportGenerator::AttachMetaProperty(const std::string& id, const std::string& value)
{
    PropertyPtr property(new PropertyComposite(ReportPropertyKey("ATTR_NAME_MEMBER")));
    property->SetAttribute("id", id);
    property->SetAttribute("value", value);
    reportRoot_->AddChild(property);
}

// Runs in a fixed order: reset the progress, write the meta properties, refresh the selected
// devices, count them, then build their sections. The count must follow the refresh, which can
// change the tree. The result is the reporter's last answer, or true without a reporter.
bool CReportGenerator::BuildReportTree(KDXStateReporter* reporter, const std::string& ids, bool singleDevice,
                                       bool ssdReport)
{
    reporter_ = reporter;
    deviceIndexInController_ = deviceCountInController_ = deviceTotal_ = devicesReached_ = 0;
    currentTopLevelName_.clear();
    currentDeviceName_.clear();
    ssdReport_ = ssdReport;
    // controllerNotices_ may still hold the number of an earlier build, as it is reset further
    // down; the zeros are therefore passed directly.
    Report(0, 0);

    reportRoot_ = GetReportRoot(ssdReport ? "OrrinSSDWearGaugeReport" : "KDXReport");
    const _RPLGlobals& globals = ReportGlobals();
    AttachMetaProperty(globals.versionLabel, globals.versionText);
    AttachMetaProperty("Diagnostic Module Version",
                       Common::UInt8ToString(GetLibraryVersionMajor()) + "." +
                           Common::UInt8ToString(GetLibraryVersionMinor()) + "." +
                           Common::UInt8ToString(GetLibraryVersionBuild()) + ".0");
    // The report is dated when its walk starts.
    const std::string timeGenerated = FormatReportTime();

    controllerNotices_ = 0;
    Report();
    rootDevice_ = globals.reportRoot;
    const ReportSelection selection(ids);
    if (rootDevice_) {
        ReportTopLevelControllerPredicate predicate(*this, selection);
        // With everything selected the tree is refreshed once from its root. Otherwise the ids are
        // matched against the root's direct children alone, so the id of a deeper device refreshes
        // nothing and gets no section.
        if (selection.All()) {
            RefreshSubtree(rootDevice_, selection, predicate);
            Report();
        } else {
            // The refresh may change the tree, so the loop runs over a snapshot of the children.
            for (const Core::DevicePtr& child : rootDevice_->ChildrenSnapshot())
                if (selection.Has(IdOf(child)))
                    RefreshSubtree(child, selection, predicate);
        }
        if (rootDevice_->HasAttribute("ATTR_NAME_QUILLET_VERSION"))
            AttachMetaProperty("QUILLET Version", rootDevice_->GetValueFor("ATTR_NAME_QUILLET_VERSION"));
    }
    AttachMetaProperty("Time Generated", timeGenerated);
    // Without a device tree the report consists of its meta properties.
    if (!rootDevice_)
        return Report();

    // The totals shown during the refresh were provisional; this one is the total against which
    // devicesReached_ counts up from zero.
    deviceTotal_ = CountReportDevices(rootDevice_, selection);
    devicesReached_ = 0;
    Report(controllerNotices_, 0);

    const PropertyPtr root = reportRoot_;
    if (selection.All()) {
        AddDeviceReportSection(rootDevice_, root, singleDevice, ssdReport);
    } else {
        for (const Core::DevicePtr& child : rootDevice_->ChildrenSnapshot())
            if (selection.Has(IdOf(child)))
                AddDeviceReportSection(child, root, singleDevice, ssdReport);
    }
    // Lets go of the last device, so the generator does not keep it alive after the walk.
    reportedDevice_ = Core::DevicePtr();
    return Report();
}

std::string CReportGenerator::Render(int format)
{
    // The page can run to tens of megabytes: it is written once and handed
    // over without further copies.
    Common::OutputStreamToBuffer buffer;
    RenderTo(format, buffer);
    return buffer.TakeText();
}

void CReportGenerator::RenderTo(int format, Common::OutputStream& stream)
{
    // The cast turns a negative format into a large number, so one comparison refuses both ends:
    // -1 becomes 4294967295, and 0 to 3 pass. A refused format writes nothing at all.
    if (static_cast<unsigned>(format) > 3)
        return;
    // A rendering makes the frozen sections' nodes again, one at a time:
    // two at once would drop each other's.
    static std::mutex renderMutex;
    std::lock_guard<std::mutex> lock(renderMutex);
    if (format == kFormatXml)
        stream << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // The page ends at its first zero byte, as the text it was made as.
    TextUntilZero page(stream);
    // Output is gathered in blocks of 64 << 10 = 65536 bytes, then passes through the zero-byte
    // cut to the caller's stream.
    GatheringStream gathered(page, std::size_t{64} << 10);
    GetReportRoot("")->Write(gathered, format, ssdReport_, 0);
    // The last block is seldom full and has to be pushed out here.
    gathered.Flush();
    // Still under the lock, so the nodes dropped are those of this rendering.
    DropThawedChildren();
}

bool CReportGenerator::IsTopLevelController(const Core::DevicePtr& device) const
{
    const std::string type = TypeOf(device);
    // A failed controller stands for itself wherever it lies; an array controller has to sit right
    // under the model root.
    if (type == kFailedControllerType)
        return true;
    if (type != kArrayControllerType)
        return false;
    const Core::DevicePtr parent = device->GetParent();
    return parent && TypeOf(parent) == kModelRootType;
}

// Adds up the tree's own counts for the report types, without a walk. They include the device
// itself, which the comparison with 1 or 0 in CountReportDevices relies on.
int CReportGenerator::ReportDevicesIn(const Core::DevicePtr& device) const
{
    int count = 0;
    for (Core::DeviceTypeKey type : reportTypeKeys_)
        count += static_cast<int>(device->CountInSubtree(type));
    return count;
}

bool CReportGenerator::HoldsControllers(const Core::DevicePtr& device) const
{
    return device->CountInSubtree(arrayControllerKey_) != 0 || device->CountInSubtree(failedControllerKey_) != 0;
}

int CReportGenerator::CountReportDevices(const Core::DevicePtr& device, const std::string& ids)
{
    return CountReportDevices(device, ReportSelection(ids));
}

// Only the paths down to controllers are followed, and only when some are
// left out: the rest comes from the tree's type counts.
int CReportGenerator::CountReportDevices(const Core::DevicePtr& device, const ReportSelection& selection) const
{
    // With nothing left out, or no controller below that could be, the type counts are already the
    // answer.
    if (selection.All() || !HoldsControllers(device))
        return ReportDevicesIn(device);
    const std::string type = TypeOf(device);
    const bool counting = reportTypes_.Contains(type);
    if (counting && IsTopLevelController(device)) {
        // An unselected controller drops out with its whole subtree. If A has 10 report devices
        // and B has 20, themselves included, and only A is selected, a root that is no report
        // device itself gives 0 + 10 + 0 = 10.
        if (!selection.Has(IdOf(device)))
            return 0;
        // A chosen controller counts whole, from its subtree's counts: walked,
        // it made each refresh step cost as much as the controller has
        // devices. Only a failed controller below it, which stands for itself
        // wherever it lies, needs the walk.
        if (device->CountInSubtree(failedControllerKey_) == (type == kFailedControllerType ? 1u : 0u))
            return ReportDevicesIn(device);
    }
    // The device counts itself here, and the children add their own, each checked against the
    // selection again.
    int count = counting ? 1 : 0;
    for (const Core::DevicePtr& child : device->ChildrenSnapshot())
        count += CountReportDevices(child, selection);
    return count;
}

// Sets up the state that the predicate's callbacks read while Reenumerate runs: the selection, the
// subtree and the count of everything outside it. Outside this call refreshing_ is empty, which
// turns the progress updates off.
void CReportGenerator::RefreshSubtree(const Core::DevicePtr& subtree, const ReportSelection& selection,
                                      Core::Device::ReenumeratePredicate& predicate)
{
    selection_ = &selection;
    refreshing_ = subtree;
    othersTotal_ = 0;
    // The part outside the subtree is counted once, before the refresh. With 30 devices in all and
    // 12 in the subtree this is 18; when the subtree grows to 15, the total shown is 33.
    if (subtree != rootDevice_)
        othersTotal_ = CountReportDevices(rootDevice_, selection) - CountReportDevices(subtree, selection);
    // Goes before the refresh, so that it does not work from earlier cached reads.
    VWDCOMMON::ClearReadCache(subtree);
    subtree->Reenumerate(predicate);
    refreshing_ = Core::DevicePtr();
    // The selection belongs to the caller, so the pointer must not stay behind.
    selection_ = nullptr;
}

// Called for every device the refresh enters, so it counts the refreshed
// subtree alone: recounted from the root, each step cost as much as the
// tree has controllers and the choice has ids.
int CReportGenerator::CurrentDeviceTotal() const
{
    // Follows selection_ without a check: callers first make sure that refreshing_ is set, as
    // RefreshSubtree sets the two together.
    return othersTotal_ + CountReportDevices(refreshing_, *selection_);
}

void CReportGenerator::UpdateDeviceTotal()
{
    // Without a reporter the recount would be wasted work.
    if (reporter_ == nullptr || !refreshing_)
        return;
    deviceTotal_ = CurrentDeviceTotal();
    Report(controllerNotices_, 0);
}

void CReportGenerator::ReportTopLevelController(const Core::DevicePtr& device)
{
    // Counted before the return below, so the number is right without a reporter too.
    ++controllerNotices_;
    if (reporter_ == nullptr || !refreshing_)
        return;
    deviceTotal_ = CurrentDeviceTotal();
    currentTopLevelName_ = ReportDeviceName(device);
    Report(controllerNotices_, 0);
}

// Chooses the kind of section from the type and, in the SSD report, from the drives. An ordinary
// report wants full diagnostics for all its types; the SSD report starts from its two type sets
// and then takes away what has no SSD.
CReportGenerator::SectionKind CReportGenerator::DecideSection(const Core::DevicePtr& device, bool ssdReport) const
{
    const std::string type = TypeOf(device);
    SectionKind kind;
    kind.reportDevice = reportTypes_.Contains(type);
    if (!ssdReport) {
        kind.diagnosticWanted = kind.reportDevice;
        return kind;
    }
    kind.diagnosticWanted = ssdReportTypes_.Contains(type);
    kind.plainWanted = ssdContainerTypes_.Contains(type);
    if (IsDriveType(type)) {
        kind.ssdDrive = kind.diagnosticWanted = IsSsd(device);
        // The container set holds the drive types too, so this must be cleared; otherwise a drive
        // that is no SSD would get a plain section.
        kind.plainWanted = false;
    } else if (type == kHbaType && !HasSsdBehind(device)) {
        // An adapter without an SSD gets no section of its own.
        kind.diagnosticWanted = kind.plainWanted = false;
    }
    return kind;
}

// Adds the section of one device and then, unless singleDevice is set, those of its children. The
// root has no section, so its children go straight into the given parent.
void CReportGenerator::AddDeviceReportSection(const Core::DevicePtr& device, const PropertyPtr& parent,
                                              bool singleDevice, bool ssdReport)
{
    // Until a section is made, current stays the parent: the children of a device without one are
    // then added to the nearest section above.
    PropertyPtr current = parent;
    bool answer = true;
    bool topLevel = false;
    if (device != rootDevice_) {
        const SectionKind kind = DecideSection(device, ssdReport);
        if (reporter_ != nullptr) {
            topLevel = device->GetParent() == rootDevice_;
            if (topLevel) {
                currentTopLevelName_ = ReportDeviceName(device);
                // The index and count restart for each child of the root; the devices below it
                // count within that controller.
                deviceIndexInController_ = 0;
                deviceCountInController_ = CountReportDevices(device, "");
            }
            // A refusal ends this device and its subtree. It is not handed back to the caller, so
            // the next sibling asks again.
            answer = Report();
            // Counts the device whether or not a section follows, because the total counts by type
            // as well. It comes after the report, which thus shows the devices before this one.
            if (kind.reportDevice)
                ++devicesReached_;
        }
        const bool hasDiagnostics = device->HasOperation(kDiagnosticOperation);
        bool made = false;
        if (answer && kind.reportDevice && (hasDiagnostics || TypeOf(device) == kFailedControllerType)) {
            currentDeviceName_ = ReportDeviceName(device);
            answer = Report();
            ++deviceIndexInController_;
            const std::string id = ReportAttributeText("", IdOf(device), "");
            const std::string name = ReportDeviceName(device);
            if (!hasDiagnostics) {
                // Only a failed controller gets here; it is shown as the
                // controller it was, with its lockup message.
                PropertyPtr node(new PropertyComposite(ReportPropertyKey("ATTR_NAME_DIAGNOSTIC_DATA")));
                node->SetAttribute("deviceType", ReportAttributeText("ATTR_NAME_TYPE", kArrayControllerType, ""));
                node->SetAttribute("id", id);
                node->SetAttribute("marketingName", name);
                Common::shared_ptr<PropertyComposite> errors(new PropertyComposite("Errors"));
                AddDeviceErrors(device, errors);
                node->AddChild(errors);
                current = node;
                made = true;
            } else if (ssdReport && !kind.diagnosticWanted) {
                // A container such as an enclosure gets type, id and name, so the SSDs below it
                // have a section to go into. A drive that is no SSD falls through with nothing
                // made.
                if (kind.plainWanted) {
                    PropertyPtr node(new PropertyComposite(ReportPropertyKey("ATTR_NAME_DIAGNOSTIC_DATA")));
                    node->SetAttribute("deviceType", ReportAttributeText("ATTR_NAME_TYPE", TypeOf(device), ""));
                    node->SetAttribute("id", id);
                    node->SetAttribute("marketingName", name);
                    current = node;
                    made = true;
                }
            } else {
                made = AddDiagnosticSection(device, kind, answer, current);
            }
        }
        // The section joins the report once it is complete; a refusal while it was being read
        // drops it whole.
        if (answer && made) {
            parent->AddChild(current);
            // The section's own content is finished: only its child
            // sections are added from here on.
            for (PropertyIterator child = current->ChildrenBegin(); child != current->ChildrenEnd(); ++child)
                (*child)->FreezeChildren();
        }
    }
    // singleDevice ends the walk here. The recursive calls pass false, so it matters for the
    // starting device alone.
    if (answer && !singleDevice)
        AddChildSections(device, current, ssdReport);
    if (topLevel)
        Report();
}

// Builds the full section from the diagnostic operation, then adds the configuration data and the
// workload block. It changes the caller's answer when the reporter refuses, and replaces current
// only when a section was made.
bool CReportGenerator::AddDiagnosticSection(const Core::DevicePtr& device, const SectionKind& kind, bool& answer,
                                            PropertyPtr& current)
{
    const Core::OperationReturn result = device->PerformOperation(device->GetOperation(kDiagnosticOperation));
    bool made = false;
    // The report just before this call may have been refused; the result is then left unused.
    if (answer) {
        for (auto attribute = result.AttributesBegin(); attribute != result.AttributesEnd(); ++attribute) {
            const Common::shared_ptr<Core::AttributeComposite> composite = ToAttributeComposite(attribute->second);
            // Plain attributes are passed over: the first composite one makes the section, and the
            // break below ignores the rest.
            if (!composite)
                continue;
            // Set before the properties are made, since their builders are handed this generator.
            SetReportedDevice(device);
            const PropertyPtr section = MakeReportProperty(*this, composite, true);
            section->SetAttribute("id", ReportAttributeText("", IdOf(device), ""));
            section->SetAttribute("marketingName", ReportDeviceName(device));
            if (kind.ssdDrive)
                section->SetAttribute("port",
                                      ReportAttributeText("ATTR_NAME_PORT", device->GetValueFor("ATTR_NAME_PORT"), ""));
            // The errors come first in the section, before any structure.
            Common::shared_ptr<PropertyComposite> errors(new PropertyComposite("Errors"));
            AddDeviceErrors(device, errors);
            section->AddChild(errors);
            for (auto child = composite->ChildrenBegin(); child != composite->ChildrenEnd(); ++child)
                BuildDevicePropertyTree(*this, *child, section);
            current = section;
            made = true;
            break;
        }
    }
    // Configuration data goes into the device's own section, so it needs one. A refusal in this
    // step also skips the extra information below.
    if (made && answer && device->HasOperation(kConfigurationOperation))
        AddConfigurationData(device, answer, current);
    if (answer && device->HasOperation(kExtraInfoOperation)) {
        // The operation's result is checked for success alone; the block is made from the device
        // afterwards, so the operation has to run first.
        const Core::OperationReturn extra = device->PerformOperation(device->GetOperation(kExtraInfoOperation));
        // A block of a drive without its own section would land in its
        // controller's; it is left out instead.
        const Common::shared_ptr<PropertyComposite> block =
            made && extra.IsSuccess() ? MakeWorkloadBlock(device) : Common::shared_ptr<PropertyComposite>();
        if (block)
            current->AddChild(block);
    }
    return made;
}

void CReportGenerator::AddConfigurationData(const Core::DevicePtr& device, bool& answer, const PropertyPtr& current)
{
    currentDeviceName_ = ReportDeviceName(device) + " (Getting Configuration Metadata)";
    // A refusal here does not stop the read. It reaches the caller through answer, and the section
    // is then not added.
    answer = Report();
    const Core::OperationReturn result = device->PerformOperation(device->GetOperation(kConfigurationOperation));
    for (auto attribute = result.AttributesBegin(); attribute != result.AttributesEnd(); ++attribute) {
        // Unlike the diagnostic section, this takes composites of this one name, and all of them,
        // as there is no break.
        if (attribute->first != "ATTR_NAME_DIAGNOSTIC_DATA")
            continue;
        const Common::shared_ptr<Core::AttributeComposite> composite = ToAttributeComposite(attribute->second);
        if (!composite)
            continue;
        for (auto child = composite->ChildrenBegin(); child != composite->ChildrenEnd(); ++child)
            BuildDevicePropertyTree(*this, *child, current);
    }
}

// Fixes the order of the child sections. Only array controllers and HBAs reorder their children;
// below other devices the tree order stands.
void CReportGenerator::AddChildSections(const Core::DevicePtr& device, const PropertyPtr& current, bool ssdReport)
{
    const Core::DeviceList children = device->ChildrenSnapshot();
    const std::string type = TypeOf(device);
    if (type != kArrayControllerType && type != kHbaType) {
        for (const Core::DevicePtr& child : children)
            AddDeviceReportSection(child, current, false, ssdReport);
        return;
    }
    // A controller's arrays first, in tree order, then the rest by location.
    Core::DeviceList others;
    for (const Core::DevicePtr& child : children) {
        // Arrays are added during this pass and the others set aside, so an array that comes last
        // in the tree still precedes the drives.
        if (TypeOf(child) == kArrayType)
            AddDeviceReportSection(child, current, false, ssdReport);
        else
            others.PushBack(child);
    }
    SortDevicesByLocation(others.Begin(), others.End());
    for (const Core::DevicePtr& child : others)
        AddDeviceReportSection(child, current, false, ssdReport);
}

} // namespace VWDRPL_PRIVATE
