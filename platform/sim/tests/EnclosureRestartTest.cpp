// Enclosure processors after an activation: away for their restart time,
// back with the new revision and, for some products, a new SAS address;
// S-record images of the text products, checked record by record; and a
// deferred image that runs at the next power-on.
#include "DeviceRequests.h"

#include "platform/sim/FirmwareImage.h"
#include "platform/sim/SRecordImage.h"

#include <gtest/gtest.h>

namespace {

using namespace SimTest;

// Behind one expander each: an S-record product with a long restart, the
// address-shift product, and an address-changing product.
const char* kRestartMachine = R"({
  "name": "restart",
  "adapters": [{"id": "hba", "kind": "csmiHba",
    "pci": {"vendorId": "1F3B", "deviceId": "0097", "subsystemVendorId": "1F3A", "subsystemId": "3090"},
    "hba": {"links": [
      {"phys": [0], "expander": {"phyCount": 12, "links": [
        {"phy": 11, "virtual": true, "enclosure": {"id": "text", "productId": "SXB60 ENCL", "firmware": "2.00",
                                                    "restartMilliseconds": 200000}}]}},
      {"phys": [1], "expander": {"phyCount": 12, "links": [
        {"phy": 11, "virtual": true, "enclosure": {"id": "shift", "productId": "OR-BP-EXP 8SFF", "firmware": "1.00",
                                                    "sasAddress": "5F3A1C00004100FC"}}]}},
      {"phys": [2], "expander": {"phyCount": 12, "links": [
        {"phy": 11, "virtual": true, "enclosure": {"id": "moving", "productId": "SXB70 ENCL", "firmware": "1.00",
                                                    "sasAddress": "5F3A1C0000420010"}}]}}]}}]
})";

std::vector<std::uint8_t> WriteBufferCdb(std::uint8_t mode, std::size_t offset, std::size_t length)
{
    return {0x3B, mode, 0, static_cast<std::uint8_t>(offset >> 16), static_cast<std::uint8_t>(offset >> 8),
            static_cast<std::uint8_t>(offset), static_cast<std::uint8_t>(length >> 16),
            static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length), 0};
}

class EnclosureRestartTest : public ::testing::Test {
protected:
    std::string state = FreshStateDirectory();
    std::unique_ptr<MachineScope> scope = std::make_unique<MachineScope>(kRestartMachine, state);

    const Sim::Enclosure& Processor(const std::string& id)
    {
        snapshot_ = scope->machine().Snapshot();
        for (const auto& e : snapshot_.adapters.at(0).hba->enclosures)
            if (e.id == id)
                return e;
        throw std::runtime_error("no enclosure " + id);
    }

    // The bytes in 4096-byte pieces of one mode; the answer of the first
    // piece that fails, else of the last one.
    SspAnswer Download(std::uint64_t address, std::uint8_t mode, const std::vector<std::uint8_t>& bytes)
    {
        SspAnswer answer;
        for (std::size_t offset = 0; offset < bytes.size(); offset += 4096) {
            const std::size_t n = std::min<std::size_t>(4096, bytes.size() - offset);
            answer = CsmiSsp(scope->Path("hba"), 0, address, WriteBufferCdb(mode, offset, n), kOut,
                             std::vector<std::uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                                                       bytes.begin() + static_cast<std::ptrdiff_t>(offset + n)));
            if (answer.returnCode != 0 || answer.scsiStatus != 0)
                break;
        }
        return answer;
    }

    SspAnswer Activate(std::uint64_t address)
    {
        return CsmiSsp(scope->Path("hba"), 0, address, WriteBufferCdb(0x0F, 0, 0), kNone, {});
    }

    bool Answers(std::uint64_t address)
    {
        return CsmiSsp(scope->Path("hba"), 0, address, {0x12, 0, 0, 0, 96, 0}, kIn, Zeros(96)).returnCode == 0;
    }

    Sim::MachineDescription snapshot_;
};

std::vector<std::uint8_t> Image(const std::string& model, const std::string& revision)
{
    return Sim::MakeFirmwareImage({Sim::FirmwareTarget::EnclosureProcessor, model, revision}, 6000);
}

TEST_F(EnclosureRestartTest, SRecordImageIsStagedThenRunsAfterTheRestart)
{
    const std::uint64_t address = Processor("text").sasAddress;
    // The pieces cut records apart; the processor waits for their rest.
    const auto text = Sim::EncodeSRecords(Image("SXB60 ENCL", "2.10"));
    ASSERT_GT(text.size(), 3 * 4096u);
    const SspAnswer staged = Download(address, 0x0E, text);
    ASSERT_EQ(staged.scsiStatus, 0);
    EXPECT_EQ(Processor("text").firmware, "2.00");
    ASSERT_EQ(Activate(address).scsiStatus, 0);
    // Away for its own restart time, not the default one.
    scope->clock().Advance(199000);
    EXPECT_FALSE(Answers(address));
    scope->clock().Advance(1000);
    EXPECT_TRUE(Answers(address));
    EXPECT_EQ(Processor("text").firmware, "2.10");

    // A binary image is no image for this product.
    const SspAnswer binary = Download(address, 0x0E, Image("SXB60 ENCL", "2.20"));
    EXPECT_EQ(binary.scsiStatus, 2);
}

// Every piece of a download is answered GOOD, also of an image cut short:
// the download microcode status page says what the processor holds.
TEST_F(EnclosureRestartTest, TheDownloadStatusPageSaysWhatTheProcessorHolds)
{
    const std::uint64_t address = Processor("moving").sasAddress;
    // Status and expected offset of the primary subenclosure's descriptor.
    const auto status = [&] {
        const SspAnswer page = CsmiSsp(scope->Path("hba"), 0, address, {0x1C, 0x01, 0x0E, 0, 64, 0}, kIn, Zeros(64));
        EXPECT_EQ(page.scsiStatus, 0);
        EXPECT_GE(page.data.size(), 24u);
        EXPECT_EQ(page.data.at(0), 0x0E);
        EXPECT_EQ(page.data.at(9), 0);  // subenclosure 0
        return std::make_pair(page.data.at(10), static_cast<std::uint32_t>(Big(page.data, 20, 4)));
    };
    using Held = std::pair<std::uint8_t, std::uint32_t>;
    EXPECT_EQ(status(), (Held{0x00, 0}));

    const std::vector<std::uint8_t> image = Image("SXB70 ENCL", "1.10");
    ASSERT_EQ(Download(address, 0x0E, std::vector<std::uint8_t>(image.begin(), image.begin() + 600)).scsiStatus, 0);
    EXPECT_EQ(status(), (Held{0x01, 600}));  // waits for the rest
    ASSERT_EQ(Download(address, 0x0E, image).scsiStatus, 0);
    EXPECT_EQ(status(), (Held{0x13, 0}));  // kept for its activation
    EXPECT_EQ(Download(address, 0x0E, Image("SXB60 ENCL", "1.10")).scsiStatus, 2);
    EXPECT_EQ(status(), (Held{0x81, 0}));  // not its image: discarded
}

TEST_F(EnclosureRestartTest, ABadRecordIsRefusedWithItsOffset)
{
    const std::uint64_t address = Processor("text").sasAddress;
    auto text = Sim::EncodeSRecords(Image("SXB60 ENCL", "2.10"));
    // Damage the checksum of the record that starts past the first piece.
    std::size_t record = 0;
    for (std::size_t at = 0; at < text.size(); ++at)
        if (text[at] == 'S' && at > 5000) {
            record = at;
            break;
        }
    const std::size_t end = static_cast<std::size_t>(
        std::find(text.begin() + static_cast<std::ptrdiff_t>(record), text.end(), '\r') - text.begin());
    text[end - 1] = text[end - 1] == '0' ? '1' : '0';
    const SspAnswer refused = Download(address, 0x0E, text);
    ASSERT_EQ(refused.scsiStatus, 2);
    ASSERT_GE(refused.response.size(), 13u);
    EXPECT_EQ(refused.response[2] & 0x0F, 0x05);
    EXPECT_EQ(refused.response[12], 0x2C);
    EXPECT_EQ(refused.response[0] & 0x80, 0x80);
    EXPECT_EQ(Big(refused.response, 3, 4), record);
    // Nothing is staged: an activation has nothing to run.
    EXPECT_EQ(Activate(address).scsiStatus, 2);
    EXPECT_EQ(Processor("text").firmware, "2.00");
}

TEST_F(EnclosureRestartTest, AddressesMoveByProductAcrossTheRestart)
{
    const std::uint64_t shift = Processor("shift").sasAddress;
    const std::uint64_t moving = Processor("moving").sasAddress;
    ASSERT_EQ(Download(shift, 0x0E, Sim::EncodeSRecords(Image("OR-BP-EXP 8SFF", "1.50"))).scsiStatus, 0);
    ASSERT_EQ(Activate(shift).scsiStatus, 0);
    ASSERT_EQ(Download(moving, 0x07, Image("SXB70 ENCL", "1.10")).scsiStatus, 0);
    scope->clock().Advance(Sim::kDefaultEnclosureRestartMilliseconds);
    // Past 1.42 the last byte moves up by 8, wrapping within the byte.
    EXPECT_EQ(Processor("shift").sasAddress, 0x5F3A1C0000410004ull);
    EXPECT_FALSE(Answers(shift));
    EXPECT_TRUE(Answers(0x5F3A1C0000410004ull));
    const std::uint64_t moved = Processor("moving").sasAddress;
    EXPECT_NE(moved, moving);
    EXPECT_TRUE(Answers(moved));

    // A new process finds both where they went; back below 1.42 the shift
    // reverses.
    scope.reset();
    scope = std::make_unique<MachineScope>(kRestartMachine, state);
    EXPECT_EQ(Processor("shift").firmware, "1.50");
    EXPECT_EQ(Processor("moving").sasAddress, moved);
    ASSERT_EQ(Download(0x5F3A1C0000410004ull, 0x0E, Sim::EncodeSRecords(Image("OR-BP-EXP 8SFF", "1.40"))).scsiStatus, 0);
    ASSERT_EQ(Activate(0x5F3A1C0000410004ull).scsiStatus, 0);
    EXPECT_EQ(Processor("shift").sasAddress, shift);
}

TEST_F(EnclosureRestartTest, ADeferredImageRunsAtTheNextPowerOn)
{
    const std::uint64_t moving = Processor("moving").sasAddress;
    ASSERT_EQ(Download(moving, 0x0E, Image("SXB70 ENCL", "1.20")).scsiStatus, 0);
    EXPECT_EQ(Processor("moving").firmware, "1.00");
    scope.reset();
    scope = std::make_unique<MachineScope>(kRestartMachine, state);
    EXPECT_EQ(Processor("moving").firmware, "1.20");
    // It came up under a new address, as after any activation.
    const std::uint64_t moved = Processor("moving").sasAddress;
    EXPECT_NE(moved, moving);
    EXPECT_TRUE(Answers(moved));
}

} // namespace
