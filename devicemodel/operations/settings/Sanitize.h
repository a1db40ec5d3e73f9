#pragma once
// The sanitize support of one physical drive behind an array controller and
// the state of its erase. A controller that runs sanitize erases itself
// keeps the erase state per drive (ERASE_STATE); otherwise, on the firmware
// families that let the host ask, the drive itself is asked through SCSI
// (SAS) or ATA (SATA). Built on the stack for one call; it publishes
// nothing itself and keeps nothing between instances.
#include "common/SharedPtr.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/core/OperationReturn.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/schema/PhysicalDrive.h"

#include <cstdint>
#include <string>

namespace Operations {

class Sanitize : public Core::AttributePublisher {
public:
    // Detects the drive's sanitize methods unless the controller runs sanitize
    // itself or the direct route is not allowed (then every capability is
    // false and both times 0).
    explicit Sanitize(Schema::PhysicalDrive& drive);
    // A device that is not a physical drive gets no capabilities.
    explicit Sanitize(const Common::shared_ptr<Core::Device>& drive);
    ~Sanitize() override = default;

    // Starts the erase an erase-state word names (bits 3-4 the sanitize
    // method, bits 5-7 the pattern): through the controller's erase request
    // when it runs sanitizes itself (only while `result` is a success), else
    // as the drive's own SANITIZE (SAS, only while `result` is a success)
    // or SANITIZE DEVICE (SATA, through the drive's ATA pass-through
    // operation, whose result becomes `result`; NOT_SUPPORTED without it).
    // Where the direct route is not allowed, or the drive is neither,
    // `result` stays as given.
    void Erase(Core::OperationReturn& result, std::uint16_t eraseWord);
    // The erase state: from the controller when it runs sanitize itself,
    // else from the drive's own sanitize status. Fills what it determines and
    // leaves the other outputs as given.
    void GetEraseStatus(std::string& status, std::string& eraseStatus, std::string& pattern, std::uint16_t& percent);
    // Always the controller's erase state (ERASE_STATE, 0xE5). Status becomes
    // ERASE_IN_PROGRESS first; a failed sense, or a controller without an
    // erase word for the drive, changes nothing else and gives false.
    bool GetEraseStatusFromController(std::string& status, std::string& eraseStatus, std::string& pattern,
                                      std::uint16_t& percent);
    // The drive reported its sanitize page, or the model (its 40-byte field,
    // "QS " prefix dropped and trimmed) is on the sanitize whitelist.
    bool IsWhitelistedDrive(std::string model) const;

    bool IsControllerSanitize() const { return lustrelController_; }
    bool IsDirectSanitizeAllowed() const { return directSanitizeAllowed_; }
    // The drive's own capabilities and status may be asked.
    bool IsDriveStatusQueryEnabled() const { return directSanitizeAllowed_; }
    bool IsSanitizeSupported() const { return sanitizeSupported_; }
    bool IsCryptoScrambleSupported() const { return cryptoScrambleSupported_; }
    bool IsBlockEraseSupported() const { return blockEraseSupported_; }
    bool IsOverwriteSupported() const { return overwriteSupported_; }
    bool IsUnrestrictedSupported() const { return unrestrictedSupported_; }
    std::uint16_t GetEstimatedTime() const { return estimatedTime_; }
    std::uint16_t GetCryptoScrambleEstimatedTime() const { return cryptoScrambleEstimatedTime_; }

private:
    void Initialize();
    void DetectCapabilities();
    void ProbeScsi();
    void ProbeAta();
    // A 60-byte sanitize capability page (VPD or log page D0h).
    void ApplyCapabilityPage(const std::uint8_t* page, bool solidState);
    void ReadScsiStatus(std::string& status, std::string& eraseStatus, std::string& pattern, std::uint16_t& percent);
    void EraseByScsi(Core::OperationReturn& result, std::uint8_t serviceAction, bool unrestricted);
    void EraseByAta(Core::OperationReturn& result, std::uint8_t serviceAction, bool unrestricted);
    void ReadAtaStatus(std::string& status, std::string& eraseStatus, std::string& pattern, std::uint16_t& percent);
    std::string Interface() const;

    Schema::PhysicalDrive* physicalDrive_ = nullptr;
    Common::shared_ptr<Core::Device> driveRef_;
    Common::shared_ptr<Core::Device> owningController_;
    std::uint16_t driveNumber_ = 0;
    bool lustrelController_ = false;
    bool directSanitizeAllowed_ = false;
    bool sanitizeSupported_ = false;
    bool cryptoScrambleSupported_ = false;
    bool blockEraseSupported_ = false;
    bool overwriteSupported_ = false;
    bool vendorPagePresent_ = false;
    bool unrestrictedSupported_ = false;
    std::uint16_t estimatedTime_ = 0;
    std::uint16_t cryptoScrambleEstimatedTime_ = 0;
};

// The erase pattern text of an erase-state word (bits 3-7), as the
// controller reports it for queued and running erases.
std::string ErasePatternValue(std::uint16_t eraseWord);

// The percentage of a 16-bit sanitize progress indication, rounded.
std::uint16_t SanitizeProgressPercent(std::uint16_t progress);

} // namespace Operations
