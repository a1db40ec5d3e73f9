// The device address text: splitting, joining and the field readers.
#include <gtest/gtest.h>

#include "devicemodel/sysmod/DeviceAddress.h"

namespace {

using namespace Interface::SysMod;

DeviceAddressFields NumberedFields() {
    DeviceAddressFields fields;
    for (std::size_t i = 0; i < fields.size(); ++i)
        fields[i] = "f" + std::to_string(i);
    return fields;
}

std::string AddressWith(std::initializer_list<std::pair<std::size_t, std::string>> values) {
    DeviceAddressFields fields;
    for (const auto& [index, value] : values)
        fields[index] = value;
    return JoinDeviceAddress(fields);
}

TEST(DeviceAddressTest, JoinAndSplitRoundTrip) {
    const DeviceAddressFields fields = NumberedFields();
    const std::string text = JoinDeviceAddress(fields);
    EXPECT_EQ(text.substr(0, 8), "f0\r\nf1\r\n");
    EXPECT_EQ(text.substr(text.size() - 5), "\r\nf26");

    DeviceAddressFields back;
    ASSERT_TRUE(SplitDeviceAddress(text, back));
    EXPECT_EQ(back, fields);

    // An address whose last field is empty ends in CR LF.
    DeviceAddressFields lastEmpty = fields;
    lastEmpty[26].clear();
    ASSERT_TRUE(SplitDeviceAddress(JoinDeviceAddress(lastEmpty), back));
    EXPECT_EQ(back[26], "");
    EXPECT_EQ(back[25], "f25");
}

TEST(DeviceAddressTest, OnlyTextsOfExactly27FieldsAreAccepted) {
    const std::string whole = JoinDeviceAddress(NumberedFields());
    for (const std::string& text : {std::string(), std::string("f0"), whole.substr(0, whole.rfind("\r\n")),
                                    whole + "\r\nextra", whole + "\r\n"}) {
        DeviceAddressFields fields = NumberedFields();
        EXPECT_FALSE(SplitDeviceAddress(text, fields)) << text.size();
        for (const auto& field : fields)
            EXPECT_EQ(field, "");
    }
}

TEST(DeviceAddressTest, SeparatorsInsideDeviceTextsCannotShiftLaterFields) {
    DeviceAddressFields fields;
    fields[AddressField::SerialNumber] = std::string("SER\r\nIAL\0X\0", 11);
    fields[AddressField::Model] = "VENDOR\nMODEL\r";
    fields[AddressField::AddressKind] = "5";
    fields[AddressField::TransportAddress] = "CISS:0000000000000000";

    DeviceAddressFields back;
    ASSERT_TRUE(SplitDeviceAddress(JoinDeviceAddress(fields), back));
    EXPECT_EQ(back[AddressField::SerialNumber], "SERIALX");
    EXPECT_EQ(back[AddressField::Model], "VENDORMODEL");
    EXPECT_EQ(back[AddressField::AddressKind], "5");
    EXPECT_EQ(back[AddressField::TransportAddress], "CISS:0000000000000000");
}

TEST(DeviceAddressTest, NumberBaseAndKindReaders) {
    const std::string a = AddressWith({{AddressField::BaseId, "PCI\\1"},
                                       {AddressField::TransportAddress, "CISS:0000000000000000"},
                                       {AddressField::Model, "one"},
                                       {AddressField::DeviceNumber, " 12x"}});
    const std::string b = AddressWith({{AddressField::BaseId, "PCI\\1"},
                                       {AddressField::TransportAddress, "CISS:0000000000000000"},
                                       {AddressField::Model, "two"}});
    const std::string c = AddressWith({{AddressField::BaseId, "PCI\\2"},
                                       {AddressField::TransportAddress, "CISS:0000000000000000"}});
    EXPECT_TRUE(IsSameDeviceAddress(a, b));
    EXPECT_FALSE(IsSameDeviceAddress(a, c));
    EXPECT_EQ(GetDeviceNumberFromAddress(a), 12);
    EXPECT_EQ(GetDeviceNumberFromAddress(b), 0);
    EXPECT_EQ(GetBaseIdFromAddress(c), "PCI\\2");
    // A text of the wrong shape has no fields to read, too short or too long.
    EXPECT_EQ(GetBaseIdFromAddress("PCI\\2"), "");
    EXPECT_EQ(GetBaseIdFromAddress(c + "\r\nmore"), "");
    EXPECT_EQ(GetDeviceNumberFromAddress(a + "\r\nmore"), 0);

    const std::pair<const char*, std::uint16_t> kinds[] = {
        {"PHYSICAL_DRIVE", 0}, {"TAPE_DRIVE", 1}, {"EXPANDER", 5}, {"SEP", 6},
        {"expander", 8},       {"SEP ", 8},       {"", 8},         {"LOCAL_LOGICAL_DRIVE", 8}};
    for (const auto& [kind, code] : kinds)
        EXPECT_EQ(GetDeviceKindCode(AddressWith({{AddressField::DeviceKind, kind}})), code) << kind;
}

TEST(DeviceAddressTest, CissLunNumber) {
    struct Case {
        const char* transport;
        const char* kind;
        std::uint16_t number;
    } cases[] = {
        {"CISS:0000000000000000", "LOCAL_LOGICAL_DEVICE", 0},
        {"CISS:0000070000000000", "EXTERNAL_LOGICAL_DEVICE", 7},
        {"CISS:0000070000000000", "LOCAL_LOGICAL_DEVICE", 7},
        {"CISS:00000007C5000000", "PHYSICAL_DRIVE", 7},
        {"CISS:00000000C5000000", "PHYSICAL_DRIVE", 0},
        {"CISS:000000C500000000", "PHYSICAL_DRIVE", 5},   // C5 & 3F
        {"CSMI:4:5000000000000001", "PHYSICAL_DRIVE", 0},
        {"CISS", "PHYSICAL_DRIVE", 0},
    };
    for (const Case& c : cases) {
        const std::string address =
            AddressWith({{AddressField::TransportAddress, c.transport}, {AddressField::DeviceKind, c.kind}});
        EXPECT_EQ(GetCissLunNumber(address), c.number) << c.transport << " " << c.kind;
    }
}

TEST(DeviceAddressTest, CsmiAndTransportAddressReaders) {
    const std::string csmi = AddressWith({{AddressField::TransportAddress, "CSMI:7:ABCD"},
                                          {AddressField::SecondAddress, "CSMI:3:5000000000000002"}});
    EXPECT_EQ(GetCsmiAddressNumber(csmi), 7);
    EXPECT_EQ(GetTransportAddressText(csmi), "ABCD");
    EXPECT_EQ(GetCsmiPortNumber(csmi), 3);
    EXPECT_EQ(GetCsmiPortText(csmi), "5000000000000002");

    const std::string noColon = AddressWith({{AddressField::TransportAddress, "CSMI:7"}});
    EXPECT_EQ(GetCsmiAddressNumber(noColon), 0);
    EXPECT_EQ(GetTransportAddressText(noColon), "");

    const std::string ciss = AddressWith({{AddressField::TransportAddress, "CISS:0102030405060708"}});
    EXPECT_EQ(GetCsmiAddressNumber(ciss), 0);
    EXPECT_EQ(GetTransportAddressText(ciss), "0102030405060708");
    std::uint8_t bytes[8];
    GetTransportAddressBytes(ciss, bytes);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(bytes[i], i + 1);

    GetTransportAddressBytes(AddressWith({{AddressField::TransportAddress, "SCSI:1:2:3"}}), bytes);
    for (auto byte : bytes)
        EXPECT_EQ(byte, 0);
}

TEST(DeviceAddressTest, ParseScsiAddressLeavesPartsAfterAMissingSeparator) {
    struct Case {
        const char* text;
        std::uint8_t path, target, lun;
    } cases[] = {
        {"SCSI:1:2:3", 1, 2, 3},
        {"SCSI:4:5", 4, 5, 99},
        {"SCSI:6", 6, 99, 99},
        {"CISS:1:2:3", 99, 99, 99},
    };
    for (const Case& c : cases) {
        std::uint8_t path = 99, target = 99, lun = 99;
        ParseScsiAddress(c.text, path, target, lun);
        EXPECT_EQ(path, c.path) << c.text;
        EXPECT_EQ(target, c.target) << c.text;
        EXPECT_EQ(lun, c.lun) << c.text;
    }
}

} // namespace
