// An enclosure processor answers INQUIRY, RECEIVE DIAGNOSTIC RESULTS (the
// supported, configuration, status and element descriptor pages), READ
// BUFFER (the component versions, the expander's ASIC revision and the
// processor's NVRAM buffers), WRITE BUFFER (firmware downloads) and its own
// requests 26h/27h for the configuration mode and zoning.
#include "platform/sim/EnclosureScsi.h"

#include "common/ProductData.h"
#include "platform/sim/EnclosureFirmware.h"
#include "platform/sim/ByteFields.h"
#include "platform/sim/SepRecords.h"
#include "platform/sim/TapeModeSelect.h"

#include <algorithm>

namespace Sim {

namespace {

namespace PD = Common::ProductData;

// The configuration, status and element descriptor pages walk the same list of these entries in
// the same order. A reader of the pages matches them by position, so a change of order or count
// has to reach all three through ElementTypes.
struct ElementType {
    std::uint8_t code;      // SES element type
    std::uint8_t elements;  // number of possible elements
    bool overallVersion;    // the version is in the overall descriptor
    bool elementVersions;   // the version is in each element's descriptor
};

// The table's group keys are unpadded before the comparison, so the caller's key has to come
// without padding too. A row counts when both product and key match; a row of the same product
// with another key is passed over.
bool IsGroup(const Enclosure& e, const char* trimmedKey)
{
    for (const auto& row : PD::EnclosureGroupRows()) {
        if (e.productId == row.productId && Bytes::Unpadded(row.groupKey) == trimmedKey) {
            return true;
        }
    }
    return false;
}

// The product id is compared as it is stored, without trimming, so the list entries must carry the
// same padding as the enclosure's id.
bool Listed(const Enclosure& e, std::span<const char* const> products)
{
    return std::any_of(products.begin(), products.end(), [&](const char* p) { return e.productId == p; });
}

// The element types the processor reports. The models of the 22-slot set
// report 22 types and name their components' versions in the element
// descriptors; the others a short standard list.
std::vector<ElementType> ElementTypes(const Enclosure& e)
{
    if (IsGroup(e, PD::TwentyTwoSlotEnclosureModel())) {
        // A type code may stand here several times, because each row becomes a type descriptor of
        // its own. The rows must not be merged or sorted: their position ties status elements and
        // descriptor texts to the types.
        return {
            {0x17, e.bays, false, false}, {0x19, 2, false, false}, {0x0E, 1, false, false}, {0x02, 2, true, false},
            {0x03, 2, false, true},       {0x03, 2, false, true},  {0x07, 1, true, false},  {0x19, 1, false, false},
            {0x19, 1, false, false},      {0x18, 1, false, false}, {0x0C, 1, true, false},  {0x04, 1, false, false},
            {0x07, 1, true, false},       {0x19, 1, false, false}, {0x19, 1, false, false}, {0x18, 1, false, false},
            {0x0C, 1, true, false},       {0x04, 1, false, false}, {0x07, 1, true, false},  {0x0B, 1, true, false},
            {0x04, 1, false, false},      {0x02, 1, false, false},
        };
    }
    return {{0x17, e.bays, false, false}, {0x02, 2, false, false}, {0x03, 2, false, false},
            {0x04, 1, false, false},      {0x0E, 1, false, false}, {0x18, 1, false, false}};
}

std::vector<std::uint8_t> PageHeader(std::uint8_t code)
{
    // Bytes 2 and 3, the page length, stay zero until FinishPage fills them in.
    std::vector<std::uint8_t> page(8, 0);
    page[0] = code;
    Bytes::PutBig(page, 4, 4, 1);  // generation code
    return page;
}

void FinishPage(std::vector<std::uint8_t>& page)
{
    // The length leaves out the first four bytes, so this has to run after the last append. A
    // configuration page with six types has 48 + 6 * 4 = 72 bytes and reports 68.
    Bytes::PutBig(page, 2, 2, page.size() - 4);
}

std::vector<std::uint8_t> ConfigurationPage(const Enclosure& e)
{
    const auto types = ElementTypes(e);
    std::vector<std::uint8_t> page = PageHeader(0x01);
    // The 8-byte page header and the 40-byte enclosure descriptor are laid out at fixed offsets;
    // the type entries are appended from byte 48 on.
    page.resize(48, 0);
    page[8] = 0x11;  // one enclosure services process
    page[10] = static_cast<std::uint8_t>(types.size());
    // The enclosure descriptor fills bytes 8 to 47, which is 40 bytes, and its length field does
    // not count its own first four.
    page[11] = 36;
    Bytes::PutBig(page, 12, 8, e.sasAddress);
    Bytes::PutText(page, 20, 8, e.vendor);
    Bytes::PutText(page, 28, 16, e.productId);
    Bytes::PutText(page, 44, 4, e.firmware);
    for (const auto& t : types) {
        page.push_back(t.code);
        // This count leaves out the overall element, which the status page and the descriptor page
        // add in front of each type.
        page.push_back(t.elements);
        page.push_back(0);
        page.push_back(0);  // no type descriptor text
    }
    FinishPage(page);
    return page;
}

std::vector<std::uint8_t> StatusPage(const Enclosure& e)
{
    std::vector<std::uint8_t> page = PageHeader(0x02);
    for (const auto& t : ElementTypes(e)) {
        // The loop runs to t.elements inclusive because index 0 is the overall element. A type
        // with 2 elements therefore takes three entries, or 12 bytes: the overall one with status
        // 0 and two with status 1, which SES defines as OK.
        for (int i = 0; i <= t.elements; ++i) {
            page.insert(page.end(), {static_cast<std::uint8_t>(i == 0 ? 0x00 : 0x01), 0, 0, 0});
        }
    }
    FinishPage(page);
    return page;
}

void AddDescriptor(std::vector<std::uint8_t>& page, const std::string& text)
{
    // The text length goes into a single byte, so a text may have at most 255 characters. An empty
    // text still leaves a four-byte header, which keeps the later descriptors in their places.
    page.insert(page.end(), {0, 0, 0, static_cast<std::uint8_t>(text.size())});
    page.insert(page.end(), text.begin(), text.end());
}

std::vector<std::uint8_t> ElementDescriptorPage(const Enclosure& e)
{
    std::vector<std::uint8_t> page = PageHeader(0x07);
    for (const auto& t : ElementTypes(e)) {
        // The overall descriptor comes first and then one for each element, the order StatusPage
        // uses. Which of them names the version is decided per type by the two flags.
        AddDescriptor(page, t.overallVersion ? e.componentVersion : std::string());
        for (int i = 0; i < t.elements; ++i) {
            AddDescriptor(page, t.elementVersions ? e.componentVersion : std::string());
        }
    }
    FinishPage(page);
    return page;
}

// READ BUFFER D0h: the versions of the processor and its components, one
// 8-byte entry per component type 0 (the processor) to 6.
std::vector<std::uint8_t> ComponentVersions(const Enclosure& e)
{
    // The four header bytes are followed by seven entries of eight bytes, 60 bytes in all, so the
    // length set at the end is 56.
    std::vector<std::uint8_t> data(4, 0);
    for (std::uint8_t type = 0; type <= 6; ++type) {
        std::vector<std::uint8_t> entry(8, 0);
        entry[0] = 0x10;
        entry[2] = type;
        Bytes::PutText(entry, 4, 4, type == 0 ? e.firmware : e.componentVersion);
        data.insert(data.end(), entry.begin(), entry.end());
    }
    Bytes::PutBig(data, 2, 2, data.size() - 4);
    return data;
}

ControllerReply ReadBuffer(const Enclosure& e, std::span<const std::uint8_t> cdb)
{
    // The mode is in the low five bits of byte 1. Bytes 6 to 8 hold the allocation length, which
    // is why the caller lets in commands of at least 10 bytes only.
    const std::uint8_t mode = cdb[1] & 0x1F;
    const std::uint8_t id = cdb[2];
    const std::size_t allocation = Bytes::GetBig(cdb, 6, 3);
    if (mode == 0x03) {
        // Byte 0 is the offset boundary and bytes 1 to 3 are the capacity: 010000h is 65536 bytes,
        // the same limit that the pattern buffers below are cut to.
        std::vector<std::uint8_t> descriptor = {0x00, 0x01, 0x00, 0x00};  // 64 KiB
        return DataCut(std::move(descriptor), allocation);
    }
    if (mode != 0x01 && mode != 0x02) {
        return ControllerReply::CheckCondition(0x05, 0x24, 0x00);
    }
    // Buffer D0h holds two different records and the allocation length tells which one is wanted:
    // up to 24 bytes gets the ASIC record, more gets the component versions. This test has to stay
    // ahead of the plain D0h test.
    if (id == 0xD0 && allocation <= 24) {
        // The expander's ASIC revision record.
        std::vector<std::uint8_t> record(24, 0);
        record[12] = e.records.asicDescriptorId;
        // A revision given with the enclosure's records takes precedence over the expander's
        // general one.
        Bytes::PutBig(record, 20, 4, e.records.asicRevision.value_or(e.expanderAsicRevision));
        return DataCut(std::move(record), allocation);
    }
    if (id == 0xD0) {
        return DataCut(ComponentVersions(e), allocation);
    }
    if (id == 0x20 || id == 0x01) {
        return DataCut(SubcomponentMemory(id == 0x20 ? e.records.ioModule : e.records.backplane), allocation);
    }
    // The processor's other buffers: a recognisable pattern per buffer.
    std::vector<std::uint8_t> data(std::min<std::size_t>(allocation, 0x10000), 0);
    // For buffer 5 the bytes begin 5, 12, 19. The pattern depends on the id and the offset alone,
    // so repeated reads agree and two buffers can be told apart.
    for (std::size_t i = 0; i < data.size(); ++i) {
        data[i] = static_cast<std::uint8_t>(i == 0 ? id : (i * 7 + id) & 0xFF);
    }
    return ControllerReply::Data(std::move(data));
}

// 26h with byte 6 = 11h reads the configuration mode (4 bytes) or zoning
// (2 bytes); 27h with byte 6 = 10h sets the one the model offers.
ControllerReply VendorRead(const Enclosure& e, std::span<const std::uint8_t> cdb)
{
    // Bytes 7 and 8 are read next, so the length check must come first.
    if (cdb.size() < 10 || cdb[6] != 0x11) {
        return ControllerReply::CheckCondition(0x05, 0x24, 0x00);
    }
    const std::size_t allocation = Bytes::GetBig(cdb, 7, 2);
    if (allocation == 4) {
        // The first byte is the mode last set, the second the one in effect, which equals the
        // first when no separate value is stored. If 3 is set while 1 is in effect, the answer is
        // 3, 1, 0, 0.
        return ControllerReply::Data({e.configurationMode, e.currentConfigurationMode.value_or(e.configurationMode), 0, 0});
    }
    if (allocation == 2) {
        // Zoning is reported as 2 or 0, the two values VendorWrite accepts for it.
        return ControllerReply::Data({static_cast<std::uint8_t>(e.zoning ? 2 : 0), 0});
    }
    return ControllerReply::CheckCondition(0x05, 0x24, 0x00);
}

ControllerReply VendorWrite(Enclosure& e, std::span<const std::uint8_t> cdb)
{
    if (cdb.size() < 10 || cdb[6] != 0x10) {
        return ControllerReply::CheckCondition(0x05, 0x24, 0x00);
    }
    // The product lists decide what byte 2 means. The zoning list is asked first, so a product
    // named in both would have its zoning set and not its mode.
    if (Listed(e, PD::ZoningEnclosureProducts())) {
        if (cdb[2] != 0 && cdb[2] != 2) {
            return ControllerReply::CheckCondition(0x05, 0x24, 0x00);
        }
        e.zoning = cdb[2] == 2;
        return ControllerReply::Done(true);
    }
    if (Listed(e, PD::ConfigurationModeEnclosureProducts())) {
        if (cdb[2] > 7) {
            return ControllerReply::CheckCondition(0x05, 0x24, 0x00);
        }
        // The mode in effect, currentConfigurationMode, is left alone, so a read can show the new
        // and the effective mode side by side.
        e.configurationMode = cdb[2];
        return ControllerReply::Done(true);
    }
    // A model in neither list answers with ASC 20h, as for an unknown command, while a bad value
    // on a model that has the setting gets 24h, an invalid field.
    return ControllerReply::CheckCondition(0x05, 0x20, 0x00);
}

std::vector<std::uint8_t> EnclosureInquiry(const Enclosure& e)
{
    // 0Dh is the SCSI device type for enclosure services; the bit set below says the same in the
    // capability bytes.
    std::vector<std::uint8_t> data = StandardInquiryData(0x0D, e.vendor, e.productId, e.firmware);
    data[6] = 0x40;  // enclosure services
    return data;
}

// Enclosure processors and tape drives share this. The caller supplies the finished standard data,
// and bit 0 of byte 1 chooses between it and a vital product data page.
ControllerReply DeviceInquiry(std::vector<std::uint8_t> standard, std::uint8_t type, const std::string& serial,
                        std::uint64_t sasAddress, std::span<const std::uint8_t> cdb)
{
    const std::uint32_t allocation = Allocation6(cdb);
    if ((cdb[1] & 0x01) == 0) {
        return DataCut(std::move(standard), allocation);
    }
    std::vector<std::uint8_t> page;
    switch (cdb[2]) {
    case 0x00:
        // Byte 3 is the number of pages listed after it. A page added to this switch needs an
        // entry here and a higher count.
        page = {0x00, 0x00, 0x00, 3, 0x00, 0x80, 0x83};
        break;
    case 0x80:
        page = SerialNumberPage(serial);
        break;
    case 0x83: {
        const std::vector<std::uint8_t> address = Bytes::BigBytes(sasAddress);
        page = IdentificationPage({{1, 3, 0, address}, {1, 3, 1, address}});
        break;
    }
    default:
        return ControllerReply::CheckCondition(0x05, 0x24, 0x00);
    }
    // Byte 0 of a product data page is the device type and has to agree with the standard data, so
    // it is set here for whichever page was built.
    page[0] = type;
    return DataCut(std::move(page), allocation);
}

} // namespace

// Six bytes are enough for the short commands handled inline; the longer ones check for 10 bytes
// before their extra fields are read. The enclosure is taken as modifiable because command 27h
// changes its settings.
ControllerReply AnswerEnclosureScsi(Enclosure& e, DownloadTable& downloads, const std::string& name,
                                    const ScsiCdb& command)
{
    const auto& cdb = command.cdb;
    if (cdb.size() < 6) {
        return ControllerReply::CheckCondition(0x05, 0x20, 0x00);
    }
    switch (cdb[0]) {
    case 0x00:
    case 0x1D:  // SEND DIAGNOSTIC (control pages): taken
        return ControllerReply::Done();
    case 0x03:
        return DataCut(FixedSense(0, 0, 0), cdb[4]);
    case 0x12:
        return DeviceInquiry(EnclosureInquiry(e), 0x0D, e.serialNumber, e.sasAddress, cdb);
    case 0x1C: {
        const std::size_t allocation = Bytes::GetBig(cdb, 3, 2);
        // Without this bit the command asks for no particular page, and such a request is refused.
        if ((cdb[1] & 0x01) == 0) {
            return ControllerReply::CheckCondition(0x05, 0x24, 0x00);
        }
        switch (cdb[2]) {
        case 0x00:
            // The list of supported pages includes itself, hence the count of 5. It must stay in
            // step with the cases below.
            return DataCut({0x00, 0x00, 0x00, 5, 0x00, 0x01, 0x02, 0x07, 0x0E}, allocation);
        case 0x01:
            return DataCut(ConfigurationPage(e), allocation);
        case 0x02:
            return DataCut(StatusPage(e), allocation);
        case 0x07:
            return DataCut(ElementDescriptorPage(e), allocation);
        case 0x0E:
            return DataCut(DownloadStatusPage(e, downloads, name), allocation);
        default:
            return ControllerReply::CheckCondition(0x05, 0x24, 0x00);
        }
    }
    case 0x3C:
        return cdb.size() >= 10 ? ReadBuffer(e, cdb) : ControllerReply::CheckCondition(0x05, 0x24, 0x00);
    case 0x3B:
        return cdb.size() >= 10 ? AnswerEnclosureWriteBuffer(e, downloads, name, command)
                                : ControllerReply::CheckCondition(0x05, 0x24, 0x00);
    case 0x26:
        return VendorRead(e, cdb);
    case 0x27:
        return VendorWrite(e, cdb);
    default:
        return ControllerReply::CheckCondition(0x05, 0x20, 0x00);
    }
}

std::vector<std::uint8_t> TapeInquiryData(const TapeDrive& tape)
{
    std::vector<std::uint8_t> data =
        StandardInquiryData(tape.cdromMode ? 0x05 : 0x01, tape.vendor, tape.productId, tape.firmware);
    data[1] = 0x80;  // removable medium
    if (tape.obdr) {
        // The text starts with its "$" at byte 43, which puts "DR-" at byte 44.
        Bytes::PutText(data, 43, 6, "$DR-10");
    }
    return data;
}

ControllerReply AnswerTapeScsi(TapeDrive& tape, DownloadTable& downloads, const std::string& name,
                               const ScsiCdb& command)
{
    const auto& cdb = command.cdb;
    if (cdb.size() < 6) {
        return ControllerReply::CheckCondition(0x05, 0x20, 0x00);
    }
    switch (cdb[0]) {
    case 0x00:
        return ControllerReply::Done();
    case 0x15:
        return AnswerTapeModeSelect(tape, command);
    case 0x03:
        return DataCut(FixedSense(0, 0, 0), cdb[4]);
    case 0x12:
        // The type passed here must follow cdromMode exactly as TapeInquiryData does, or the
        // product data pages would contradict the standard data.
        return DeviceInquiry(TapeInquiryData(tape), tape.cdromMode ? 0x05 : 0x01, tape.serialNumber, tape.sasAddress, cdb);
    case 0x1A: // MODE SENSE(6): header and one block descriptor, no pages
        // No page has subpages: one asked for is refused, not answered as
        // if subpage 0 had been asked.
        if (cdb[3] != 0 && !((cdb[2] & 0x3F) == 0x3F && cdb[3] == 0xFF)) {
            // Asking for all pages with all subpages, 3Fh with FFh, gets past this test; page 10h
            // with subpage 1 ends here.
            return ControllerReply::CheckCondition(0x05, 0x24, 0x00);
        }
        // The answer has 12 bytes. The first gives the length without itself, 11, and the fourth
        // the size of the block descriptor, 8, so the page area is empty.
        return DataCut({11, 0x00, 0x10, 8, 0x5C, 0, 0, 0, 0, 0, 0, 0}, cdb[4]);
    case 0x3B:
        return cdb.size() >= 10 ? AnswerWriteBuffer(downloads, name, command, tape.firmware,
                                                    {FirmwareTarget::Tape, Bytes::Unpadded(tape.productId), 4},
                                                    &tape.firmwareStore)
                                : ControllerReply::CheckCondition(0x05, 0x24, 0x00);
    default:
        return ControllerReply::CheckCondition(0x05, 0x20, 0x00);
    }
}

} // namespace Sim
