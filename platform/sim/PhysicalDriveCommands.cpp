// Physical-drive commands: identify, the collected inquiry data and the
// monitor-and-performance statistics of one drive.
#include "platform/sim/ByteFields.h"
#include "platform/sim/ControllerCommands.h"
#include "platform/sim/DriveStatusAnswers.h"
#include "platform/sim/DriveWearAnswers.h"
#include "platform/sim/ControllerSasDevices.h"
#include "platform/sim/EnclosureAnswers.h"
#include "platform/sim/EnclosureFirmware.h"
#include "platform/sim/ExternalArrays.h"
#include "platform/sim/EnclosureScsi.h"
#include "platform/sim/StructureBlock.h"

#include <algorithm>
#include <string>

namespace Sim {

namespace {

// Gives the position of the box in the controller's list, not its number: with boxes numbered 1
// and 3, box 3 has index 1. The first match wins, and 0xFF means that no box has this number.
std::uint8_t BoxIndex(const ArrayController& c, std::uint8_t box)
{
    for (std::size_t i = 0; i < c.boxes.size(); ++i) {
        if (c.boxes[i].number == box) {
            return static_cast<std::uint8_t>(i);
        }
    }
    return 0xFF;
}

ControllerReply IdentifyTape(const ArrayController& c, const TapeDrive& t)
{
    StructureBlock b("PHYSICAL_DRIVE_STATUS");
    b.Set("bSCSIID", t.index & 0xFF);
    // The vendor is padded to eight characters so that the product name starts at a fixed column,
    // as in INQUIRY data.
    b.SetText("sDriveModel", Bytes::Padded(t.vendor, 8) + t.productId);
    b.SetText("sDriveSerialNumber", t.serialNumber);
    b.SetText("sDriveFirmwareRevision", t.firmware);
    b.Set("bDeviceFlags", 0x01);
    b.SetText("sPhysicalPort", t.port);
    // Zero stands for an unknown place here and is answered as 0xFF, while a disk's box and bay
    // are reported as they are. The box index below is still looked up with the stored number.
    b.Set("bPhysicalBox", t.box != 0 ? t.box : 0xFF);
    b.Set("bPhysicalBay", t.bay != 0 ? t.bay : 0xFF);
    b.SetBytes("bWWID", Bytes::BigBytes(t.sasAddress));
    b.Set("bBoxIndex", BoxIndex(c, t.box));
    FillTapeLocation(b, t);
    return ControllerReply::Data(std::move(b.Bytes()));
}

// Looks the number up among the disks first, then the tape drives, the SAS devices and the
// external controllers; the first match decides which structure is answered. Each of the latter
// kinds has its own function, and the rest of this one describes a disk.
ControllerReply IdentifyPhysicalDrive(Adapter& adapter, const ControllerRequest& request)
{
    const ArrayController& c = *adapter.controller;
    const PhysicalDrive* d = c.FindDrive(request.DriveIndex());
    if (d == nullptr) {
        if (const TapeDrive* tape = c.FindTape(request.DriveIndex())) {
            return IdentifyTape(c, *tape);
        }
        const ControllerSasDevice* device = FindSasDevice(c, request.DriveIndex());
        // While its enclosure restarts, a SAS device counts as not found: the search goes on to
        // the external controllers and, without a match there, ends in the refusal below.
        if (device != nullptr && !EnclosureRestarting(device->identity)) {
            return IdentifySasDevice(c, *device);
        }
        if (const ExternalController* external = FindExternalController(c, request.DriveIndex())) {
            return IdentifyExternalController(c, *external);
        }
        return ControllerReply::Invalid(0x24);
    }
    StructureBlock b("PHYSICAL_DRIVE_STATUS");
    b.Set("bSCSIBus", 0);
    // The field takes only the low byte of the 16-bit drive number, so drive 0x0103 reads as 3.
    b.Set("bSCSIID", d->index & 0xFF);
    b.Set("wLogicalBlockSize", d->blockSize);
    // This field has 32 bits and stops at its highest value; the 64-bit field below always has the
    // true count. A drive of 5,000,000,000 blocks reads 4,294,967,295 here.
    b.Set("dwTotalBlocks", d->blocks < 0xFFFFFFFFull ? d->blocks : 0xFFFFFFFFull);
    b.Set("qwBIGTotalBlockCount", d->blocks);
    b.SetText("sDriveModel", Bytes::Padded(d->vendor, 8) + d->model);
    b.SetText("sDriveSerialNumber", d->serialNumber);
    b.SetText("sDriveFirmwareRevision", d->firmware);
    b.Set("bDeviceFlags", d->failed ? 0x00 : 0x01);  // bit 0: the drive is good
    b.Set("bLastFailureReason", d->failed ? 0x01 : 0x00);
    b.SetText("sPhysicalPort", d->port);
    b.Set("bPhysicalBox", d->box);
    b.Set("bPhysicalBay", d->bay);
    b.Set("dwRPM", d->rpm);
    b.Set("bDeviceType", d->sata ? 1 : 2);
    b.Set("bSATAVersion", d->sata ? 3 : 0);
    b.SetBytes("bWWID", Bytes::BigBytes(d->sasAddress));
    FillDrivePhys(b, c, *d);
    b.Set("wExtraDeviceFlags", d->ssd ? 0x20 : 0x00);
    b.Set("bCurrentTemperature", d->temperature);
    b.Set("bTemperatureThreshold", 60);
    b.Set("bMaximumTemperature", d->maxTemperature);
    b.Set("bLogicalBlocksPerPhysicalBlock", 1);
    // SATA's native command queuing allows at most 32 outstanding commands.
    b.Set("wCurrentQDepthLimit", d->sata ? 32 : 64);
    b.Set("wPowerOnHours", d->powerOnHours);
    // A spinning disk reports no wear, even if its model holds a percentage.
    b.Set("wPercentEnduranceUsed", d->ssd ? d->enduranceUsedPercent : 0);
    b.Set("bSanitizeEraseSupport", 0x07);
    // Both fields are set together, and only for a drive that has the area; startBlock and blocks
    // count 512-byte blocks whatever the drive's own block size.
    if (d->configurationArea) {
        b.Set("qwRISStartingLBA", d->configurationArea->startBlock);
        b.Set("dwRISSize", d->configurationArea->blocks);
    }
    b.Set("bBoxIndex", BoxIndex(c, d->box));  // 255 outside every box
    // The identifier field is wider than the SAS address, so the address comes first and zeros
    // fill it up to 16 bytes.
    auto id = Bytes::BigBytes(d->sasAddress);
    id.resize(16, 0);
    b.SetBytes("bDeviceUniqueID", id);
    FillDriveStatusDetails(b, c, *d);
    FillDriveWearAndSecurity(b, *d);
    return ControllerReply::Data(std::move(b.Bytes()));
}

// A tape drive's collected inquiry: its standard INQUIRY data as it answers
// it, the vendor's own page, and the serial number.
ControllerReply TapeSpecialInquiry(const TapeDrive& t)
{
    StructureBlock b("PASS_THROUGH_SPECIAL_INQUIRY");
    b.Set("dwNumberInquiryCommands", 3);
    const std::vector<std::uint8_t> inquiry = TapeInquiryData(t);
    auto standard = b.Field("standardInquiryResponse");
    // Copies the shorter of the two lengths: a long answer is cut to the field, and a short one
    // leaves the field's end untouched.
    std::copy_n(inquiry.begin(), std::min(inquiry.size(), standard.size()), standard.begin());
    // Takes the first eight bytes unchecked, so TapeInquiryData has to return at least that many.
    // Byte 0, the peripheral device type, is used again below for the serial number page.
    b.SetBytes("brindleInquiryResponse.deviceInfo", std::span<const std::uint8_t>(inquiry.data(), 8));
    b.SetText("brindleInquiryResponse.sVendorID", Bytes::Padded(t.vendor, 8));
    b.SetText("brindleInquiryResponse.sProductID", Bytes::Padded(t.productId, 16));
    b.SetText("brindleInquiryResponse.sProductRevisionLevel", Bytes::Padded(t.firmware, 4));
    b.Set("deviceInformationResponse.bDeviceType", inquiry[0]);
    b.Set("deviceInformationResponse.bPageCode", 0x80);
    // The page length stops at 64 even if the serial number is longer: 20 characters give 20, 80
    // give 64.
    b.Set("deviceInformationResponse.bPageLength", t.serialNumber.size() < 64 ? t.serialNumber.size() : 64);
    b.SetText("deviceInformationResponse.sSerialNumber", t.serialNumber);
    return ControllerReply::Data(std::move(b.Bytes()));
}

// Answers for disks and tape drives only. The SAS devices and external controllers that identify
// also finds are refused here with the same code as an unknown number.
ControllerReply SpecialInquiry(Adapter& adapter, const ControllerRequest& request)
{
    const PhysicalDrive* d = adapter.controller->FindDrive(request.DriveIndex());
    if (d == nullptr) {
        if (const TapeDrive* tape = adapter.controller->FindTape(request.DriveIndex())) {
            return TapeSpecialInquiry(*tape);
        }
        return ControllerReply::Invalid(0x24);
    }
    StructureBlock b("PASS_THROUGH_SPECIAL_INQUIRY");
    b.Set("dwNumberInquiryCommands", 3);
    // Direct-access device, SPC-4, response format 2, 31 more bytes.
    const std::uint8_t deviceInfo[8] = {0x00, 0x00, 0x06, 0x02, 31, 0x00, 0x00, 0x02};
    // The standard and the vendor's response carry the same identity for a disk, so one loop fills
    // both by field prefix. A tape drive's standard response is copied from its own INQUIRY data
    // instead.
    for (const char* response : {"standardInquiryResponse", "brindleInquiryResponse"}) {
        const std::string r = response;
        b.SetBytes(r + ".deviceInfo", deviceInfo);
        b.SetText(r + ".sVendorID", Bytes::Padded(d->vendor, 8));
        b.SetText(r + ".sProductID", Bytes::Padded(d->model, 16));
        b.SetText(r + ".sProductRevisionLevel", Bytes::Padded(d->firmware, 4));
    }
    b.Set("deviceInformationResponse.bDeviceType", 0);
    b.Set("deviceInformationResponse.bPageCode", 0x80);
    // The same limit of 64 as for a tape drive's page.
    b.Set("deviceInformationResponse.bPageLength", d->serialNumber.size() < 64 ? d->serialNumber.size() : 64);
    b.SetText("deviceInformationResponse.sSerialNumber", d->serialNumber);
    return ControllerReply::Data(std::move(b.Bytes()));
}

} // namespace

void AddPhysicalDriveHandlers(ControllerHandlerTable& table)
{
    table[{0x15, false}] = IdentifyPhysicalDrive;
    table[{0x92, false}] = SpecialInquiry;
}

} // namespace Sim
