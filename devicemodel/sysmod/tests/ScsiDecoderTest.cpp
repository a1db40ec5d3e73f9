// What the SCSI command objects make of canned answers, truncated ones
// included.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "devicemodel/sysmod/ScsiBlockCommands.h"
#include "devicemodel/sysmod/ScsiInquiryCommands.h"
#include "devicemodel/sysmod/ScsiLogCommands.h"
#include "devicemodel/sysmod/ScsiModeCommands.h"
#include "devicemodel/sysmod/StatusTables.h"
#include "devicemodel/sysmod/tests/FakeScsiDevice.h"

namespace {

using namespace Interface::SysMod;
using SysModTest::Bytes;
using SysModTest::FakeScsiDevice;
using SysModTest::ScsiAnswer;

ScsiAnswer WithData(std::vector<std::uint8_t> data) {
    ScsiAnswer answer;
    answer.data = std::move(data);
    return answer;
}

// A device identification page from designators given as (type, bytes).
std::vector<std::uint8_t> Page83(const std::vector<std::pair<std::uint8_t, std::vector<std::uint8_t>>>& designators,
                                 int statedLength = -1) {
    std::vector<std::uint8_t> page = {0x00, 0x83, 0x00, 0x00};
    for (const auto& [type, bytes] : designators) {
        page.push_back(0x01);                                  // binary code set
        page.push_back(static_cast<std::uint8_t>(0x10 | type)); // association 1
        page.push_back(0);
        page.push_back(static_cast<std::uint8_t>(bytes.size()));
        page.insert(page.end(), bytes.begin(), bytes.end());
    }
    const std::size_t length = statedLength < 0 ? page.size() - 4 : static_cast<std::size_t>(statedLength);
    page[2] = static_cast<std::uint8_t>(length >> 8);
    page[3] = static_cast<std::uint8_t>(length);
    return page;
}

std::vector<std::uint8_t> Naa(std::uint8_t last) {
    std::vector<std::uint8_t> id(16, 0x11);
    id[0] = 0x60;
    id[15] = last;
    return id;
}

std::vector<VPDDesignator> DesignatorsOf(const VPDPage83& page) {
    std::vector<VPDDesignator> out;
    for (auto it = page.GetDesignatorsBegin(); it != page.GetDesignatorsEnd(); ++it)
        out.push_back(*it);
    return out;
}

TEST(ScsiDecoderTest, DeviceIdentificationDesignators) {
    FakeScsiDevice device;
    device.fallback = WithData(Page83({{3, Naa(1)}, {0, Bytes({1, 2, 3, 4})}}));
    VPDPage83 page;
    ASSERT_TRUE(page.Send(&device));
    const auto designators = DesignatorsOf(page);
    ASSERT_EQ(designators.size(), 2u);
    EXPECT_EQ(designators[0].bCodeSet, 1);
    EXPECT_EQ(designators[0].bIdentifierType, 3);
    EXPECT_EQ(designators[0].bAssociation, 1);
    EXPECT_EQ(designators[0].bIdentifierLength, 16);
    EXPECT_EQ(designators[0].bIdentifier.size(), 16u);
    EXPECT_EQ(static_cast<std::uint8_t>(designators[0].bIdentifier[0]), 0x60);
    EXPECT_EQ(designators[1].bIdentifier, std::string("\x01\x02\x03\x04"));

    // A second send replaces the list.
    device.fallback = WithData(Page83({{0, Bytes({9, 9, 9, 9})}}));
    ASSERT_TRUE(page.Send(&device));
    EXPECT_EQ(DesignatorsOf(page).size(), 1u);
}

TEST(ScsiDecoderTest, DeviceIdentificationStaysInBounds) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> answer;
        std::size_t designators;
    };
    auto wrongPage = Page83({{3, Naa(1)}});
    wrongPage[1] = 0x80;
    // A designator claiming 200 bytes inside a page that claims to hold it:
    // both run past the 157 bytes read.
    auto runaway = Page83({{3, Naa(1)}, {0, Bytes({1, 2, 3, 4})}});
    runaway[4 + 20 + 3] = 200;
    runaway[2] = 0x01;
    runaway[3] = 0x00;
    // Designators filling the whole 157 bytes and beyond: only whole ones count.
    std::vector<std::pair<std::uint8_t, std::vector<std::uint8_t>>> many(8, {3, Naa(2)});
    const Case cases[] = {
        {"other page", wrongPage, 0},
        {"page too short", Page83({{0, Bytes({1, 2})}}, 6), 0},
        {"designator past the read bytes", runaway, 1},
        {"more than fits", Page83(many), 7},
        {"stated length shorter than the designators", Page83({{3, Naa(1)}, {3, Naa(2)}}, 24), 1},
    };
    for (const Case& c : cases) {
        FakeScsiDevice device;
        device.fallback = WithData(c.answer);
        VPDPage83 page;
        EXPECT_TRUE(page.Send(&device)) << c.name;
        EXPECT_EQ(DesignatorsOf(page).size(), c.designators) << c.name;
    }
}

TEST(ScsiDecoderTest, VolumeIdentificationKeepsTheLastMatch) {
    FakeScsiDevice device;
    device.fallback = WithData(Page83({{3, Naa(1)}, {0, Bytes({5, 6, 7, 8})}, {3, Naa(2)}}));
    VolumeIdentity identity{};
    VolumeIdentification command(&identity);
    EXPECT_TRUE(command.Send(&device));
    EXPECT_EQ(identity.naaIdentifier[0], 0x60);
    EXPECT_EQ(identity.naaIdentifier[15], 2);
    EXPECT_EQ(std::memcmp(identity.vendorIdentifier, "\x05\x06\x07\x08", 4), 0);
}

TEST(ScsiDecoderTest, VolumeIdentificationWithoutNaaFails) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> answer;
    };
    auto naa5 = Naa(1);
    naa5[0] = 0x50;  // not IEEE registered extended
    const Case cases[] = {
        {"short page", Page83({{0, Bytes({1, 2, 3, 4})}, {0, Bytes({1, 2, 3, 4})}})},
        {"NAA 5", Page83({{3, naa5}, {0, Bytes({1, 2, 3, 4})}})},
        {"NAA 6 of 8 bytes", Page83({{3, Bytes({0x60, 1, 2, 3, 4, 5, 6, 7})}, {0, Bytes({1, 2, 3, 4})},
                                    {0, Bytes({1, 2, 3, 4})}})},
    };
    // Also when the answer came with a data underrun, which by itself counts
    // as a success.
    for (const Case& c : cases) {
        for (const std::uint16_t commandStatus : {0, 2}) {
            FakeScsiDevice device;
            device.fallback = WithData(c.answer);
            device.fallback.commandStatus = commandStatus;
            VolumeIdentity identity{};
            VolumeIdentification command(&identity);
            EXPECT_FALSE(command.Send(&device)) << c.name << " " << commandStatus;
            EXPECT_EQ(command.GetStatusValue(), kStatusFailureText) << c.name << " " << commandStatus;
        }
    }
}

std::vector<std::uint8_t> ModePage(std::uint8_t code, std::uint8_t length, std::uint8_t fill) {
    std::vector<std::uint8_t> page(length + 2u, fill);
    page[0] = code;
    page[1] = length;
    return page;
}

std::vector<std::uint8_t> ModeData(std::uint16_t blockDescriptorLength,
                                   const std::vector<std::vector<std::uint8_t>>& pages,
                                   int statedLength = -1) {
    std::vector<std::uint8_t> data(8 + blockDescriptorLength, 0);
    data[6] = static_cast<std::uint8_t>(blockDescriptorLength >> 8);
    data[7] = static_cast<std::uint8_t>(blockDescriptorLength);
    for (const auto& page : pages)
        data.insert(data.end(), page.begin(), page.end());
    const std::size_t length = statedLength < 0 ? data.size() - 2 : static_cast<std::size_t>(statedLength);
    data[0] = static_cast<std::uint8_t>(length >> 8);
    data[1] = static_cast<std::uint8_t>(length);
    return data;
}

std::vector<std::pair<int, std::size_t>> PagesOf(const ModeSense10& sense) {
    std::vector<std::pair<int, std::size_t>> out;
    for (auto it = sense.PagesBegin(); it != sense.PagesEnd(); ++it)
        out.emplace_back(it->first, it->second.size());
    return out;
}

TEST(ScsiDecoderTest, ModeSenseSplitsHeaderAndPages) {
    FakeScsiDevice device;
    device.fallback = WithData(ModeData(0, {ModePage(0x08, 0x12, 0xAA)}));
    ModeSense10 sense;
    ASSERT_TRUE(sense.Send(&device));
    EXPECT_EQ(sense.GetHeader().size(), 8u);
    EXPECT_EQ(PagesOf(sense), (std::vector<std::pair<int, std::size_t>>{{0x08, 20}}));

    // Block descriptors belong to the header; a repeated page code keeps the
    // later page; the page code loses its top bits (PS, SPF).
    device.fallback = WithData(ModeData(8, {ModePage(0x8A, 0x0A, 1), ModePage(0x08, 0x12, 2),
                                            ModePage(0x0A, 0x02, 3)}));
    ASSERT_TRUE(sense.Send(&device));
    EXPECT_EQ(sense.GetHeader().size(), 16u);
    EXPECT_EQ(PagesOf(sense), (std::vector<std::pair<int, std::size_t>>{{0x08, 20}, {0x0A, 4}}));
}

TEST(ScsiDecoderTest, ModeSenseRejectsEmptyAnswersAndStaysInBounds) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> answer;
        bool ok;
        std::size_t pages;
    };
    const Case cases[] = {
        {"all zero", std::vector<std::uint8_t>(64, 0), false, 0},
        {"no page after the header", ModeData(8, {}), false, 0},
        {"header longer than the mode data", ModeData(0x100, {}, 20), false, 0},
        {"last page cut", ModeData(0, {ModePage(0x08, 0x12, 1), ModePage(0x1C, 0x0A, 2)}, 6 + 20 + 6), true, 1},
        // Stated length beyond the whole buffer: the walk ends at the buffer
        // (the unwritten zero bytes read as empty pages 00h).
        {"mode data past the buffer", ModeData(0, {ModePage(0x08, 0x12, 1)}, 0xFFFF), true, 2},
    };
    for (const Case& c : cases) {
        FakeScsiDevice device;
        device.fallback = WithData(c.answer);
        ModeSense10 sense;
        EXPECT_EQ(sense.Send(&device), c.ok) << c.name;
        EXPECT_EQ(PagesOf(sense).size(), c.pages) << c.name;
        if (!c.ok) {
            EXPECT_EQ(sense.GetStatusValue(), kStatusFailureText) << c.name;
        }
    }
}

TEST(ScsiDecoderTest, SupportedLogPagesSetBits) {
    FakeScsiDevice device;
    device.fallback = WithData(Bytes({0x00, 0x00, 0x00, 0x03, 0x00, 0x0D, 0x2F}));
    LogPageBitmap bitmap = {};
    ReadSupportedLogPages command(bitmap);
    ASSERT_TRUE(command.Send(&device));
    LogPageBitmap expected = {};
    expected[0] = 0x01;
    expected[1] = 0x20;
    expected[5] = 0x80;
    EXPECT_EQ(std::memcmp(bitmap, expected, sizeof bitmap), 0);

    // A stated list longer than the answer is read only up to its end.
    std::vector<std::uint8_t> answer(512, 0x30);
    answer[0] = 0;
    answer[2] = 0xFF;
    answer[3] = 0xFF;
    device.fallback = WithData(answer);
    LogPageBitmap nvme = {};
    ReadNVMESupportedLogPages nvmeCommand(nvme);
    ASSERT_TRUE(nvmeCommand.Send(&device));
    EXPECT_EQ(nvme[6], 0x01);  // page 30h
}

TEST(ScsiDecoderTest, CapacityAndCountersTurnToHostOrder) {
    FakeScsiDevice device;
    device.script = {WithData(Bytes({0x00, 0x0F, 0xFF, 0xFF, 0x00, 0x00, 0x02, 0x00})),
                     WithData(Bytes({0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0x10, 0, 0x01, 0x02}))};
    ReadCapacity10Data capacity10{};
    const std::uint32_t lba = 0;
    SCSIReadCapacity10 read10(lba, &capacity10);
    ASSERT_TRUE(read10.Send(&device));
    EXPECT_EQ(capacity10.lastLba, 0x000FFFFFu);
    EXPECT_EQ(capacity10.blockLength, 512u);

    ReadCapacity16Data capacity16{};
    const std::uint64_t lba64 = 0;
    SCSIReadCapacity16 read16(lba64, &capacity16);
    ASSERT_TRUE(read16.Send(&device));
    EXPECT_EQ(capacity16.lastLba, 0x100000000ull);
    EXPECT_EQ(capacity16.blockLength, 4096u);
    EXPECT_EQ(capacity16.rest[0], 0x01);
    EXPECT_EQ(capacity16.rest[1], 0x02);

    std::vector<std::uint8_t> wll(260, 0);
    wll[21] = 0x12;
    wll[22] = 0x34;
    wll[36 + 7] = 0x05;
    wll[44] = 0x80;
    device.script = {WithData(wll)};
    std::uint8_t record[260];
    ReadWLLPage page(record);
    ASSERT_TRUE(page.Send(&device));
    // Kept big-endian: the workload decoder reads this page and the ATA log
    // of the same layout alike.
    EXPECT_TRUE(std::equal(wll.begin(), wll.end(), record));
}

TEST(ScsiDecoderTest, FailedSendLeavesResultsAlone) {
    FakeScsiDevice device;
    device.fallback.scsiStatus = 2;
    device.fallback.sense = Bytes({0x70, 0, 0x05, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0x24, 0x00, 0, 0x80, 0x12, 0x34});
    ReadCapacity10Data capacity{7, 9};
    const std::uint32_t lba = 0;
    SCSIReadCapacity10 command(lba, &capacity);
    EXPECT_FALSE(command.Send(&device));
    EXPECT_EQ(capacity.lastLba, 7u);
    EXPECT_EQ(command.GetSenseKey(), 5);
    EXPECT_EQ(command.GetASC(), 0x24);
    EXPECT_EQ(command.GetSenseKeySpecific()[0], 0x80);
    EXPECT_EQ(command.GetSenseKeySpecific()[2], 0x34);
    EXPECT_TRUE(command.HasDeviceStatus());
}

TEST(ScsiDecoderTest, ZeroBlockSizeIsRefusedUnsent) {
    FakeScsiDevice device;
    std::uint8_t data[16];
    const std::uint64_t lba = 0;
    SCSIRead16 command(lba, data, sizeof data, 0);
    EXPECT_FALSE(command.Send(&device));
    EXPECT_TRUE(device.sent.empty());
}

} // namespace
