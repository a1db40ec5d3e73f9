#pragma once
// The full listing of one array controller, shared by the two files that
// print it: the identity, status, settings, cache and port lines
// (ControllerListing.cpp), then the encryption, bus, mode, power and boot
// lines (ControllerFeatureLines.cpp). The values several lines depend on are
// worked out once, in the order the listing needs them.
#include "app/cli/show/CShowOp.h"
#include "devicemodel/core/Device.h"

#include <string>
#include <utility>

namespace VWDCML_PRIVATE {

class ControllerListing {
public:
    ControllerListing(CShowOp& show, Core::DevicePtr controller) : show_(show), controller_(std::move(controller)) {}

    // Every line of the listing, in order.
    void Print();

private:
    // ControllerListing.cpp
    void PrintHeadingAndNotes();
    void PrintIdentity();
    void PrintStatus();
    void PrintRedundancyAndHardware();
    void PrintFirmware();
    void PrintLogicalDriveSettings();
    void PrintSurfaceScan();
    void PrintRaidModeSettings();
    void PrintCache();
    void PrintBackupPower();
    void PrintCablingAndPairing();
    void PrintTemperatures();
    void PrintPorts();

    // ControllerFeatureLines.cpp
    void PrintEncryption();
    void PrintEncryptionDetails();
    void PrintControllerPassword();
    void PrintKeyManagerWarnings();
    void PrintDriverAndBus();
    void PrintPciAddress();
    void PrintPcieRate();
    void PrintControllerMode();
    bool RebootRequired();
    void PrintPowerAndIdentity();

    // A line of three blanks, the label and the display text; nothing when
    // that text is empty.
    void Line(const std::string& label, const char* attribute);
    // The same, labelled with the attribute's own table text and ": ".
    void TableLine(const char* attribute);
    // Three blanks and the text as it stands.
    void Indented(const std::string& text);
    bool Holds(const char* attribute, const char* value) const;
    std::string Raw(const char* attribute) const;
    bool Has(const char* attribute) const;
    // Neither the HBA-mode flag nor a pending or active HBA mode.
    bool RaidMode() const;

    CShowOp& show_;
    Core::DevicePtr controller_;
    bool hbaMode_ = false;
    bool hasLogicalDrives_ = false;
    std::string nvramMessage_ = "OK";
    Core::DeviceList arrayControllers_;
};

} // namespace VWDCML_PRIVATE
