#pragma once
// The show command's per-device object: a handler builds one with the
// command's options and applies a copy to each target; Perform picks the
// printer of the device's type and never asks for a device operation.
// Every printer writes through one line model: indentation steps of three
// blanks, a label carrying its own ": ", the display text, a suffix.
#include "app/cli/engine/CPerformOp.h"
#include "app/cli/facade/CMFacade.h"

#include <string>

namespace VWDCML_PRIVATE {

// Empty labels and suffixes of lines put together from several attributes.
extern const std::string ShowSeparatorComma; // ","
extern const std::string ShowSeparatorNone; // ""
extern const std::string ShowSeparatorColon; // ":"

// The error of a device that no printer serves.
void PrintShowNotSupported(const CLIPrinter& printer);
// The device exists and its attribute holds exactly `value`.
bool ShowAttributeIs(const Common::shared_ptr<Core::Device>& device, const char* name, const char* value);

class CShowOp : public CPerformOp {
public:
    using DevicePtr = Common::shared_ptr<Core::Device>;

    CShowOp(bool detail, const CLIPrinter& printer, bool config, bool logicalDriveGapPrinted, bool physicalView,
            bool ssdInfo, bool ssdSummary, bool configNotes);
    CShowOp(const CShowOp&) = default;
    ~CShowOp() override = default;

    // Prints the device by its type; always false (nothing to execute).
    bool Perform(Common::shared_ptr<Core::Device> device,
                 Common::shared_ptr<Core::DeviceOperation>& operation) override;

    // The text plus a line feed when it differs from the last header handed
    // out; empty when it is empty, repeats the last one, or in the config
    // layout (which prints no headers).
    std::string SectionHeader(const std::string& text);
    // SectionHeader of the device's controller name, which the config
    // layout does not build at all.
    std::string ControllerHeader(const DevicePtr& device);
    // Indentation steps of three blanks, the label, the attribute's display
    // text and the suffix, padded on the right to `width`; one line per
    // "*-*" piece; nothing at all when the display text is empty.
    void PrintAttributeLine(DevicePtr device, const std::string& attributeName, const std::string& label,
                            const std::string& suffix, unsigned indentSteps, int width);

    // The printers, one per device class.
    void PrintFailedController(DevicePtr device);
    void PrintNonArrayController(DevicePtr device);
    void PrintSsdDriveList(DevicePtr controller, const std::string& driveType);
    void PrintSsdSummary();
    void ShowController(DevicePtr device);
    void PrintLogicalDrive(DevicePtr device);
    void PrintRemoteVolume(DevicePtr device);
    void PrintPhysicalDrive(DevicePtr drive, bool printGroupHeading);
    std::string PhysicalGroupHeader(DevicePtr drive);
    void PrintNonOrrinArrayPhysicalDrive(DevicePtr drive);
    void PrintStorageEnclosure(DevicePtr device);
    void PrintSepOrExpander(DevicePtr device);
    void PrintPort(DevicePtr device);
    void PrintArray(DevicePtr device);
    // The heading of the group the device opens, or empty when the device
    // before it belonged to the same group.
    std::string BuildGroupHeading(DevicePtr device);
    void PrintTapeDrive(DevicePtr device);

    // Shared by the logical-drive and physical-drive printers: the disk name
    // line at `diskIndentSteps`, then the mount points after `mountIndent`.
    void PrintDiskNamesAndMountPoints(DevicePtr drive, const int& diskIndentSteps, const std::string& mountIndent);
    // The path lines of a drive or tape drive seen on several paths.
    void PrintMultiDomainPaths(DevicePtr device);
    void PrintSsdWearInfo(DevicePtr drive);

    // ---- Drive and tape-drive helpers (physical and tape printers) ----
    void PrintPhysicalDriveSummary(DevicePtr drive);
    void PrintPhysicalDriveDetail(DevicePtr drive);
    void PrintPhysicalDriveIdentity(DevicePtr drive, bool boxBay);
    void PrintPhysicalDriveHealth(DevicePtr drive);
    void PrintDriveEncryptionLines(DevicePtr drive);
    void PrintPlaceInParentheses(DevicePtr device);

    // ---- Controller and SSD-information helpers ----
    // "Primary Boot Volume: " or "Secondary Boot Volume: " and the volume or
    // drive the controller's setting names; nothing for another attribute or
    // when the controller lacks it.
    void PrintBootVolume(DevicePtr device, const std::string& attributeName);

    // ---- Volume, array, enclosure and port helpers ----

    // The command interpreter's target text (plain "show" only).
    std::string targetText;
    CLIPrinter printer;
    CMFacade facade;
    std::string lastSection;
    std::string lastArrayNumber;
    std::string lastPhysicalGroup;
    bool detail;
    bool config;
    bool logicalDriveGapPrinted;
    bool physicalDriveGapPrinted = false;
    bool arrayGapSuppressed = true;
    bool physicalView;
    bool ssdInfo;
    bool ssdSummary;
    bool configNotes;
};

} // namespace VWDCML_PRIVATE
