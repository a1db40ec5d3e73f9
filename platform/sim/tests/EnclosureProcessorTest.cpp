// Enclosure processors behind a host bus adapter: identity, the SES
// configuration and element descriptor pages from which the component
// versions are read, the version buffer, the modes they keep and firmware
// downloads that survive a restart.
#include "DeviceRequests.h"

#include "common/ProductData.h"

#include "platform/sim/FirmwareImage.h"
#include "platform/sim/HostAdapterModel.h"

#include <gtest/gtest.h>

namespace {

using namespace SimTest;

// Talks to simulated enclosure processors by sending SCSI commands through a host adapter to their
// SAS addresses. The fixture opens the default machine on a fresh state directory, and Restart
// opens it again on the same directory, which is how kept modes and downloaded firmware are told
// from values that live only in memory. Component versions are read in two ways: newer models need
// two pages walked together, while the older one described here returns a list from a buffer. Its
// firmware and component version differ so that the entries can be told apart.
const char* kSmallMachine = R"({
  "name": "encl",
  "adapters": [{"id": "hba", "kind": "csmiHba",
    "pci": {"vendorId": "1F3B", "deviceId": "0097", "subsystemVendorId": "1F3A", "subsystemId": "3090"},
    "hba": {"links": [{"phys": [0, 1], "expander": {"phyCount": 12, "links": [
      {"phy": 0, "drive": {"id": "d0", "sizeGiB": 300}},
      {"phy": 11, "virtual": true, "enclosure": {"id": "old", "productId": "SXB16 ENCL", "firmware": "1.40",
                                                  "componentVersion": "0210"}}]}}]}}]
})";

// Takes the address from the machine's snapshot, since the small description gives none. An
// unknown id records a failure but does not stop the test, which goes on with address 0.
std::uint64_t EnclosureAddress(Sim::SimulatedMachine& machine, const std::string& adapter, const std::string& id)
{
    for (const auto& a : machine.Snapshot().adapters) {
        if (a.id == adapter && a.hba) {
            for (const auto& e : a.hba->enclosures) {
                if (e.id == id) {
                    return e.sasAddress;
                }
            }
        }
    }
    ADD_FAILURE() << "no enclosure " << id;
    return 0;
}

// The component versions as the 22-slot read takes them from the element
// descriptor page (7), walking it with the type headers of page 1.
std::vector<std::string> VersionsFromPages(const std::vector<std::uint8_t>& page1, const std::vector<std::uint8_t>& page7)
{
    static const bool carries[22] = {0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 1, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0, 0};
    std::vector<std::string> texts(22);
    // The type headers follow the enclosure descriptor: with its length of 36 they start at byte
    // 48. Each takes four bytes, the second being the element count.
    const std::size_t headers = 12u + page1[11];
    std::size_t p = 8;
    for (std::size_t k = 0; k < 22; ++k) {
        const std::size_t elements = page1.at(headers + 4 * k + 1);
        // Each descriptor is a four-byte header, whose last byte is the text length, followed by
        // the text. A type has one overall descriptor and then one for each element.
        const std::size_t overall = page7.at(p + 3);
        const std::size_t first = p + 4 + overall;
        // The first element's length is used for all elements of the type, so the walk relies on
        // their being equal.
        const std::size_t each = page7.at(first + 3);
        int counter = 0;
        auto add = [&](std::size_t at) {
            texts[k] += (texts[k].empty() ? "" : ", ") + std::string("(") + std::to_string(++counter) + ") " +
                        Text(page7, at, 4);
        };
        if (carries[k] && elements > 0) {
            // An overall text stands for the whole type; the elements are read only when it is
            // empty.
            if (overall > 0) {
                add(p + 4);
            } else {
                for (std::size_t e = 0; e < elements && each > 0; ++e) {
                    add(first + e * (each + 4) + 4);
                }
            }
        }
        // Types without versions are stepped over too, or every later slot would be read from the
        // wrong place. With no overall text and two elements of four characters, the step is 4 + 2
        // * 8 = 20 bytes.
        p = first + elements * (4 + each);
    }
    // The length field does not count the page's first four bytes, hence the 4. A wrong stride at
    // any type shows up here as a mismatch.
    EXPECT_EQ(p, Big(page7, 2, 2) + 4);  // the walk ends with the page
    return texts;
}

// Members are initialised in the order declared, and each needs the earlier ones: the scope opens
// on the state directory, and the path and addresses come from the scope.
class EnclosureProcessorTest : public ::testing::Test {
protected:
    std::string state = FreshStateDirectory();
    std::unique_ptr<MachineScope> scope = std::make_unique<MachineScope>(DefaultDescription(), state);
    std::string path = scope->Path("hba1");
    std::uint64_t front = EnclosureAddress(scope->machine(), "hba1", "front-sep");  // SXB24 ENCL G2
    std::uint64_t rear = EnclosureAddress(scope->machine(), "hba1", "rear-sep");    // SXB12 ENCL

    void Restart()
    {
        // The old machine is closed first; assigning alone would build the new one while the old
        // still held the same directory. The path and addresses are not looked up again, so tests
        // rely on their staying the same.
        scope.reset();
        scope = std::make_unique<MachineScope>(DefaultDescription(), state);
    }
};

TEST_F(EnclosureProcessorTest, IdentifiesItselfAsAnEnclosureServicesDevice)
{
    const SspAnswer inquiry = CsmiSsp(path, 0, front, {0x12, 0, 0, 0, 96, 0}, kIn, Zeros(96));
    EXPECT_EQ(inquiry.data[0], 0x0D);
    EXPECT_EQ(inquiry.data[6] & 0x40, 0x40);
    EXPECT_EQ(Text(inquiry.data, 16, 16), "SXB24 ENCL G2   ");
    EXPECT_EQ(Text(inquiry.data, 32, 4), "3.20");
    const SspAnswer serial = CsmiSsp(path, 0, front, {0x12, 0x01, 0x80, 0, 0xFF, 0}, kIn, Zeros(255));
    // Byte 3 holds the length of the serial number, so the comparison also fails on padding or a
    // cut-off text.
    EXPECT_EQ(Text(serial.data, 4, serial.data[3]), "OEN24B0001");
    // The product id is one the product data knows, with its marketing name.
    bool named = false;
    for (const auto& row : Common::ProductData::SepMarketingNames()) {
        // The comparison takes all 16 characters, so the table's keys must carry the trailing
        // spaces as well.
        named = named || std::string(row.key) == Text(inquiry.data, 16, 16);
    }
    EXPECT_TRUE(named);
}

TEST_F(EnclosureProcessorTest, ElementDescriptorsCarryTheComponentVersions)
{
    const SspAnswer list = CsmiSsp(path, 0, front, {0x1C, 0x01, 0x00, 0x00, 0x40, 0x00}, kIn, Zeros(64));
    EXPECT_EQ(std::vector<std::uint8_t>(list.data.begin() + 4, list.data.begin() + 8),
              (std::vector<std::uint8_t>{0x00, 0x01, 0x02, 0x07}));
    const SspAnswer configuration = CsmiSsp(path, 0, front, {0x1C, 0x01, 0x01, 0x04, 0x0C, 0x00}, kIn, Zeros(1032));
    ASSERT_EQ(configuration.scsiStatus, 0);
    const auto& page1 = configuration.data;
    EXPECT_EQ(page1[0], 0x01);
    EXPECT_EQ(page1[10], 22);  // type descriptor headers
    EXPECT_EQ(page1[11], 36);  // enclosure descriptor length
    EXPECT_EQ(Text(page1, 28, 16), "SXB24 ENCL G2   ");
    EXPECT_EQ(Text(page1, 44, 4), "3.20");  // product revision level
    EXPECT_EQ(page1[12 + 36 + 1], 24);      // array device slots: the bays
    const SspAnswer descriptors = CsmiSsp(path, 0, front, {0x1C, 0x01, 0x07, 0x04, 0x08, 0x00}, kIn, Zeros(1032));
    const auto texts = VersionsFromPages(page1, descriptors.data);
    for (std::size_t k : {3u, 6u, 10u, 12u, 16u, 18u, 19u}) {
        EXPECT_EQ(texts[k], "(1) 0126") << k;
    }
    EXPECT_EQ(texts[4], "(1) 0126, (2) 0126");  // a version per fan
    // Slot 0 has 24 elements, but the walk collects no versions from it.
    EXPECT_EQ(texts[0], "");
}

TEST_F(EnclosureProcessorTest, OlderModelsListTheirVersionsInABuffer)
{
    MachineScope small(kSmallMachine, "");
    const std::string hba = small.Path("hba");
    const std::uint64_t old = EnclosureAddress(small.machine(), "hba", "old");
    const SspAnswer versions = CsmiSsp(hba, 0, old, {0x3C, 0x01, 0xD0, 0, 0, 0, 0, 0x00, 0xA4, 0}, kIn, Zeros(164));
    ASSERT_EQ(versions.scsiStatus, 0);
    // Seven entries of eight bytes follow a four-byte header, so the list fills bytes 4 to 59 and
    // byte 60 must be 0.
    EXPECT_EQ(Big(versions.data, 2, 2), 7u * 8);
    for (std::size_t type = 0; type < 7; ++type) {
        const std::size_t entry = 4 + 8 * type;
        EXPECT_EQ(versions.data[entry], 0x10);
        EXPECT_EQ(versions.data[entry + 2], type);
        // Entry 0 carries the processor's own firmware revision, the others the component version.
        EXPECT_EQ(Text(versions.data, entry + 4, 4), type == 0 ? "1.40" : "0210");
    }
    EXPECT_EQ(versions.data[4 + 8 * 7], 0x00);  // the list ends
    // Asking the same buffer for 24 bytes gives another layout, not a shortened list: byte 20 is
    // 0x10 in the list, where entry 2 begins, but 0 here.
    const SspAnswer asic = CsmiSsp(hba, 0, old, {0x3C, 0x01, 0xD0, 0, 0, 0, 0, 0x00, 0x18, 0}, kIn, Zeros(24));
    EXPECT_EQ(Big(asic.data, 20, 4), 0x00020001u);
    // The 16-character id is one of the 7-slot model set.
    bool sevenSlot = false;
    for (const char* model : Common::ProductData::SevenSlotEnclosureModels()) {
        sevenSlot = sevenSlot || std::string(model) == "SXB16 ENCL";
    }
    EXPECT_TRUE(sevenSlot);
}

TEST_F(EnclosureProcessorTest, ModesAreSetByModelAndKept)
{
    auto read = [&](std::uint64_t address, std::uint8_t length) {
        return CsmiSsp(path, 0, address, {0x26, 0, 0, 0, 0, 0, 0x11, 0, length, 0}, kIn, Zeros(length)).data;
    };
    auto write = [&](std::uint64_t address, std::uint8_t value) {
        return CsmiSsp(path, 0, address, {0x27, 0, value, 0, 0, 0, 0x10, 0, 0, 0}, kOut, {}).scsiStatus;
    };
    // Stored and in force apart until the next restart.
    EXPECT_EQ(read(rear, 4), (std::vector<std::uint8_t>{3, 1, 0, 0}));
    EXPECT_EQ(write(rear, 5), 0);  // SXB12: the configuration mode
    // Byte 0 is the stored mode and byte 1 the one in force, so a write changes only the first
    // until the restart.
    EXPECT_EQ(read(rear, 4), (std::vector<std::uint8_t>{5, 1, 0, 0}));
    EXPECT_EQ(write(rear, 9), 2);  // modes 0 to 7
    EXPECT_EQ(write(front, 2), 0);  // SXB24 G2: zoning
    EXPECT_EQ(read(front, 2), (std::vector<std::uint8_t>{2, 0}));
    Restart();
    // The stored 5 is now in force, and the refused 9 has left no trace.
    EXPECT_EQ(read(rear, 4), (std::vector<std::uint8_t>{5, 5, 0, 0}));
    EXPECT_EQ(read(front, 2)[0], 2);
}

TEST_F(EnclosureProcessorTest, FirmwareDownloadsKeepTheNewRevision)
{
    auto revision = [&] {
        return Text(CsmiSsp(path, 0, front, {0x12, 0, 0, 0, 96, 0}, kIn, Zeros(96)).data, 32, 4);
    };
    // An image in deferred chunks, then activated.
    const std::vector<std::uint8_t> bytes =
        Sim::MakeFirmwareImage({Sim::FirmwareTarget::EnclosureProcessor, "SXB24 ENCL G2", "3.40"}, 13000);
    // For 13000 bytes the offsets are 0, 4096, 8192 and 12288, and the last chunk holds 712. The
    // command carries the offset in three bytes and the length in two, high byte first.
    for (std::size_t offset = 0; offset < bytes.size(); offset += 4096) {
        const std::size_t n = std::min<std::size_t>(4096, bytes.size() - offset);
        const SspAnswer chunk = CsmiSsp(
            path, 0, front,
            {0x3B, 0x0E, 0x00, static_cast<std::uint8_t>(offset >> 16), static_cast<std::uint8_t>(offset >> 8),
             static_cast<std::uint8_t>(offset), 0, static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n), 0},
            kOut, std::vector<std::uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                                            bytes.begin() + static_cast<std::ptrdiff_t>(offset + n)));
        EXPECT_EQ(chunk.scsiStatus, 0);
    }
    EXPECT_EQ(revision(), "3.20");  // deferred
    EXPECT_EQ(CsmiSsp(path, 0, front, {0x3B, 0x0F, 0, 0, 0, 0, 0, 0, 0, 0}, kNone, {}).scsiStatus, 0);
    // The processor restarts: nothing answers at its address until it is back.
    EXPECT_NE(CsmiSsp(path, 0, front, {0x12, 0, 0, 0, 96, 0}, kIn, Zeros(96)).returnCode, 0u);
    // The restart runs on the scope's clock, so the test moves it forward instead of waiting.
    scope->clock().Advance(Sim::kDefaultEnclosureRestartMilliseconds);
    EXPECT_EQ(revision(), "3.40");
    // Activating again has nothing to activate.
    EXPECT_EQ(CsmiSsp(path, 0, front, {0x3B, 0x0F, 0, 0, 0, 0, 0, 0, 0, 0}, kNone, {}).scsiStatus, 2);
    // The default description still gives 3.20, so 3.40 after this can only come from the state
    // directory.
    Restart();
    EXPECT_EQ(revision(), "3.40");
}

} // namespace
