#pragma once
// INQUIRY requests: standard inquiry data and vital product data pages.
#include <cstdint>
#include <string>

#include "common/List.h"
#include "devicemodel/sysmod/ScsiCommand.h"

namespace Interface::SysMod {

class ReportStandardInquiry : public ScsiCommand {
public:
    explicit ReportStandardInquiry(void* buffer) : buffer_(buffer) {}
    bool Execute(SCSIDevice& transport) override;

private:
    void* buffer_;
};

// Standard inquiry data of a caller's length.
class SCSIIdentify : public ScsiCommand {
public:
    SCSIIdentify(void* buffer, const std::uint32_t& allocationLength)
        : buffer_(buffer), allocationLength_(allocationLength) {}
    bool Execute(SCSIDevice& transport) override;

private:
    void* buffer_;
    std::uint32_t allocationLength_;
};

class SCSIReadVPDPage : public ScsiCommand {
public:
    SCSIReadVPDPage(void* buffer, const std::uint32_t& allocationLength, std::uint8_t page)
        : buffer_(buffer), allocationLength_(allocationLength), page_(page) {}
    bool Execute(SCSIDevice& transport) override;

private:
    void* buffer_;
    std::uint32_t allocationLength_;
    std::uint8_t page_;
};

// Unit serial number page, 255 bytes.
class VPDPage80 : public ScsiCommand {
public:
    explicit VPDPage80(void* buffer) : buffer_(buffer) {}
    bool Execute(SCSIDevice& transport) override;

private:
    void* buffer_;
};

// Extended inquiry data page, 64 bytes.
class VPDPage86 : public ScsiCommand {
public:
    explicit VPDPage86(void* buffer) : buffer_(buffer) {}
    bool Execute(SCSIDevice& transport) override;

private:
    void* buffer_;
};

// Vendor page D0h, 60 bytes.
class VPDPageD0 : public ScsiCommand {
public:
    explicit VPDPageD0(void* buffer) : buffer_(buffer) {}
    bool Execute(SCSIDevice& transport) override;

private:
    void* buffer_;
};

// One designator of the device identification page.
struct VPDDesignator {
    std::uint8_t bCodeSet = 0;
    std::uint8_t bIdentifierType = 0;
    std::uint8_t bAssociation = 0;
    std::uint8_t bIdentifierLength = 0;
    std::string bIdentifier;  // raw bytes
};

// Device identification page, split into its designators.
class VPDPage83 : public ScsiCommand {
public:
    static constexpr std::uint32_t kLength = 157;
    using DesignatorIterator = Common::list<VPDDesignator>::const_iterator;

    VPDPage83() = default;
    bool Execute(SCSIDevice& transport) override;

    DesignatorIterator GetDesignatorsBegin() const { return designators_.Begin(); }
    DesignatorIterator GetDesignatorsEnd() const { return designators_.End(); }

private:
    Common::list<VPDDesignator> designators_;
};

struct VolumeIdentity {
    std::uint8_t naaIdentifier[16];     // IEEE registered extended, as sent
    std::uint8_t vendorIdentifier[4];   // vendor specific
};

// The NAA and vendor identifiers of a logical drive, from its device
// identification page. The caller passes a zeroed record.
class VolumeIdentification : public ScsiCommand {
public:
    explicit VolumeIdentification(VolumeIdentity* identity) : identity_(identity) {}
    // True when the record holds a non-zero NAA identifier.
    bool Execute(SCSIDevice& transport) override;

private:
    VolumeIdentity* identity_;
};

} // namespace Interface::SysMod
