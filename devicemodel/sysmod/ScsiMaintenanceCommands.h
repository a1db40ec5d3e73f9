#pragma once
// REQUEST SENSE, REPORT SUPPORTED OPERATION CODES, SANITIZE and the
// controller's bus scan.
#include <cstdint>

#include "devicemodel/sysmod/ScsiCommand.h"

namespace Interface::SysMod {

// Never answered from or kept in a read cache.
class SCSIRequestSense : public ScsiCommand {
public:
    SCSIRequestSense(void* buffer, const std::uint32_t& allocationLength)
        : buffer_(buffer), allocationLength_(allocationLength) {}
    bool Execute(SCSIDevice& transport) override;

private:
    void* buffer_;
    std::uint32_t allocationLength_;
};

// Never answered from or kept in a read cache.
class SCSIReportSupportedOpCodes : public ScsiCommand {
public:
    SCSIReportSupportedOpCodes(void* buffer, const std::uint32_t& allocationLength,
                               std::uint8_t operationCode, std::uint8_t serviceAction,
                               std::uint8_t reportingOptions)
        : buffer_(buffer), allocationLength_(allocationLength), operationCode_(operationCode),
          serviceAction_(serviceAction), reportingOptions_(reportingOptions) {}
    bool Execute(SCSIDevice& transport) override;

private:
    void* buffer_;
    std::uint32_t allocationLength_;
    std::uint8_t operationCode_;
    std::uint8_t serviceAction_;
    std::uint8_t reportingOptions_;
};

// Starts a sanitize and returns at once (IMMED); progress comes from
// REQUEST SENSE. The overwrite action sends a parameter list of its own: one
// pass of a 4-byte zero pattern.
class SCSISanitize : public ScsiCommand {
public:
    static constexpr std::uint8_t kOverwrite = 0x01;
    static constexpr std::uint8_t kBlockErase = 0x02;
    static constexpr std::uint8_t kCryptographicErase = 0x03;
    static constexpr std::uint8_t kExitFailureMode = 0x1F;

    SCSISanitize(void* buffer, const std::uint32_t& length, std::uint8_t serviceAction,
                 std::uint8_t allowUnrestrictedExit)
        : buffer_(buffer), length_(length), serviceAction_(serviceAction & 0x1F),
          allowUnrestrictedExit_(allowUnrestrictedExit) {}
    bool Execute(SCSIDevice& transport) override;

private:
    void* buffer_;          // kept, not sent
    std::uint32_t length_;  // kept, not sent
    std::uint8_t serviceAction_;
    std::uint8_t allowUnrestrictedExit_;
};

// Asks the controller to scan its buses again.
class CISSScan : public ScsiCommand {
public:
    CISSScan() = default;
    bool Execute(SCSIDevice& transport) override;
};

} // namespace Interface::SysMod
