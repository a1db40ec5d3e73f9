// A CSMI host bus adapter as discovery walks it: its information requests,
// its phys, SMP REPORT GENERAL and DISCOVER through the expander chain, and
// SSP pass-through to the drives and enclosure processors found.
#include "DeviceRequests.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

using namespace SimTest;
namespace Phy = win::CsmiPhyInfoLayout;

// Looks at one CSMI host bus adapter from outside, through the requests that discovery software
// sends. The fixture opens the default machine and resolves the path of hba1. Walk starts from the
// adapter's phy table, recurses through expanders with SMP, and sends INQUIRY over SSP to the end
// devices it reaches, giving a map keyed by SAS address. Some tests take their targets from that
// map, while others read the phy table directly to find the front expander. The last test leaves
// the fixture aside and sends SSP to an array controller.
class CsmiHostBusAdapterTest : public ::testing::Test {
protected:
    // Declared before path because members are initialised in declaration order, and path is
    // resolved through scope.
    MachineScope scope{DefaultDescription(), ""};
    std::string path = scope.Path("hba1");

    // What the walk keeps for one end device. adapterPhy is the adapter's own phy through which
    // the walk entered, not the expander's phy. parent is the address of the expander that
    // reported the device, or 0 when it is attached directly to the adapter.
    struct Found {
        std::uint8_t adapterPhy = 0;
        std::uint8_t peripheralType = 0xFF;  // INQUIRY byte 0
        std::string product;
        std::uint64_t parent = 0;
    };

    // The walk of device discovery: every end device answers INQUIRY, every
    // expander is asked REPORT GENERAL and DISCOVER for each of its phys;
    // an address met again is not walked again.
    std::map<std::uint64_t, Found> Walk(int* smpRequests = nullptr)
    {
        std::map<std::uint64_t, Found> found;
        // Expanders already entered, shared by all the recursive calls of one walk.
        std::set<std::uint64_t> expanders;
        const auto info = CsmiPhyInfo(path);
        EXPECT_EQ(ReturnCode(info), 0u);
        // A std::function rather than an auto lambda, because the body calls itself through this
        // name and captures it by reference.
        std::function<void(std::uint8_t, std::uint8_t, std::uint64_t, std::uint64_t, bool)> visit =
            [&](std::uint8_t phy, std::uint8_t port, std::uint64_t address, std::uint64_t parent, bool expander) {
                if (!expander) {
                    const SspAnswer inquiry = CsmiSsp(path, phy, address, {0x12, 0, 0, 0, 0x74, 0}, kIn, Zeros(116));
                    // A device that fails INQUIRY is left out without failing the walk. One met
                    // twice is asked twice, but keeps the entry of the first meeting.
                    if (inquiry.returnCode == 0 && inquiry.scsiStatus == 0 && !found.count(address)) {
                        // The product field is 16 characters padded with blanks, which is why the
                        // tests compare names with their trailing blanks.
                        found[address] = {phy, inquiry.data[0], Text(inquiry.data, 16, 16), parent};
                    }
                    return;
                }
                // Ends the recursion. The adapter's four phys of the wide port name the same
                // expander, and linked expanders name each other, so without this check the walk
                // would go back and forth forever.
                if (!expanders.insert(address).second) {
                    return;
                }
                const SmpAnswer general = CsmiSmp(path, phy, port, address, 0x00, 4);
                if (smpRequests != nullptr) {
                    ++*smpRequests;
                }
                // A failed ASSERT returns from this call of visit only: the failure is recorded,
                // but the callers go on with their remaining phys.
                ASSERT_EQ(general.returnCode, 0u);
                ASSERT_GE(general.response.size(), 10u);
                // Byte 9 of REPORT GENERAL is the number of phys, hence the size check of at least
                // 10 bytes above.
                for (std::uint8_t i = 0; i < general.response[9]; ++i) {
                    const SmpAnswer discover = SmpDiscover(path, phy, port, address, i);
                    if (smpRequests != nullptr) {
                        ++*smpRequests;
                    }
                    ASSERT_EQ(discover.response.at(2), 0) << "phy " << int(i);
                    // The attached SAS address is big-endian in bytes 24 to 31 of the DISCOVER
                    // response.
                    const std::uint64_t attached = Big(discover.response, 24, 8);
                    const int type = (discover.response[12] >> 4) & 7;
                    // A phy that gives the expander's own address as its peer leads nowhere new.
                    if (attached == address) {
                        continue;
                    }
                    // Types 2 and 3 are expanders and are walked in turn. An end device, type 1,
                    // is visited only if it sits on a virtual phy (byte 43, bit 7) or is an SSP or
                    // SATA target (0x08 or 0x01 in byte 15). The upstream phy 23 of the front
                    // expander has type 1 but target bits 0x00, so the adapter is not sent an
                    // INQUIRY.
                    if (type == 2 || type == 3) {
                        visit(phy, port, attached, address, true);
                    } else if (type == 1 &&
                               ((discover.response[43] & 0x80) != 0 || (discover.response[15] & 0x09) != 0)) {
                        visit(phy, port, attached, address, false);
                    }
                }
            };
        for (std::uint8_t i = 0; i < info[Phy::kPhyCount]; ++i) {
            const std::size_t e = Phy::kEntries + Phy::kEntrySize * i;
            // The CSMI table keeps the device type in the high half of the byte: 0x10 here is the
            // type that DISCOVER gives as 1 after its shift, and 0x20 is its 2.
            const std::uint8_t type = info[e + Phy::kAttachedDeviceType];
            const std::uint8_t protocols = info[e + Phy::kAttachedTargetProtocols];
            const std::uint64_t address = Big(info, e + Phy::kAttachedSasAddress, 8);
            // The same target bits as in the expander walk: 0x09 accepts SSP or SATA. Expanders
            // must offer SMP, 0x02, instead, since they are questioned through it.
            if (type == 0x10 && (protocols & 0x09) != 0) {
                visit(info[e + Phy::kPhyIdentifier], info[e + Phy::kPortIdentifier], address, 0, false);
            } else if ((type == 0x20 || type == 0x30) && (protocols & 0x02) != 0) {
                visit(info[e + Phy::kPhyIdentifier], info[e + Phy::kPortIdentifier], address, 0, true);
            }
        }
        return found;
    }
};

// Each request goes out and comes back in one buffer. The answer follows a 28-byte header, so a
// field at offset 16 of the configuration is read at 28 + 16 = 44.
TEST_F(CsmiHostBusAdapterTest, InformationRequestsDescribeTheAdapter)
{
    auto driver = CsmiBuffer(win::CSMI_SIGNATURE_ALL, win::CSMI_GET_DRIVER_INFO, win::CSMI_DRIVER_INFO_SIZE);
    // sent tells that the control code was accepted, while the return code in the header tells
    // what the driver made of the request. A full check needs both.
    ASSERT_TRUE(IoControl(path, win::IOCTL_SCSI_MINIPORT, driver).sent);
    EXPECT_EQ(ReturnCode(driver), 0u);
    EXPECT_EQ(Text(driver, 28, 81), "orsas2.sys");
    EXPECT_EQ(Little(driver, 28 + 162, 2), 2u);
    EXPECT_EQ(Little(driver, 28 + 164, 2), 51u);

    auto config = CsmiBuffer(win::CSMI_SIGNATURE_ALL, win::CSMI_GET_CONTROLLER_CONFIG, win::CSMI_CONTROLLER_CONFIG_SIZE);
    IoControl(path, win::IOCTL_SCSI_MINIPORT, config);
    EXPECT_EQ(Little(config, 28 + 16, 2), 3u);  // slot
    EXPECT_EQ(config[28 + 20], 48);             // PCI bus
    EXPECT_EQ(Text(config, 28 + 52, 81), "OHB5C2D4E6F");
    // Four 16-bit version parts side by side. The expectations below look at the first and the
    // third.
    const std::uint64_t firmware[4] = {Little(config, 28 + 134, 2), Little(config, 28 + 136, 2),
                                       Little(config, 28 + 138, 2), Little(config, 28 + 140, 2)};
    EXPECT_EQ(firmware[0], 20u);
    EXPECT_EQ(firmware[2], 7u);
    EXPECT_EQ(Little(config, 28 + 142, 2), 7u);  // option ROM major
    EXPECT_EQ(Little(config, 28 + 144, 2), 39u);

    auto status = CsmiBuffer(win::CSMI_SIGNATURE_ALL, win::CSMI_GET_CONTROLLER_STATUS, win::CSMI_CONTROLLER_STATUS_SIZE);
    IoControl(path, win::IOCTL_SCSI_MINIPORT, status);
    EXPECT_EQ(Little(status, 28, 4), win::CSMI_CONTROLLER_STATUS_OK);

    // The NVMe adapter's driver offers no CSMI.
    auto other = CsmiBuffer(win::CSMI_SIGNATURE_ALL, win::CSMI_GET_DRIVER_INFO, win::CSMI_DRIVER_INFO_SIZE);
    EXPECT_FALSE(IoControl(scope.Path("nvme1"), win::IOCTL_SCSI_MINIPORT, other).sent);
}

// Reads the raw phy table without walking it, so a mistake in the table shows here apart from any
// mistake in discovery.
TEST_F(CsmiHostBusAdapterTest, PhysShowAWidePortToTheExpanderAndADirectDrive)
{
    const auto info = CsmiPhyInfo(path);
    ASSERT_EQ(info[Phy::kPhyCount], 8);
    // Reads one byte of one record: entry(4, f) is the byte at kEntries + 4 * kEntrySize + f.
    auto entry = [&](int phy, std::size_t field) { return info[Phy::kEntries + Phy::kEntrySize * phy + field]; };
    auto attached = [&](int phy) { return Big(info, Phy::kEntries + Phy::kEntrySize * phy + Phy::kAttachedSasAddress, 8); };
    // What makes a wide port is that phys 0 to 3 share both the port identifier and the attached
    // address. Each is compared with phy 0, so the values themselves are not fixed here.
    for (int phy = 0; phy < 4; ++phy) {
        EXPECT_EQ(entry(phy, Phy::kPhyIdentifier), phy);
        EXPECT_EQ(entry(phy, Phy::kAttachedDeviceType), 0x20);
        EXPECT_EQ(entry(phy, Phy::kAttachedTargetProtocols), 0x02);
        EXPECT_EQ(entry(phy, Phy::kPortIdentifier), entry(0, Phy::kPortIdentifier));
        EXPECT_EQ(attached(phy), attached(0));
    }
    EXPECT_EQ(entry(4, Phy::kAttachedDeviceType), 0x10);
    EXPECT_EQ(entry(4, Phy::kAttachedTargetProtocols), 0x01);  // SATA
    // An empty phy keeps its record in the table, with device type and link rate both zero.
    EXPECT_EQ(entry(5, Phy::kAttachedDeviceType), 0x00);
    EXPECT_EQ(entry(4, Phy::kNegotiatedLinkRate), 0x0A);
    EXPECT_EQ(entry(5, Phy::kNegotiatedLinkRate), 0x00);
}

TEST_F(CsmiHostBusAdapterTest, DiscoveryWalksTheExpanderChainOnce)
{
    // Counts requests rather than devices, because the map would look the same if an expander were
    // questioned repeatedly. The total of 40 holds only if each expander is entered once.
    int smpRequests = 0;
    const auto found = Walk(&smpRequests);
    // Two expanders: REPORT GENERAL and one DISCOVER per phy each (25 and 13).
    EXPECT_EQ(smpRequests, 2 + 25 + 13);
    std::map<std::uint8_t, int> byType;
    std::set<std::string> products;
    for (const auto& [address, device] : found) {
        ++byType[device.peripheralType];
        products.insert(device.product);
    }
    EXPECT_EQ(byType[0x00], 7);  // drives
    EXPECT_EQ(byType[0x0D], 2);  // enclosure processors
    EXPECT_TRUE(products.count("SXB24 ENCL G2   "));
    EXPECT_TRUE(products.count("SXB12 ENCL      "));
    EXPECT_TRUE(products.count("OSA240G BOOT    "));
    // The rear processor hangs from the rear expander, which hangs from the front one.
    std::uint64_t rearSep = 0;
    for (const auto& [address, device] : found) {
        if (device.product == "SXB12 ENCL      ") {
            rearSep = address;
        }
    }
    // at throws if the rear processor was not found, since rearSep would still be 0 and the walk
    // files no device under it.
    const std::uint64_t rear = found.at(rearSep).parent;
    bool rearBehindFront = false;
    for (const auto& [address, device] : found) {
        rearBehindFront = rearBehindFront || (device.parent != rear && device.parent != 0);
    }
    EXPECT_TRUE(rearBehindFront);
}

TEST_F(CsmiHostBusAdapterTest, ExpanderPhysNameTheirPeers)
{
    const auto info = CsmiPhyInfo(path);
    // Phy 0 belongs to the wide port, so its attached address is that of the front expander. Its
    // port identifier goes with the SMP requests below.
    const std::uint64_t front = Big(info, Phy::kEntries + Phy::kAttachedSasAddress, 8);
    const std::uint8_t port = info[Phy::kEntries + Phy::kPortIdentifier];
    const SmpAnswer general = CsmiSmp(path, 0, port, front, 0x00, 4);
    ASSERT_EQ(general.returnCode, 0u);
    EXPECT_EQ(general.response[0], 0x41);
    EXPECT_EQ(general.response[9], 25);
    // A self-configuring table of route indexes, not one configured from outside.
    EXPECT_EQ(general.response[10] & 0x01, 0);
    EXPECT_NE(Big(general.response, 6, 2), 0u);
    // The enclosure is named as its own enclosure processor names it.
    const SmpAnswer sep = SmpDiscover(path, 0, port, front, 24);
    // RECEIVE DIAGNOSTIC RESULTS for page 01h, with an allocation length of 0x0400, or 1024 bytes.
    // It goes to the address that phy 24 has just named, so the processor is found through the
    // expander itself.
    const SspAnswer enclosure = CsmiSsp(path, 0, Big(sep.response, 24, 8), {0x1C, 0x01, 0x01, 0x04, 0x00, 0},
                                        kIn, Zeros(1024));
    ASSERT_EQ(enclosure.scsiStatus, 0);
    // Both answers hold the eight-byte enclosure identifier at byte 12, so the two offsets are
    // alike although the formats differ.
    EXPECT_EQ(Big(general.response, 12, 8), Big(enclosure.data, 12, 8));
    const SmpAnswer manufacturer = CsmiSmp(path, 0, port, front, 0x01, 4);
    EXPECT_EQ(manufacturer.response[8] & 0x01, 1);  // SAS-1.1 format

    // One row states what DISCOVER must say about one phy of the front expander.
    struct Case {
        std::uint8_t phy;
        int type;           // attached device type (bits 6-4 of byte 12)
        std::uint8_t target;  // attached target protocols
        bool virtualPhy;
        int routing;        // routing attribute (byte 44)
    };
    const Case cases[] = {
        {0, 1, 0x08, false, 0},   // SAS drive
        {3, 1, 0x01, false, 0},   // SATA drive
        {24, 1, 0x08, true, 0},   // the enclosure processor on the virtual phy
        {20, 2, 0x02, false, 2},  // wide port to the rear expander: table routing
        {21, 2, 0x02, false, 2},
        {23, 1, 0x00, false, 1},  // upstream: the adapter, an initiator only; subtractive
        {5, 0, 0x00, false, 0},   // nothing
    };
    // Besides the columns of the row, each answer must echo function 0x10 and the phy number asked
    // for, and give the expander's own address in bytes 16 to 23.
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.phy));
        const SmpAnswer d = SmpDiscover(path, 0, port, front, c.phy);
        ASSERT_EQ(d.returnCode, 0u);
        EXPECT_EQ(d.response[1], 0x10);
        EXPECT_EQ(d.response[2], 0x00);
        EXPECT_EQ(d.response[9], c.phy);
        EXPECT_EQ((d.response[12] >> 4) & 7, c.type);
        EXPECT_EQ(d.response[15], c.target);
        EXPECT_EQ((d.response[43] & 0x80) != 0, c.virtualPhy);
        EXPECT_EQ(d.response[44] & 0x0F, c.routing);
        EXPECT_EQ(Big(d.response, 16, 8), front);
    }
    // The upstream link seen from both ends: the peer of expander phy 23 is the address that the
    // adapter gives for its own phy 0.
    EXPECT_EQ(Big(SmpDiscover(path, 0, port, front, 23).response, 24, 8), Big(info, Phy::kEntries + Phy::kSasAddress, 8));
    // With 25 phys numbered from 0, 24 is the last and 25 the first beyond. The expander refuses
    // in byte 2 of its SMP response, whereas an address with nobody behind it fails in the
    // driver's return code.
    EXPECT_EQ(SmpDiscover(path, 0, port, front, 25).response[2], 0x10);  // phy does not exist
    EXPECT_EQ(CsmiSmp(path, 0, port, front, 0x7E, 4).response[2], 0x01);  // unknown function
    EXPECT_NE(CsmiSmp(path, 0, port, 0x1234, 0x00, 4).returnCode, 0u);   // nobody there
}

// Picks one SAS and one SATA drive out of the walk, then compares how each answers the same
// commands.
TEST_F(CsmiHostBusAdapterTest, SspCarriesCdbsToDrivesAndProcessors)
{
    const auto found = Walk();
    std::uint64_t sas = 0, sata = 0;
    for (const auto& [address, device] : found) {
        if (device.product == "OSA480G ECO     ") {
            sata = address;
        }
        // Unit serial number page 80h: byte 3 holds the length and the text starts at byte 4. The
        // status is checked first, so a refused page is not read as a serial number.
        const SspAnswer serial = CsmiSsp(path, 0, address, {0x12, 0x01, 0x80, 0, 0xFF, 0}, kIn, Zeros(255));
        if (serial.scsiStatus == 0 && Text(serial.data, 4, serial.data[3]) == "OHD9K1A0001") {
            sas = address;
        }
    }
    // Zero means the drive was not met, and the requests below would then go to the wrong address.
    ASSERT_NE(sas, 0u);
    ASSERT_NE(sata, 0u);

    const SspAnswer sasInquiry = CsmiSsp(path, 0, sas, {0x12, 0, 0, 0, 96, 0}, kIn, Zeros(96));
    EXPECT_EQ(Text(sasInquiry.data, 8, 8), "ORRIN   ");
    EXPECT_EQ(sasInquiry.sspStatus, 1);  // completed
    const SspAnswer sataInquiry = CsmiSsp(path, 0, sata, {0x12, 0, 0, 0, 96, 0}, kIn, Zeros(96));
    EXPECT_EQ(Text(sataInquiry.data, 8, 8), "ATA     ");  // translated for the SATA drive
    EXPECT_EQ(Text(sataInquiry.data, 32, 4), "1A20");

    // A shorter answer than asked: the bytes transferred say so.
    const SspAnswer page = CsmiSsp(path, 0, sas, {0x12, 0x01, 0x80, 0, 0xFF, 0}, kIn, Zeros(255));
    // Four header bytes and the eleven characters of OHD9K1A0001 make 15, out of 255 asked for.
    EXPECT_EQ(page.transferred, 4u + 11u);

    // An unsupported command answers with sense data.
    const SspAnswer bad = CsmiSsp(path, 0, sas, {0xFF, 0, 0, 0, 0, 0}, kIn, Zeros(8));
    // The driver did carry the command, so its return code is 0 and the refusal shows as SCSI
    // status 2, check condition. The sense data is fixed format: key 5 in byte 2 is an illegal
    // request, and code 0x20 in byte 12 an invalid operation code.
    EXPECT_EQ(bad.returnCode, 0u);
    EXPECT_EQ(bad.scsiStatus, 2);
    ASSERT_GE(bad.response.size(), 14u);
    EXPECT_EQ(bad.response[2] & 0x0F, 0x05);
    EXPECT_EQ(bad.response[12], 0x20);

    // No device at an address: the driver fails the request.
    EXPECT_NE(CsmiSsp(path, 0, 0x5000000000000001ull, {0x00, 0, 0, 0, 0, 0}, kNone, {}).returnCode, 0u);
}

TEST_F(CsmiHostBusAdapterTest, PauseAndResumeTakeAKnownAddress)
{
    const auto found = Walk();
    ASSERT_FALSE(found.empty());
    // Each opcode is sent twice, first with an address from the walk and then with 0x42, which is
    // refused. That gives four log records in a known order: pause, refused pause, resume, refused
    // resume.
    for (win::ULONG opcode : {win::CSMI_PAUSE_BACKGROUND, win::CSMI_RESUME_BACKGROUND}) {
        auto buffer = CsmiBuffer(win::CSMI_SIGNATURE_SAS, opcode, win::CSMI_PAUSE_RESUME_SIZE);
        PutBig(buffer, win::CSMI_PAUSE_RESUME_SAS_ADDRESS, 8, found.begin()->first);
        ASSERT_TRUE(IoControl(path, win::IOCTL_SCSI_MINIPORT, buffer).sent);
        EXPECT_EQ(ReturnCode(buffer), 0u);
        // Only the address changes in the reused buffer. The return code of 0 left by the first
        // request cannot pass for a refusal, since the check wants a nonzero one.
        PutBig(buffer, win::CSMI_PAUSE_RESUME_SAS_ADDRESS, 8, 0x42);
        IoControl(path, win::IOCTL_SCSI_MINIPORT, buffer);
        EXPECT_NE(ReturnCode(buffer), 0u);
    }
    const auto log = scope.machine().Log().Find([](const Sim::CommandRecord& r) {
        return r.kind == Sim::RequestKind::Csmi && (r.opcode == 37 || r.opcode == 38);
    });
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].sasAddress, found.begin()->first);
    // The device's flag after each: paused, then resumed; refusals leave none.
    EXPECT_EQ(log[0].backgroundPaused, std::optional<bool>(true));
    EXPECT_EQ(log[1].backgroundPaused, std::nullopt);
    EXPECT_EQ(log[2].backgroundPaused, std::optional<bool>(false));
    // After the resume no address may remain in the adapter's list of paused devices.
    for (const Sim::Adapter& adapter : scope.machine().Snapshot().adapters) {
        if (adapter.id == "hba1") {
            EXPECT_TRUE(adapter.hba->pausedBackground.empty());
        }
    }
}

TEST(CsmiArrayControllerTest, SspToAddressZeroReachesTheControllerItself)
{
    // The road of the PQI driver: a controller command in SSP to SAS address 0.
    MachineScope scope(DefaultDescription(), "");
    // The same controller command takes three roads, SSP, ReadBmic and the SCSI pass-through, and
    // must bring back the same 512 bytes on each.
    const std::string slot1 = scope.Path("slot1");
    const auto cdb = ControllerCdb(0x11, kIn, 0, 0, 512);
    const SspAnswer identify = CsmiSsp(slot1, 0, 0, {cdb.begin(), cdb.end()}, kIn, Zeros(512));
    EXPECT_EQ(identify.returnCode, 0u);
    EXPECT_EQ(identify.scsiStatus, 0);
    EXPECT_EQ(identify.data, ReadBmic(slot1, 0x11, 512).data);
    // Any other address has no device behind an array controller's CSMI.
    EXPECT_NE(CsmiSsp(slot1, 0, 0x1234, {0x00, 0, 0, 0, 0, 0}, kNone, {}).returnCode, 0u);
    // The Windows SCSI pass-through on the controller's node reaches it too.
    const ScsiAnswer sptd = SendScsi(slot1, {cdb.begin(), cdb.end()}, kIn, Zeros(512));
    EXPECT_EQ(sptd.data, identify.data);
}

} // namespace
