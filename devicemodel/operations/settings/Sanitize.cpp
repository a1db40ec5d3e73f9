/*
 * Finds out which sanitize methods a physical drive has, starts an erase and reports how it is
 * going. The constructors look up the owning controller and choose one of two routes. On a Lustrel
 * controller, erase words and progress go through the controller and the drive is not probed. On
 * other controllers the drive is addressed directly, by SCSI or ATA commands according to its
 * interface, provided the sanitize switch is on and the firmware family allows it. The capability
 * fields filled during construction, the route flags and the drive pointer are the state the later
 * calls work from.
 */
#include "devicemodel/operations/settings/Sanitize.h"

#include "common/ProductData.h"
#include "common/TextConversion.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/settings/EraseStateRequest.h"
#include "devicemodel/schema/CapabilityMaskSwitches.h"
#include "devicemodel/structures/DriveMapInstances.h"
#include "devicemodel/sysmod/ATACommands.h"
#include "devicemodel/sysmod/ControllerCommand.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"
#include "devicemodel/sysmod/ScsiInquiryCommands.h"
#include "devicemodel/sysmod/ScsiMaintenanceCommands.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace Operations {

namespace {

namespace SysMod = Interface::SysMod;

constexpr const char* kSata = "ATTR_VALUE_INTERFACE_SATA";
constexpr const char* kSataSsd = "ATTR_VALUE_INTERFACE_SATA_SSD";
constexpr const char* kSas = "ATTR_VALUE_INTERFACE_SAS";
constexpr const char* kSasSsd = "ATTR_VALUE_INTERFACE_SAS_SSD";

constexpr const char* kInProgress = "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS";
constexpr const char* kEraseFailed = "ATTR_VALUE_STATUS_ERASE_FAILED";
constexpr const char* kErasing = "ATTR_VALUE_ERASE_STATUS_ERASING";
constexpr const char* kSanitizeFailed = "ATTR_VALUE_ERASE_STATUS_SANITIZE_FAILED";
constexpr const char* kRestrictedSanitizeFailed = "ATTR_VALUE_ERASE_STATUS_RESTRICTED_SANITIZE_FAILED";
constexpr const char* kUnknownPattern = "ATTR_VALUE_ERASE_PATTERN_SANITIZE_UNKNOWN";

// The sanitize capability page: its length byte, flags and times.
constexpr std::size_t kCapabilityPageLength = 60;
// 0x38 is 56, the bytes after the four-byte page header, which gives the 60 bytes of
// kCapabilityPageLength. A page of any other length is not decoded, since its flags and times are
// read at fixed offsets.
constexpr std::uint8_t kCapabilityPageLengthByte = 0x38;
constexpr std::uint8_t kCapabilityPageCode = 0xD0;
constexpr std::size_t kVpdListLength = 96;
// The list buffer of 96 bytes less its four-byte header.
constexpr std::size_t kVpdListMaxEntries = 92;
constexpr std::uint8_t kSanitizeOpcode = 0x48;
// Patterns (bits 5-7 of an erase-state word) of the two sanitize kinds.
constexpr unsigned kRestrictedSanitizePattern = 4;
constexpr unsigned kUnrestrictedSanitizePattern = 5;

std::uint16_t BigEndian16(const std::uint8_t* bytes)
{
    return static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]);
}

bool IsSata(const std::string& interface)
{
    return interface == kSata || interface == kSataSsd;
}

bool IsSas(const std::string& interface)
{
    return interface == kSas || interface == kSasSsd;
}

// What one status code of an erase-state word means to the caller. withPattern tells whether the
// word's pattern bits are reported too; where it is false the caller's pattern text is left alone.
struct EraseWordStatus {
    const char* status;
    const char* eraseStatus;
    bool withPattern;
};

// Indexed by the status bits (0-2) of an erase-state word.
constexpr EraseWordStatus kEraseWordStatuses[8] = {
    {kInProgress, kErasing, false},
    {"ATTR_VALUE_STATUS_QUEUED_FOR_ERASE", "ATTR_VALUE_ERASE_STATUS_QUEUED_FOR_ERASE", true},
    {kInProgress, kErasing, true},
    {"ATTR_VALUE_STATUS_ERASE_COMPLETED", "ATTR_VALUE_ERASE_STATUS_COMPLETED", false},
    {kEraseFailed, "ATTR_VALUE_ERASE_STATUS_FAILED", false},
    {"ATTR_VALUE_STATUS_ERASE_ABORTED", "ATTR_VALUE_ERASE_STATUS_ABORTED", false},
    {kInProgress, kErasing, false},
    {kInProgress, kErasing, false},
};

} // namespace

// Bits 5 to 7 select the pattern; for the two sanitize patterns bits 3 and 4 select the method
// instead. The word 0x88 has pattern 4 and method 1 and gives block erase. The null entries at 4
// and 5 are never returned, because those patterns leave through the branch above the last return.
std::string ErasePatternValue(std::uint16_t eraseWord)
{
    // Patterns 4 and 5 (restricted and unrestricted sanitize) name the method.
    constexpr const char* kSanitizeMethods[] = {"ATTR_VALUE_ERASE_PATTERN_CRYPTO_SCRAMBLE",
                                                "ATTR_VALUE_ERASE_PATTERN_BLOCK_ERASE",
                                                "ATTR_VALUE_ERASE_PATTERN_OVERWRITE", kUnknownPattern};
    constexpr const char* kPatterns[] = {"ATTR_VALUE_ERASE_PATTERN_1", "ATTR_VALUE_ERASE_PATTERN_2",
                                         "ATTR_VALUE_ERASE_PATTERN_3", "ATTR_VALUE_ERASE_PATTERN_4",
                                         nullptr,                      nullptr,
                                         "ATTR_VALUE_ERASE_PATTERN_UNMAP", "ATTR_VALUE_ERASE_PATTERN_2"};
    const unsigned pattern = (eraseWord >> 5) & 7u;
    if (pattern == 4 || pattern == 5)
        return kSanitizeMethods[(eraseWord >> 3) & 3u];
    return kPatterns[pattern];
}

// Progress is a fraction of 65536, and adding 0.5 before the cast rounds to the nearest percent.
// 0x4000 is 25 percent, and the largest value, 0xFFFF, comes to about 100.5 and is cut to 100, so
// the answer never exceeds 100.
std::uint16_t SanitizeProgressPercent(std::uint16_t progress)
{
    return static_cast<std::uint16_t>(progress / 65536.0 * 100.0 + 0.5);
}

Sanitize::Sanitize(Schema::PhysicalDrive& drive) : physicalDrive_(&drive), driveRef_(drive.GetSharedThis())
{
    Initialize();
}

// A device that is not a physical drive leaves physicalDrive_ null. Initialize then stops at once,
// and Erase and the status calls test the pointer before they use the drive.
Sanitize::Sanitize(const Common::shared_ptr<Core::Device>& drive)
    : physicalDrive_(dynamic_cast<Schema::PhysicalDrive*>(drive.get())), driveRef_(drive)
{
    Initialize();
}

// Runs from both constructors, so creating a Sanitize object can already send commands to the
// drive. The order matters: the owning controller decides the two route flags, and
// DetectCapabilities reads directSanitizeAllowed_. Without a drive or an owning controller it
// stops early and nothing is probed.
void Sanitize::Initialize()
{
    if (physicalDrive_ == nullptr)
        return;
    driveNumber_ = physicalDrive_->GetDriveNumber();
    owningController_ = Core::FindOwningController(driveRef_);
    if (!owningController_)
        return;
    lustrelController_ = owningController_->IsAttributeTrue("ATTR_NAME_CONTROLLER_LUSTREL_SUPPORTED");
    const std::string family = owningController_->GetValueFor("ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY");
    directSanitizeAllowed_ = Schema::IsSanitizeSupportEnabled() &&
                             (family == "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_BRANNOCK" ||
                              family == "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_CADDOW");
    if (!lustrelController_)
        DetectCapabilities();
}

// Needs a non-null physicalDrive_; the callers have checked it.
std::string Sanitize::Interface() const
{
    return physicalDrive_->GetValueFor("ATTR_NAME_INTERFACE");
}

// An interface that is neither SATA nor SAS is not probed, and the capability fields keep their
// initial values.
void Sanitize::DetectCapabilities()
{
    if (!directSanitizeAllowed_)
        return;
    const std::string interface = Interface();
    if (IsSata(interface))
        ProbeAta();
    else if (IsSas(interface))
        ProbeScsi();
}

// Decodes the capability page, which has the same layout whether it came as a SCSI VPD page or as
// an ATA log. Byte 42 holds a flag for each method; the times are big-endian pairs. Crypto
// scramble counts for both kinds of drive, overwrite only for rotating ones and block erase only
// for solid state. That is why the latter two can share estimatedTime_ without overwriting each
// other.
void Sanitize::ApplyCapabilityPage(const std::uint8_t* page, bool solidState)
{
    vendorPagePresent_ = true;
    const std::uint8_t flags = page[42];
    if ((flags & 0x08) != 0) {
        cryptoScrambleSupported_ = true;
        cryptoScrambleEstimatedTime_ = BigEndian16(page + 32);
        // One flag serves every method: it is set as soon as a single usable method allows the
        // unrestricted form.
        unrestrictedSupported_ = unrestrictedSupported_ || (page[48] & 1) != 0;
    }
    if (!solidState && (flags & 0x02) != 0) {
        overwriteSupported_ = true;
        estimatedTime_ = BigEndian16(page + 28);
        unrestrictedSupported_ = unrestrictedSupported_ || (page[46] & 1) != 0;
    }
    if (solidState && (flags & 0x04) != 0) {
        blockEraseSupported_ = true;
        estimatedTime_ = BigEndian16(page + 30);
        unrestrictedSupported_ = unrestrictedSupported_ || (page[47] & 1) != 0;
    }
    sanitizeSupported_ = cryptoScrambleSupported_ || blockEraseSupported_ || overwriteSupported_;
}

// Tries the capability page first and asks about single commands only when the page is not listed,
// cannot be read or has another length. The page is looked up in the list of supported pages
// before it is requested. The fallback finds no time estimates, so those fields stay as they were.
void Sanitize::ProbeScsi()
{
    const bool solidState = Interface() == kSasSsd;
    std::uint8_t list[kVpdListLength] = {};
    SysMod::SCSIReadVPDPage pages(list, kVpdListLength, 0x00);
    pages.SetBypassCache(true);
    pages.SetTimeout(15);
    if (pages.Send(physicalDrive_)) {
        // The length comes from the drive, so it is limited to what the buffer holds; a larger
        // value would send the search past the end of `list`.
        const std::size_t entries = std::min<std::size_t>(BigEndian16(list + 2), kVpdListMaxEntries);
        if (std::find(list + 4, list + 4 + entries, kCapabilityPageCode) != list + 4 + entries) {
            std::uint8_t page[kCapabilityPageLength] = {};
            SysMod::VPDPageD0 capabilities(page);
            if (capabilities.Send(physicalDrive_) && page[3] == kCapabilityPageLengthByte) {
                ApplyCapabilityPage(page, solidState);
                return;
            }
        }
    }
    // No capability page: ask which SANITIZE service actions the drive has.
    struct Method {
        // The service action to ask about, and the member to set when the drive supports it.
        std::uint8_t serviceAction;
        bool Sanitize::*flag;
    };
    const Method methods[] = {{0x03, &Sanitize::cryptoScrambleSupported_},
                              {0x02, &Sanitize::blockEraseSupported_},
                              {0x01, &Sanitize::overwriteSupported_}};
    std::uint8_t answer[512] = {};
    for (const Method& method : methods) {
        SysMod::SCSIReportSupportedOpCodes opcodes(answer, sizeof answer, kSanitizeOpcode, method.serviceAction, 2);
        // A support value of 3 in the low three bits means that the command is supported as the
        // standard defines it. Any other value, or a failed request, skips the method, so an
        // answer left over from the previous round is never read.
        if (!opcodes.Send(physicalDrive_) || (answer[1] & 0x07) != 3)
            continue;
        sanitizeSupported_ = true;
        this->*method.flag = true;
        // The usage map of the command starts at byte 4, so byte 5 describes byte 1 of the
        // SANITIZE command. Bit 5 there is the one that allows an unrestricted exit, and it is set
        // in the map when the drive evaluates it.
        if ((answer[5] & 0x20) != 0)
            unrestrictedSupported_ = true;
    }
}

// The ATA counterpart of ProbeScsi: the capability log if the log directory lists it, else the
// sanitize bits of IDENTIFY DEVICE. If that fails as well, no capability is recorded.
void Sanitize::ProbeAta()
{
    const bool solidState = Interface() == kSataSsd;
    std::uint8_t directory[512] = {};
    SysMod::ATAReadLogExt logDirectory(0x00, 0, 1, directory, sizeof directory);
    // The directory lists each log's page count; log D0h's at byte 416.
    if (logDirectory.Send(physicalDrive_) && (directory[416] | directory[417]) != 0) {
        std::uint8_t log[512] = {};
        SysMod::ATAReadLogExt capabilities(kCapabilityPageCode, 0, 1, log, sizeof log);
        if (capabilities.Send(physicalDrive_) && log[3] == kCapabilityPageLengthByte) {
            ApplyCapabilityPage(log, solidState);
            return;
        }
    }
    SysMod::ATAIdentify identify;
    if (!identify.Send(physicalDrive_))
        return;
    // Identify words are little-endian, so word 59 lies at bytes 118 and 119. Bits 13, 14 and 15
    // stand for crypto scramble, overwrite and block erase; 0xA000, for example, means crypto
    // scramble and block erase.
    const std::uint16_t word59 = static_cast<std::uint16_t>(identify.Data()[118] | identify.Data()[119] << 8);
    cryptoScrambleSupported_ = (word59 & (1u << 13)) != 0;
    overwriteSupported_ = (word59 & (1u << 14)) != 0;
    blockEraseSupported_ = (word59 & (1u << 15)) != 0;
    sanitizeSupported_ = cryptoScrambleSupported_ || overwriteSupported_ || blockEraseSupported_;
    // These bits do not tell restricted from unrestricted, so a drive with any method is taken to
    // have both forms.
    unrestrictedSupported_ = sanitizeSupported_;
}

// Takes the same erase word on both routes. A Lustrel controller receives it as it is, together
// with the drive number; on the direct route it is decoded here into a service action and the
// restricted or unrestricted form. The word 0xA0 has pattern 5 and method 0 and becomes an
// unrestricted cryptographic erase. Where neither route applies, nothing is sent and `result`
// stays as the caller passed it.
void Sanitize::Erase(Core::OperationReturn& result, std::uint16_t eraseWord)
{
    if (physicalDrive_ == nullptr)
        return;
    if (lustrelController_) {
        SendEraseWord(result, *physicalDrive_, false, driveNumber_, eraseWord);
        return;
    }
    if (!directSanitizeAllowed_)
        return;
    const unsigned pattern = (eraseWord >> 5) & 7u;
    const unsigned method = (eraseWord >> 3) & 3u;
    // Overwrite is what remains: methods 2 and 3, and every pattern other than 4 and 5, keep this
    // value. A new pattern or method needs its own branch below, or it will overwrite the drive.
    std::uint8_t serviceAction = SysMod::SCSISanitize::kOverwrite;
    if ((pattern == kRestrictedSanitizePattern || pattern == kUnrestrictedSanitizePattern) && method == 0)
        serviceAction = SysMod::SCSISanitize::kCryptographicErase;
    else if ((pattern == kRestrictedSanitizePattern || pattern == kUnrestrictedSanitizePattern) && method == 1)
        serviceAction = SysMod::SCSISanitize::kBlockErase;
    const bool unrestricted = pattern == kUnrestrictedSanitizePattern;
    const std::string interface = Interface();
    if (IsSata(interface))
        EraseByAta(result, serviceAction, unrestricted);
    else if (IsSas(interface))
        EraseByScsi(result, serviceAction, unrestricted);
}

void Sanitize::EraseByScsi(Core::OperationReturn& result, std::uint8_t serviceAction, bool unrestricted)
{
    // A caller's result that is already a failure stays one: nothing
    // destructive is sent on the strength of it.
    if (!result.IsSuccess())
        return;
    std::uint8_t unused[8] = {};
    SysMod::SCSISanitize sanitize(unused, 0, serviceAction, unrestricted ? 1 : 0);
    SysMod::ExecuteScsiAndReportFailure(sanitize, *physicalDrive_, result);
}

// The SCSI service action serves as the common name of the method and is translated here into the
// matching ATA command. The outcome of the pass-through operation replaces the caller's result
// altogether.
void Sanitize::EraseByAta(Core::OperationReturn& result, std::uint8_t serviceAction, bool unrestricted)
{
    std::unique_ptr<SysMod::ATACommand> command;
    if (serviceAction == SysMod::SCSISanitize::kCryptographicErase)
        command = std::make_unique<SysMod::ATASanitizeCryptoScramble>(unrestricted);
    else if (serviceAction == SysMod::SCSISanitize::kBlockErase)
        command = std::make_unique<SysMod::ATASanitizeBlockErase>(unrestricted);
    else
        command = std::make_unique<SysMod::ATASanitizeOverwrite>(unrestricted);
    // The command goes through the drive's ATA pass-through operation, which
    // borrows it for the one call.
    Core::DeviceOperationPtr passThrough = physicalDrive_->GetOperation("OPERATION_SEND_ATA_COMMAND");
    if (!passThrough) {
        result = Core::OperationReturn("ATTR_VALUE_STATUS_NOT_SUPPORTED");
        return;
    }
    // The argument carries a raw pointer while `command` keeps ownership, so the object must live
    // until PerformOperation has returned.
    passThrough->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_ATA_COMMAND",
                             Core::AttributeValue(static_cast<SysMod::ATACommand*>(command.get())));
    result = physicalDrive_->PerformOperation(passThrough);
}

// Follows the same routes as Erase. The four outputs are written only as far as something is
// known, so a caller should give them starting values: an unreadable drive, an unknown interface
// or a disallowed direct route leaves them unchanged.
void Sanitize::GetEraseStatus(std::string& status, std::string& eraseStatus, std::string& pattern,
                              std::uint16_t& percent)
{
    if (lustrelController_) {
        GetEraseStatusFromController(status, eraseStatus, pattern, percent);
        return;
    }
    if (!directSanitizeAllowed_ || physicalDrive_ == nullptr)
        return;
    const std::string interface = Interface();
    if (IsSata(interface))
        ReadAtaStatus(status, eraseStatus, pattern, percent);
    else if (IsSas(interface))
        ReadScsiStatus(status, eraseStatus, pattern, percent);
}

// Sets the status to "in progress" before asking, so that is what the caller sees when the
// controller does not answer or has no word for the drive; the other outputs are then untouched.
// Returns true only when a word was decoded.
bool Sanitize::GetEraseStatusFromController(std::string& status, std::string& eraseStatus, std::string& pattern,
                                            std::uint16_t& percent)
{
    status = kInProgress;
    if (physicalDrive_ == nullptr)
        return false;
    SysMod::SenseControllerCommand<SysMod::SenseDriveEraseProgressTrait> sense(0);
    if (!sense.SendWithRetry(physicalDrive_))
        return false;
    // Controllers of 128 drives or fewer keep no erase word per drive.
    DriveMaps::PhysicalDriveEraseState words(*physicalDrive_, sense.Data());
    const unsigned char* item = words.GetWordItem(driveNumber_);
    if (item == nullptr)
        return false;
    // The word arrives low byte first: bits 0 to 2 are the status, 3 to 7 the method and pattern,
    // 8 to 14 the percentage. 0x328A reads as status 2 (erasing, with pattern), pattern 4 with
    // method 1 (block erase) and 0x32, that is 50 percent.
    const auto word = static_cast<std::uint16_t>(item[0] | item[1] << 8);
    const EraseWordStatus& decoded = kEraseWordStatuses[word & 7u];
    percent = (word >> 8) & 0x7Fu;
    status = decoded.status;
    eraseStatus = decoded.eraseStatus;
    if (decoded.withPattern)
        pattern = ErasePatternValue(word);
    return true;
}

// Reads the state from the sense data that the drive returns on request. Only two conditions are
// recognised, a sanitize in progress and a failed one; any other sense leaves the outputs as they
// were, including that of a drive with nothing to report.
void Sanitize::ReadScsiStatus(std::string& status, std::string& eraseStatus, std::string& pattern,
                              std::uint16_t& percent)
{
    std::uint8_t sense[32] = {};
    SysMod::SCSIRequestSense request(sense, sizeof sense);
    if (!request.Send(physicalDrive_))
        return;
    const std::uint8_t key = sense[2] & 0x0F;
    // Not ready, with the additional code 04h/1Bh, means that a sanitize is in progress. Bytes 16
    // and 17 then hold the progress as a fraction of 65536.
    if (key == 2 && sense[12] == 0x04 && sense[13] == 0x1B) {
        status = kInProgress;
        eraseStatus = kErasing;
        pattern = kUnknownPattern;
        percent = SanitizeProgressPercent(BigEndian16(sense + 16));
    } else if (key == 3 && sense[12] == 0x31 && sense[13] == 0x03) {
        status = kEraseFailed;
        eraseStatus = kSanitizeFailed;
        std::uint8_t unused[8] = {};
        // Asking for the status is not passive here: the request also tries to take the drive out
        // of its failed state. The answer shows which kind of sanitize failed, as an illegal
        // request with 24h/00h marks the restricted one.
        SysMod::SCSISanitize exitFailureMode(unused, 0, SysMod::SCSISanitize::kExitFailureMode, 0);
        exitFailureMode.Send(physicalDrive_);
        // The drive refuses to leave a failed restricted sanitize.
        if (exitFailureMode.GetSenseKey() == 5 && exitFailureMode.GetASC() == 0x24 && exitFailureMode.GetASCQ() == 0)
            eraseStatus = kRestrictedSanitizeFailed;
    }
}

// An aborted query means that the last sanitize failed; otherwise the returned count and LBA
// registers give the state. How much can be read from them depends on the format in which the
// registers came back.
void Sanitize::ReadAtaStatus(std::string& status, std::string& eraseStatus, std::string& pattern,
                             std::uint16_t& percent)
{
    SysMod::ATAGetSanitizeStatus query;
    query.Send(physicalDrive_);
    const std::uint16_t progress = query.GetReturnedLbaLow();
    if (query.IsAborted()) {
        status = kEraseFailed;
        eraseStatus = kSanitizeFailed;
        // The clear command is tried only when bit 0 of the returned value is set and bit 4 is
        // not. If the drive aborts that too, the failure is reported as that of a restricted
        // sanitize.
        if ((progress & 0x11) == 0x01) {
            SysMod::ATAClearFailedSanitize clear;
            clear.Send(physicalDrive_);
            if (clear.IsAborted())
                eraseStatus = kRestrictedSanitizeFailed;
        }
        return;
    }
    if (query.IsFixedFormatReturn()) {
        // The upper count byte is not returned in this format.
        if (!query.IsCountUpperNonzero() || progress == 0xFFFF)
            return;
        // Knowing only that the upper byte is not zero cannot separate bit 15 (completed) from bit
        // 14 (running), so the progress has to decide: 0xFFFF is the value of a drive with no
        // sanitize running and was turned away above.
        status = kInProgress;
        eraseStatus = kErasing;
        pattern = kUnknownPattern;
        percent = SanitizeProgressPercent(progress);
        return;
    }
    const std::uint16_t count = query.GetReturnedCount();
    // Completion is tested before progress, so bit 15 wins if both bits are set.
    if ((count & 0x8000) != 0) {
        status = "ATTR_VALUE_STATUS_OK";
        eraseStatus = "ATTR_VALUE_ERASE_STATUS_COMPLETED";
    } else if ((count & 0x4000) != 0) {
        status = kInProgress;
        eraseStatus = kErasing;
        pattern = kUnknownPattern;
        percent = SanitizeProgressPercent(progress);
    } else {
        eraseStatus = "ATTR_VALUE_ERASE_STATUS_UNKNOWN";
    }
}

// A drive that returned the capability page qualifies whatever its model. Otherwise the model must
// equal a list entry exactly, after a leading "QS " and the blanks around the rest are removed.
// The parameter is taken by value because it is shortened here.
bool Sanitize::IsWhitelistedDrive(std::string model) const
{
    if (vendorPagePresent_)
        return true;
    if (model.rfind("QS ", 0) == 0)
        model = Common::Trim(model.substr(3));
    for (const char* entry : Common::ProductData::SanitizeWhitelist()) {
        // An empty entry ends the list early, so entries placed after one are not compared.
        if (*entry == '\0')
            break;
        if (model == entry)
            return true;
    }
    return false;
}

} // namespace Operations
