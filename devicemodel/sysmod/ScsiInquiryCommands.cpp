#include "devicemodel/sysmod/ScsiInquiryCommands.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "devicemodel/sysmod/ByteOrder.h"

namespace Interface::SysMod {

namespace {

constexpr std::uint8_t kInquiry = 0x12;
constexpr std::uint8_t kEvpd = 0x01;
constexpr std::uint8_t kDeviceIdentificationPage = 0x83;
// A VPD page: four header bytes, the page length in bytes 2 and 3.
constexpr std::uint32_t kVpdHeaderSize = 4;
constexpr std::uint32_t kVpdLengthOffset = 2;
constexpr std::uint32_t kVpdLengthWidth = 2;

// The allocation length of INQUIRY is 16 bits, in bytes 3 and 4.
void PutInquiryAllocation(std::uint8_t (&cdb)[6], std::uint32_t allocationLength) {
    StoreBigEndian(cdb + 3, 2, std::min<std::uint32_t>(allocationLength, 0xFFFF));
}

// Walks the designators of a device identification page held in `page`
// (`size` bytes read). A designator that runs past the page or the bytes read
// ends the walk.
void WalkDesignators(const std::uint8_t* page, std::uint32_t size,
                     const std::function<void(const std::uint8_t* designator)>& visit) {
    const std::uint32_t pageEnd =
        std::min<std::uint32_t>(4 + static_cast<std::uint32_t>(LoadBigEndian(page + 2, 2)), size);
    std::uint32_t position = 4;
    while (position + 4 <= pageEnd) {
        const std::uint32_t length = page[position + 3];
        if (position + 4 + length > pageEnd)
            break;
        visit(page + position);
        position += 4 + length;
    }
}

} // namespace

bool ReportStandardInquiry::Execute(SCSIDevice& transport) {
    const std::uint8_t cdb[6] = {kInquiry, 0, 0, 0, 0x5F, 0};
    return SendCdb(transport, cdb, sizeof cdb, Command::kDirectionIn, buffer_, 95);
}

bool SCSIIdentify::Execute(SCSIDevice& transport) {
    std::uint8_t cdb[6] = {kInquiry, 0, 0, 0, 0, 0};
    PutInquiryAllocation(cdb, allocationLength_);
    return SendCdb(transport, cdb, sizeof cdb, Command::kDirectionIn, buffer_, allocationLength_);
}

bool SCSIReadVPDPage::Execute(SCSIDevice& transport) {
    std::uint8_t cdb[6] = {kInquiry, kEvpd, page_, 0, 0, 0};
    PutInquiryAllocation(cdb, allocationLength_);
    return SendCdb(transport, cdb, sizeof cdb, Command::kDirectionIn, buffer_, allocationLength_) &&
           TrimToReturned(buffer_, kVpdHeaderSize, kVpdLengthOffset, kVpdLengthWidth);
}

bool VPDPage80::Execute(SCSIDevice& transport) {
    const std::uint8_t cdb[6] = {kInquiry, kEvpd, 0x80, 0, 0xFF, 0};
    return SendCdb(transport, cdb, sizeof cdb, Command::kDirectionIn, buffer_, 255) &&
           TrimToReturned(buffer_, kVpdHeaderSize, kVpdLengthOffset, kVpdLengthWidth);
}

bool VPDPage86::Execute(SCSIDevice& transport) {
    const std::uint8_t cdb[6] = {kInquiry, kEvpd, 0x86, 0, 0x40, 0};
    return SendCdb(transport, cdb, sizeof cdb, Command::kDirectionIn, buffer_, 64) &&
           TrimToReturned(buffer_, kVpdHeaderSize, kVpdLengthOffset, kVpdLengthWidth);
}

bool VPDPageD0::Execute(SCSIDevice& transport) {
    const std::uint8_t cdb[6] = {kInquiry, kEvpd, 0xD0, 0, 0x3C, 0};
    return SendCdb(transport, cdb, sizeof cdb, Command::kDirectionIn, buffer_, 60) &&
           TrimToReturned(buffer_, kVpdHeaderSize, kVpdLengthOffset, kVpdLengthWidth);
}

bool VPDPage83::Execute(SCSIDevice& transport) {
    designators_.Clear();
    std::uint8_t page[kLength] = {};
    const std::uint8_t cdb[6] = {kInquiry, kEvpd, kDeviceIdentificationPage, 0, kLength, 0};
    if (!SendCdb(transport, cdb, sizeof cdb, Command::kDirectionIn, page, kLength) ||
        !TrimToReturned(page, kVpdHeaderSize, kVpdLengthOffset, kVpdLengthWidth))
        return false;
    // Another page or a page too short for one designator is not an error;
    // it just names nothing.
    if (page[1] != kDeviceIdentificationPage || LoadBigEndian(page + 2, 2) < 8)
        return true;
    WalkDesignators(page, kLength, [this](const std::uint8_t* d) {
        VPDDesignator designator;
        designator.bCodeSet = d[0] & 0x0F;
        designator.bIdentifierType = d[1] & 0x0F;
        designator.bAssociation = (d[1] >> 4) & 0x03;
        designator.bIdentifierLength = d[3];
        designator.bIdentifier.assign(reinterpret_cast<const char*>(d + 4), d[3]);
        designators_.PushBack(designator);
    });
    return true;
}

bool VolumeIdentification::Execute(SCSIDevice& transport) {
    if (identity_ == nullptr)
        return RejectAnswer();
    std::uint8_t page[VPDPage83::kLength] = {};
    const std::uint8_t cdb[6] = {kInquiry, kEvpd, kDeviceIdentificationPage, 0, VPDPage83::kLength, 0};
    const bool sent = SendCdb(transport, cdb, sizeof cdb, Command::kDirectionIn, page, VPDPage83::kLength) &&
                      TrimToReturned(page, kVpdHeaderSize, kVpdLengthOffset, kVpdLengthWidth);
    if (sent && page[1] == kDeviceIdentificationPage && LoadBigEndian(page + 2, 2) >= 28) {
        WalkDesignators(page, VPDPage83::kLength, [this](const std::uint8_t* d) {
            const std::uint8_t type = d[1] & 0x0F;
            const std::uint8_t length = d[3];
            if (type == 3 && length == 16 && (d[4] >> 4) == 6)
                std::memcpy(identity_->naaIdentifier, d + 4, 16);
            else if (type == 0 && length == 4)
                std::memcpy(identity_->vendorIdentifier, d + 4, 4);
        });
    }
    const bool identified =
        std::any_of(std::begin(identity_->naaIdentifier), std::end(identity_->naaIdentifier),
                    [](std::uint8_t b) { return b != 0; });
    if (sent && !identified)
        return RejectAnswer();
    return identified;
}

} // namespace Interface::SysMod
