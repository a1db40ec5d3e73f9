// Status, identity, firmware, temperatures, capacity and boot target of a
// drive behind an array controller.
#include "common/ProductData.h"
#include "common/TextConversion.h"
#include "devicemodel/operations/read/AnswerFields.h"
#include "devicemodel/operations/read/PhysicalDriveAttributeSteps.h"
#include "devicemodel/operations/read/PhysicalDriveWearSteps.h"
#include "devicemodel/schema/ControllerSettingValues.h"
#include "devicemodel/schema/NominalCapacity.h"
#include "devicemodel/schema/PhysicalDriveValueTexts.h"

#include <algorithm>
#include <string>

namespace Operations {

namespace {

// bLastFailureReason of a drive failed by predictive spare activation
// ("ATTR_VALUE_LAST_FAILURE_REASON_SMART_ERROR_REPORTED").
constexpr std::uint64_t kPredictiveSpareActivation = 55;
// A 32-bit block count with this value cannot hold the real size; ReadDriveState then takes the
// 64-bit count if the controller supports such drives.
constexpr std::uint64_t kDeferToBigBlockCount = 0xFFFFFFFFu;
constexpr std::uint8_t kNoTemperature = 255;

// The status bits decoded once per read, so that PublishStatus and PublishIdentity judge the drive
// by the same block count and flags.
struct DriveState {
    std::uint64_t blockCount = 0;
    bool present = false;
    bool reported = false;
    bool eraseFlag = false;
    bool predictive = false;
    bool wearOutTrip = false;
};

// Only decodes and publishes nothing. The controller may be empty; the block count then stays as
// the 32-bit field gives it.
DriveState ReadDriveState(const Core::DevicePtr& controller, const PhysicalDriveStatusFields& status)
{
    DriveState state;
    state.blockCount = status.Number("dwTotalBlocks");
    // Both conditions are needed: on a controller without the support, 0xFFFFFFFF is kept as the
    // count and the wide field is not read.
    if (state.blockCount == kDeferToBigBlockCount && controller &&
        controller->IsAttributeTrue("ATTR_NAME_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED"))
        state.blockCount = status.Number("qwBIGTotalBlockCount");
    state.present = status.Bit("bDeviceFlags", 0);
    state.reported = status.Bit("bDeviceFlags", 1);
    state.eraseFlag = status.Bit("wExtraDeviceFlags", 4);
    const std::uint64_t more = status.Number("bMoreDeviceFlags");
    // Bits 0 and 2 must both be set, plus at least one of bits 1 and 3. So 0x07 is predictive,
    // while 0x05 and 0x0A are not.
    state.predictive = (more & 0x05) == 0x05 && (more & 0x0A) != 0;
    // Either bit alone is not a trip; bits 9 and 10 have to be set together.
    state.wearOutTrip = status.Bit("wExtraDeviceFlags", 9) && status.Bit("wExtraDeviceFlags", 10);
    return state;
}

// The first rule that holds decides the status; the erase rules may leave
// the status that the erase checks published.
void PublishStatus(Schema::PhysicalDrive& drive, const DriveState& state, bool eraseRunning,
                   const PhysicalDriveStatusFields& status)
{
    const auto tvx = static_cast<std::uint8_t>(status.Number("bTVXSupport"));
    // The drive counts as failed only when all three flags are clear. An absent drive with the
    // erase flag set goes on to the later rules, where its erase state can be shown.
    if (!state.present && !state.reported && !state.eraseFlag) {
        PublishFailedStatus(drive, status);
    } else if (state.wearOutTrip) {
        // Stands above the erase rules, so it replaces an erase status that PublishDriveLevelErase
        // has already put on the drive.
        SetValue(drive, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_PREDICTIVE_FAILURE");
    } else if (tvx != 0) {
        SetValue(drive, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_NOT_SUPPORTED");
        SetValue(drive, "ATTR_NAME_TVX_SUPPORT", Schema::GetTVXSupportValue(tvx));
    } else if (drive.HasAttributeWithValue("ATTR_NAME_TRANSIENT_DATA_DRIVE", "ATTR_VALUE_TRANSIENT_DATA_DRIVE_TRUE")) {
        SetValue(drive, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_TRANSIENT_DATA_DRIVE");
    } else if (state.eraseFlag) {
        // A drive-level erase already has its status published, so the controller is asked only
        // when there is none. If it gives no answer either, the status attribute keeps its former
        // value.
        if (!eraseRunning)
            PublishControllerErase(drive);
    } else if (eraseRunning) {
        // The drive-level check published the status.
    } else if (state.predictive) {
        SetValue(drive, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_PREDICTIVE_FAILURE");
    } else {
        // A drive that passes every other rule still needs a size: a block count of 0 gives
        // SIZE_NOT_VALID instead of OK.
        SetValue(drive, "ATTR_NAME_STATUS",
                 state.blockCount != 0 ? "ATTR_VALUE_STATUS_OK" : "ATTR_VALUE_STATUS_SIZE_NOT_VALID");
    }
}

void PublishFirmware(Schema::PhysicalDrive& drive, const PhysicalDriveStatusFields& status)
{
    // All three texts are trimmed because MinimumGoodFirmware compares model and revision for
    // exact equality, and padding blanks would defeat the match.
    const std::string minimum = MinimumGoodFirmware(Common::Trim(status.Text("sDriveModel")),
                                                    Common::Trim(status.Text("sDriveFirmwareRevision")),
                                                    Common::Trim(status.Text("sMinimumGoodFirmwareRevision")));
    SetUnlessEmpty(drive, "ATTR_NAME_MIN_GOOD_FIRMWARE_REVISION", minimum);
    PublishFlag(drive, "ATTR_NAME_DRIVE_REQUIRES_FW_UPDATE",
                NeedsFirmwareUpdate(Common::Trim(status.Text("sDriveFirmwareRevision")), minimum));
}

void PublishTemperatures(Schema::PhysicalDrive& drive, const PhysicalDriveStatusFields& status)
{
    const auto current = static_cast<std::uint8_t>(status.Number("bCurrentTemperature"));
    const auto threshold = static_cast<std::uint8_t>(status.Number("bTemperatureThreshold"));
    const auto maximum = static_cast<std::uint8_t>(status.Number("bMaximumTemperature"));
    // 0 and 255 are not shown as a current temperature. The threshold and maximum below leave out
    // only 0.
    if (current != 0 && current != kNoTemperature)
        SetValue(drive, "ATTR_NAME_CURRENT_TEMPERATURE", current);
    if (threshold != 0)
        SetValue(drive, "ATTR_NAME_TEMPERATURE_THRESHOLD", threshold);
    if (maximum != 0)
        SetValue(drive, "ATTR_NAME_MAXIMUM_TEMPERATURE", maximum);
}

// The order matters where a value is computed from the drive itself: those calls see only
// attributes published by then. The owning controller serves the location hint, and the other
// controller is asked about its features.
void PublishIdentity(Schema::PhysicalDrive& drive, const Core::DevicePtr& owningController,
                     const Core::DevicePtr& controller, const DriveState& state,
                     const PhysicalDriveStatusFields& status)
{
    const auto blockSize = static_cast<std::uint16_t>(status.Number("wLogicalBlockSize"));
    SetUnlessEmpty(drive, "ATTR_NAME_TOTAL_BLOCKS", Common::UInt64ToString(state.blockCount));
    SetUnlessEmpty(drive, "ATTR_NAME_RIS_BLOCKS", static_cast<unsigned>(status.Number("dwReservedBlocks")));
    SetUnlessEmpty(drive, "ATTR_NAME_BLOCK_SIZE", blockSize);
    // The call gets nothing but the drive, so the block count and block size are published above
    // it.
    SetUnlessEmpty(drive, "ATTR_NAME_MARKETING_BLOCKS", Schema::GetNominalBlocks(drive));
    // Uses the box and bay that PublishPortBoxBay put on the drive; without them the hint is NONE.
    SetUnlessEmpty(drive, "ATTR_NAME_LOCATION_HINT", GetLocationHint(owningController, drive));
    // The field is a power of two, and the remainder keeps the shift below the 32 bits of an
    // unsigned, where a larger shift would be undefined. A value of 3 with 512-byte logical blocks
    // gives a native size of 4096.
    const unsigned shift = status.Number("bLogicalBlocksPerPhysicalBlock") % 32;
    SetUnlessEmpty(drive, "ATTR_NAME_NATIVE_BLOCK_SIZE", static_cast<unsigned>((1u << shift) * blockSize));
    // Model and serial number keep their blanks: other tools match them whole.
    SetUnlessEmpty(drive, "ATTR_NAME_DRIVE_MODEL", status.Text("sDriveModel"));
    SetUnlessEmpty(drive, "ATTR_NAME_SERIAL_NUMBER", status.Text("sDriveSerialNumber"));
    PublishFirmware(drive, status);
    SetUnlessEmpty(drive, "ATTR_NAME_WWID", status.Hex("bWWID", 8));
    SetUnlessEmpty(drive, "ATTR_NAME_FIRMWARE_REVISION", status.Text("sDriveFirmwareRevision"));
    SetUnlessEmpty(drive, "ATTR_NAME_STAMPED",
                   status.Number("bBrindleDriveStamped") != 0 ? "ATTR_VALUE_STAMPED_YES" : "ATTR_VALUE_STAMPED_NO");
    SetUnlessEmpty(drive, "ATTR_NAME_LAST_FAILURE_REASON",
                   Schema::GetLastFailureReasonValue(static_cast<std::uint8_t>(status.Number("bLastFailureReason"))));
    SetUnlessEmpty(drive, "ATTR_NAME_PHY_COUNT", static_cast<unsigned short>(status.Number("wPHYCount")));

    const auto deviceType = status.Number("bDeviceType");
    const auto rpm = static_cast<std::uint32_t>(status.Number("dwRPM"));
    // Speeds of 0 and 1 and device types above 2 publish no rotational speed.
    if (rpm > 1 && deviceType <= 2)
        SetUnlessEmpty(drive, "ATTR_NAME_ROTATIONAL_SPEED", RoundedRotationalSpeed(rpm));
    // The NCQ flags are published for device type 1 alone, and the enabled flag only when the
    // drive is capable, so other drives show no misleading false.
    if (deviceType == 1) {
        const bool capable = status.Bit("bEvenMoreDeviceFlags", 6);
        PublishFlag(drive, "ATTR_NAME_NCQ_CAPABLE", capable);
        if (capable)
            PublishFlag(drive, "ATTR_NAME_NCQ_ENABLED", status.Bit("bEvenMoreDeviceFlags", 7));
    }
    // With no path present the status is not set; otherwise any bit in the failure map is enough
    // for PATH_FAILURE.
    if (status.Number("bRedundantPathPresentMap") != 0)
        SetValue(drive, "ATTR_NAME_MULTI_DOMAIN_STATUS", status.Number("bRedundantPathFailureMap") != 0
                                                             ? "ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE"
                                                             : "ATTR_VALUE_MULTI_DOMAIN_STATUS_OK");
    PublishFlag(drive, "ATTR_NAME_UNSUPPORTED_CONFIG_MEMBER", status.Bit("wExtraDeviceFlags", 6));
    PublishTemperatures(drive, status);
    if (controller && controller->IsAttributeTrue("ATTR_NAME_RAPID_PARITY_INITIALIZATION_SUPPORTED"))
        PublishFlag(drive, "ATTR_NAME_RPI_CAPABLE", status.Bit("wExtraDeviceFlags", 14));
    PublishCreatingController(drive);
}

} // namespace

// A reported minimum always wins. The built-in one applies only when both the model and the
// revision match the quirk entry; every other case gives an empty text, which NeedsFirmwareUpdate
// takes as no requirement.
std::string MinimumGoodFirmware(const std::string& model, const std::string& revision,
                                const std::string& reportedMinimum)
{
    if (!reportedMinimum.empty())
        return reportedMinimum;
    const Common::ProductData::FirmwareQuirk& quirk = Common::ProductData::MinimumFirmwareQuirk();
    if (model != quirk.model)
        return {};
    const auto& affected = quirk.affectedRevisions;
    if (std::find(std::begin(affected), std::end(affected), revision) == std::end(affected))
        return {};
    return quirk.minimumRevision;
}

// An empty minimum never asks for an update, nor does a revision equal to it. With a minimum of
// AB04, AB03 needs an update and AB04 does not.
bool NeedsFirmwareUpdate(const std::string& revision, const std::string& minimum)
{
    return !minimum.empty() && revision < minimum;
}

std::uint32_t RoundedRotationalSpeed(std::uint32_t rpm)
{
    // Integer division drops the remainder after 50 is added: 7149 becomes 7100 and 7150 becomes
    // 7200.
    return (rpm + 50) / 100 * 100;
}

// Also called by PublishStatus, so a drive that answers the identify but is neither present nor
// reported gets the same two outcomes.
void PublishFailedStatus(Schema::PhysicalDrive& drive, const PhysicalDriveStatusFields& status)
{
    SetValue(drive, "ATTR_NAME_STATUS", status.Number("bLastFailureReason") == kPredictiveSpareActivation
                                            ? "ATTR_VALUE_STATUS_FAILED_DUE_TO_PSA"
                                            : "ATTR_VALUE_STATUS_FAILED");
}

// The steps build on each other: the drive-level erase check runs before PublishStatus, which
// needs its result to decide whether to ask the controller or keep the published status.
void PublishStatusAndIdentity(Schema::PhysicalDrive& drive, const Core::DevicePtr& owningController,
                              const Core::DevicePtr& controller, const PhysicalDriveStatusFields& status,
                              Sanitize& sanitize)
{
    const DriveState state = ReadDriveState(controller, status);
    // PublishDriveLevelErase only ever sets this attribute to true, so a value from an earlier
    // read must go first or a finished erase would still look running.
    drive.RemoveAttribute("ATTR_NAME_SANITIZE_ERASE_RUNNING");
    const bool eraseRunning = PublishDriveLevelErase(drive, controller, sanitize);
    PublishStatus(drive, state, eraseRunning, status);
    PublishIdentity(drive, owningController, controller, state, status);
}

// The drive needs its unique identifier, published by the mixed-mode step, and the controller a
// primary boot volume. A match with either the primary or the secondary volume sets the flag;
// without a match nothing is written.
void PublishBootTarget(Schema::PhysicalDrive& drive, const Core::DevicePtr& controller)
{
    if (!controller || !controller->HasAttribute("ATTR_NAME_BOOT_VOLUME_PRIMARY") ||
        !drive.HasAttribute("ATTR_NAME_DRIVE_UNIQUE_ID"))
        return;
    const std::string id = drive.GetValueFor("ATTR_NAME_DRIVE_UNIQUE_ID");
    if (id == controller->GetValueFor("ATTR_NAME_BOOT_VOLUME_PRIMARY") ||
        id == controller->GetValueFor("ATTR_NAME_BOOT_VOLUME_SECONDARY"))
        SetValue(drive, "ATTR_NAME_BOOT_TARGET", "ATTR_VALUE_BOOT_TARGET_TRUE");
}

// Every condition that is not met ends in NONE, so the result is never empty. Box and bay are
// compared as texts, so box must be exactly 0 and bay exactly 6 or 7.
std::string GetLocationHint(const Core::DevicePtr& controller, const Core::AttributeSource& drive)
{
    if (!controller || !controller->HasAttributeWithValue("ATTR_NAME_CONTROLLER_NAME",
                                                          Common::ProductData::LocationHintControllerName()))
        return "ATTR_VALUE_LOCATION_HINT_NONE";
    if (!drive.HasAttribute("ATTR_NAME_BOX") || !drive.HasAttribute("ATTR_NAME_BAY") ||
        drive.GetValueFor("ATTR_NAME_BOX") != "0")
        return "ATTR_VALUE_LOCATION_HINT_NONE";
    const std::string bay = drive.GetValueFor("ATTR_NAME_BAY");
    if (bay == "6")
        return "ATTR_VALUE_LOCATION_HINT_FARTHEST_FROM_MEMORY";
    if (bay == "7")
        return "ATTR_VALUE_LOCATION_HINT_CLOSEST_TO_MEMORY";
    return "ATTR_VALUE_LOCATION_HINT_NONE";
}

} // namespace Operations
