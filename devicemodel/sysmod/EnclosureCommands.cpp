#include "devicemodel/sysmod/EnclosureCommands.h"

#include <algorithm>

#include "common/TextConversion.h"
#include "devicemodel/sysmod/ByteOrder.h"

namespace Interface::SysMod {

namespace {

constexpr std::uint8_t kReceiveDiagnosticResults = 0x1C;
constexpr std::uint8_t kReadBuffer = 0x3C;


// Appends "(n) version" to a component's text; empty versions are skipped
// and not counted.
void AppendVersion(std::string& text, unsigned& counter, const std::uint8_t* bytes,
                   std::uint32_t length) {
    const std::string version =
        Common::BytesToDigitText(bytes, static_cast<unsigned short>(std::min<std::uint32_t>(length, 4)));
    if (version.empty())
        return;
    ++counter;
    if (!text.empty())
        text += ", ";
    text += "(" + std::to_string(counter) + ") " + version;
}

// Type positions that carry component versions.
constexpr bool kPositionCarriesVersions[ReadEnclosureSubcomponentVersions2::kPositions] = {
    false, false, false, true,  true,  true,  true,  false, false, false, true,
    false, true,  false, false, false, true,  false, true,  true,  false, false,
};

} // namespace

bool ReadEnclosureConfigurationDiagnosticPage::Execute(SCSIDevice& transport) {
    // Page 1, allocation 040Ch; the transport moves the 1032 bytes asked for.
    const std::uint8_t cdb[6] = {kReceiveDiagnosticResults, 0x01, 0x01, 0x04, 0x0C, 0x00};
    if (!SendCdb(transport, cdb, sizeof cdb, Command::kDirectionIn, page_, kEnclosurePageLength))
        return false;
    BigEndianFieldToHostOrder<std::uint16_t>(page_ + 2);
    BigEndianFieldToHostOrder<std::uint32_t>(page_ + 4);
    return true;
}

std::string ReadEnclosureConfigurationDiagnosticPage::GetProductRevisionLevel() const {
    return Common::BytesToDigitText(page_ + 44, 4);
}

bool ReadDownloadMicrocodeStatus::Execute(SCSIDevice& transport) {
    // An 8-byte header (page code, secondary subenclosure count, page length,
    // generation code), then 16-byte descriptors; the primary's id is 0.
    constexpr std::uint32_t kHeader = 8;
    constexpr std::uint32_t kDescriptor = 16;
    const std::uint8_t cdb[6] = {kReceiveDiagnosticResults, 0x01, 0x0E, 0x00, sizeof page_, 0x00};
    if (!SendCdb(transport, cdb, sizeof cdb, Command::kDirectionIn, page_, sizeof page_))
        return false;
    if (!TrimToReturned(page_, kHeader, 2, 2) || page_[0] != 0x0E)
        return RejectAnswer();
    const std::uint32_t end = std::min<std::uint32_t>(sizeof page_, 4u + ((page_[2] << 8) | page_[3]));
    for (std::uint32_t at = kHeader; at + kDescriptor <= end; at += kDescriptor) {
        if (page_[at + 1] != 0)
            continue;
        status_ = page_[at + 2];
        expectedOffset_ = static_cast<std::uint32_t>(page_[at + 12]) << 24 | page_[at + 13] << 16 |
                          page_[at + 14] << 8 | page_[at + 15];
        return true;
    }
    return RejectAnswer();
}

bool ReadEnclosureSubcomponentVersions2::Execute(SCSIDevice& transport) {
    const std::uint8_t cdb[6] = {kReceiveDiagnosticResults, 0x01, 0x07, 0x04, 0x08, 0x00};
    if (!SendCdb(transport, cdb, sizeof cdb, Command::kDirectionIn, page_, kEnclosurePageLength))
        return false;
    BigEndianFieldToHostOrder<std::uint16_t>(page_ + 2);
    BigEndianFieldToHostOrder<std::uint32_t>(page_ + 4);
    return true;
}

void ReadEnclosureSubcomponentVersions2::AddVersion(std::size_t position, const std::uint8_t* text,
                                                    std::uint32_t length) {
    AppendVersion(texts_[position], counters_[position], text, length);
}

bool ReadEnclosureSubcomponentVersions2::ParseVersions(const std::uint8_t* configurationPage) {
    constexpr std::uint32_t end = kEnclosurePageLength;
    // The type-descriptor headers follow the primary enclosure descriptor.
    const std::uint32_t headers = 12u + configurationPage[11];
    // Each type's overall descriptor, then its element descriptors; the
    // first overall descriptor follows the 8-byte page header. Every length
    // comes from the page, so each step is checked against the bytes read.
    std::uint32_t position = 8;
    for (std::size_t k = 0; k < kPositions; ++k) {
        const std::uint32_t header = headers + 4 * static_cast<std::uint32_t>(k);
        if (header + 2 > end || position + 4 > end)
            break;
        const std::uint32_t elements = configurationPage[header + 1];
        const std::uint32_t overallLength = page_[position + 3];
        const std::uint32_t firstElement = position + 4 + overallLength;
        const std::uint32_t elementLength = firstElement + 4 <= end ? page_[firstElement + 3] : 0;
        if (kPositionCarriesVersions[k] && elements > 0) {
            if (overallLength > 0) {
                if (position + 4 + std::min<std::uint32_t>(overallLength, 4) > end)
                    break;
                AddVersion(k, page_ + position + 4, overallLength);
            } else if (elementLength > 0) {
                for (std::uint32_t e = 0; e < elements; ++e) {
                    const std::uint32_t descriptor = firstElement + e * (elementLength + 4);
                    if (descriptor + 4 + std::min<std::uint32_t>(elementLength, 4) > end)
                        break;
                    AddVersion(k, page_ + descriptor + 4, elementLength);
                }
            }
        }
        position = firstElement + elements * (4 + elementLength);
    }
    // Two positions name the same component on different enclosures; each
    // stands in for the other when empty.
    if (texts_[6].empty())
        texts_[6] = texts_[12];
    else if (texts_[12].empty())
        texts_[12] = texts_[6];
    return true;
}

bool ReadEnclosureSubcomponentVersions::Execute(SCSIDevice& transport) {
    const std::uint8_t cdb[10] = {kReadBuffer, 0x01, 0xD0, 0, 0, 0, 0, 0x00, kLength, 0};
    if (!SendCdb(transport, cdb, sizeof cdb, Command::kDirectionIn, buffer_, kLength))
        return false;
    BigEndianFieldToHostOrder<std::uint16_t>(buffer_ + 2);
    return true;
}

bool ReadEnclosureSubcomponentVersions::ParseVersions() {
    constexpr std::uint32_t kEntrySize = 8;
    constexpr std::uint32_t kMaxEntries = 20;
    for (std::uint32_t i = 0; i < kMaxEntries; ++i) {
        const std::uint8_t* entry = buffer_ + 4 + i * kEntrySize;
        if (entry[0] != 0x10)
            break;
        const std::uint8_t type = entry[2];
        if (type < kTypes)
            AppendVersion(texts_[type], counters_[type], entry + 4, 4);
    }
    return true;
}

bool ReadExpanderAsicRevision::Execute(SCSIDevice& transport) {
    const std::uint8_t cdb[10] = {kReadBuffer, 0x01, 0xD0, 0, 0, 0, 0, 0x00, 0x18, 0};
    if (!SendCdb(transport, cdb, sizeof cdb, Command::kDirectionIn, record_, 24))
        return false;
    BigEndianFieldToHostOrder<std::uint32_t>(record_ + 20);
    return true;
}

bool ReadSEPSubComponentNVRAM::Execute(SCSIDevice& transport) {
    std::uint8_t cdb[10] = {kReadBuffer, 0x01, bufferId_};
    StoreBigEndian(cdb + 6, 3, std::min<std::uint32_t>(length_, 0xFFFFFF));
    return SendCdb(transport, cdb, sizeof cdb, Command::kDirectionIn, buffer_, length_);
}

bool ReadSEPConfigurationMode::Execute(SCSIDevice& transport) {
    const std::uint8_t cdb[10] = {0x26, 0, 0, 0, 0, 0, 0x11, 0, 0x04, 0};
    return SendCdb(transport, cdb, sizeof cdb, Command::kDirectionIn, buffer_, 4);
}

bool ReadSEPZoning::Execute(SCSIDevice& transport) {
    const std::uint8_t cdb[10] = {0x26, 0, 0, 0, 0, 0, 0x11, 0, 0x02, 0};
    return SendCdb(transport, cdb, sizeof cdb, Command::kDirectionIn, buffer_, 2);
}

bool WriteSEPConfigurationMode::Execute(SCSIDevice& transport) {
    const std::uint8_t cdb[10] = {0x27, 0, mode_, 0, 0, 0, 0x10, 0, 0, 0};
    return SendCdb(transport, cdb, sizeof cdb, Command::kDirectionOut, nullptr, 0);
}

bool WriteSEPZoning::Execute(SCSIDevice& transport) {
    const std::uint8_t cdb[10] = {0x27, 0, enable_, 0, 0, 0, 0x10, 0, 0, 0};
    return SendCdb(transport, cdb, sizeof cdb, Command::kDirectionOut, nullptr, 0);
}

} // namespace Interface::SysMod
