/*
 * Feeds hand-built enclosure pages to the commands that read them and checks the version text they
 * give for each component type. For the element descriptors two pages work together: the
 * configuration page says how many elements each type has, and the parser uses those counts to
 * walk the descriptors. Both pages are therefore built from one list of TypeLayout. The buffer
 * command needs a single buffer whose entries name their own type. The last test sends commands
 * through a scripted SCSI device and checks the byte order of the received fields.
 */
#include "devicemodel/sysmod/EnclosureCommands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "devicemodel/sysmod/tests/FakeScsiDevice.h"

namespace {

using namespace Interface::SysMod;
using SysModTest::FakeScsiDevice;
using SysModTest::ScsiAnswer;

// Written to byte 11 of the configuration page, it puts the first type header at 12 + 36 = 48.
constexpr std::uint8_t kPrimaryDescriptorLength = 36;

// The claimed count and the texts are kept apart on purpose: elements goes only into the
// configuration page, elementTexts only into the descriptor page. A test can so claim 255 elements
// and supply three.
struct TypeLayout {
    std::uint8_t elements = 0;
    std::string overall;                    // text of the overall descriptor
    std::vector<std::string> elementTexts;  // one per element, all of one length
};

// Configuration page: only the primary descriptor length and the number of
// possible elements per type header matter here.
std::vector<std::uint8_t> ConfigurationPage(const std::vector<TypeLayout>& types) {
    // Type headers are four bytes each, with the element count in the second. The count of type 3
    // is at 12 + 36 + 12 + 1 = 61.
    std::vector<std::uint8_t> page(kEnclosurePageLength, 0);
    page[11] = kPrimaryDescriptorLength;
    for (std::size_t k = 0; k < types.size(); ++k)
        page[12 + kPrimaryDescriptorLength + 4 * k + 1] = types[k].elements;
    return page;
}

// After an 8-byte header, each type contributes its overall descriptor and then one descriptor per
// text, with nothing to mark where a type ends. Only the counts in the configuration page tell the
// parser that.
std::vector<std::uint8_t> ElementDescriptorPage(const std::vector<TypeLayout>& types) {
    std::vector<std::uint8_t> page(8, 0);
    page[0] = 0x07;
    auto descriptor = [&](const std::string& text) {
        // A descriptor is four bytes, the last holding the text length, followed by the text. The
        // length is one byte, so texts must not exceed 255 characters.
        page.insert(page.end(), {0, 0, 0, static_cast<std::uint8_t>(text.size())});
        page.insert(page.end(), text.begin(), text.end());
    };
    for (const TypeLayout& type : types) {
        descriptor(type.overall);
        for (const std::string& text : type.elementTexts)
            descriptor(text);
    }
    // Short pages are padded with zeros, and long ones are cut, possibly in the middle of a
    // descriptor. The page end test relies on the cut.
    page.resize(kEnclosurePageLength, 0);
    return page;
}

std::vector<TypeLayout> TwentyTwoTypes() {
    // The index is the position later passed to GetVersions. Positions left at their defaults have
    // no elements but still take four bytes for an empty overall descriptor.
    std::vector<TypeLayout> types(22);
    types[0] = {1, "PSU", {"abc"}};            // walked past, carries nothing
    types[3] = {1, "0130", {"zzzzzz"}};        // overall text wins
    types[4] = {2, "", {"0126", "0126"}};      // one entry per element
    types[5] = {1, "", {""}};                  // nothing to read
    types[10] = {3, "", {"1.0a", "    ", "2.5 "}};
    types[12] = {1, "0130", {"x"}};
    types[16] = {0, "9999", {}};               // no possible elements
    return types;
}

TEST(EnclosureCommandsTest, ElementDescriptorVersionsPerType) {
    const auto types = TwentyTwoTypes();
    const auto configuration = ConfigurationPage(types);
    auto elementPage = ElementDescriptorPage(types);
    ReadEnclosureSubcomponentVersions2 command(elementPage.data());
    EXPECT_TRUE(command.ParseVersions(configuration.data()));

    EXPECT_EQ(command.GetVersions(0), "");
    EXPECT_EQ(command.GetVersions(3), "(1) 0130");
    EXPECT_EQ(command.GetVersions(4), "(1) 0126, (2) 0126");
    EXPECT_EQ(command.GetVersions(5), "");
    // The blank second element is left out and the numbers run over what remains, so the third
    // element becomes (2). The letter of "1.0a" and the trailing space of "2.5 " are dropped.
    EXPECT_EQ(command.GetVersions(10), "(1) 1.0, (2) 2.5");
    EXPECT_EQ(command.GetVersions(16), "");
    // Position 6 is empty and takes the text of position 12.
    EXPECT_EQ(command.GetVersions(12), "(1) 0130");
    EXPECT_EQ(command.GetVersions(6), "(1) 0130");
}

TEST(EnclosureCommandsTest, ElementDescriptorWalkEndsAtThePageEnd) {
    auto types = TwentyTwoTypes();
    // A type that claims 255 elements of 255 bytes runs far past the page.
    types[1] = {255, "", std::vector<std::string>(3, std::string(255, 'x'))};
    const auto configuration = ConfigurationPage(types);
    auto elementPage = ElementDescriptorPage(types);
    ReadEnclosureSubcomponentVersions2 command(elementPage.data());
    EXPECT_TRUE(command.ParseVersions(configuration.data()));
    // The 255 claimed elements use up the descriptors of all later types, so position 4 never gets
    // its two texts.
    EXPECT_EQ(command.GetVersions(4), "");

    // Element descriptors of a version-carrying type cut by the page end.
    std::vector<TypeLayout> cut(22);
    cut[3] = {255, "", std::vector<std::string>(200, "0101")};
    const auto cutConfiguration = ConfigurationPage(cut);
    auto cutPage = ElementDescriptorPage(cut);
    ReadEnclosureSubcomponentVersions2 cutCommand(cutPage.data());
    EXPECT_TRUE(cutCommand.ParseVersions(cutConfiguration.data()));
    // Three empty types and the overall descriptor take 16 bytes after the
    // header: (1032 - 24) / 8 whole element descriptors fit.
    EXPECT_NE(cutCommand.GetVersions(3).find("(126) 0101"), std::string::npos);
    // The 126 descriptors take 1008 bytes and end exactly at the page end, so the next one would
    // already lie outside.
    EXPECT_EQ(cutCommand.GetVersions(3).find("(127)"), std::string::npos);
}

TEST(EnclosureCommandsTest, BufferVersionsByComponentType) {
    std::vector<std::uint8_t> buffer(ReadEnclosureSubcomponentVersions::kLength, 0);
    auto entry = [&](int index, std::uint8_t tag, std::uint8_t type, const char* version) {
        // Entries are eight bytes long after a 4-byte header: entry 5 starts at 44. The version is
        // four characters without a terminator.
        std::uint8_t* e = &buffer[4 + 8 * index];
        e[0] = tag;
        e[2] = type;
        std::memcpy(e + 4, version, 4);
    };
    entry(0, 0x10, 1, "0126");
    entry(1, 0x10, 1, "0126");
    entry(2, 0x10, 9, "1111");  // no such type
    entry(3, 0x10, 2, "    ");  // no version
    entry(4, 0x10, 0, "1.05");
    entry(5, 0x11, 3, "2222");  // ends the list
    entry(6, 0x10, 3, "3333");
    ReadEnclosureSubcomponentVersions command(buffer.data());
    EXPECT_TRUE(command.ParseVersions());
    // Results are found by the type byte, not by the entry's place: type 0 was written as the
    // fifth entry.
    EXPECT_EQ(command.GetVersions(0), "(1) 1.05");
    EXPECT_EQ(command.GetVersions(1), "(1) 0126, (2) 0126");
    EXPECT_EQ(command.GetVersions(2), "");
    // Both entries of type 3 are lost: the first has the tag that ends the list, the second comes
    // after it.
    EXPECT_EQ(command.GetVersions(3), "");

    // All twenty entries in use: the walk stops at the buffer's end.
    std::vector<std::uint8_t> full(ReadEnclosureSubcomponentVersions::kLength, 0);
    for (int i = 0; i < 20; ++i) {
        full[4 + 8 * i] = 0x10;
        full[4 + 8 * i + 2] = 6;
        std::memcpy(&full[4 + 8 * i + 4], "0001", 4);
    }
    ReadEnclosureSubcomponentVersions fullCommand(full.data());
    fullCommand.ParseVersions();
    EXPECT_NE(fullCommand.GetVersions(6).find("(20) 0001"), std::string::npos);
}

TEST(EnclosureCommandsTest, PagesTurnTheirHeaderToHostOrder) {
    FakeScsiDevice device;
    ScsiAnswer configuration;
    configuration.data.assign(kEnclosurePageLength, 0);
    configuration.data[2] = 0x01;
    configuration.data[3] = 0x02;
    configuration.data[4] = 0xA0;
    configuration.data[7] = 0x0B;
    std::memcpy(&configuration.data[44], "1.2a", 4);
    ScsiAnswer asic;
    asic.data.assign(24, 0);
    asic.data[20] = 0x01;
    asic.data[23] = 0x04;
    // The answers are used up in this order, so the configuration page has to be sent for first.
    device.script = {configuration, asic};

    std::vector<std::uint8_t> page(kEnclosurePageLength);
    ReadEnclosureConfigurationDiagnosticPage read(page.data());
    ASSERT_TRUE(read.Send(&device));
    std::uint16_t length;
    std::uint32_t generation;
    std::memcpy(&length, &page[2], 2);
    std::memcpy(&generation, &page[4], 4);
    // The bytes 01 02 must read as 0x0102 through a plain memory copy, which shows that Send
    // swapped them in the caller's own buffer.
    EXPECT_EQ(length, 0x0102);
    EXPECT_EQ(generation, 0xA000000Bu);
    EXPECT_EQ(read.GetProductRevisionLevel(), "1.2");

    std::uint8_t record[24];
    ReadExpanderAsicRevision revision(record);
    ASSERT_TRUE(revision.Send(&device));
    std::uint32_t value;
    std::memcpy(&value, record + 20, 4);
    EXPECT_EQ(value, 0x01000004u);
}

} // namespace
