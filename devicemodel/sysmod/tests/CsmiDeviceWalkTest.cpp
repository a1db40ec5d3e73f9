// The walk behind a CSMI host bus adapter: its phys, INQUIRY to end
// devices, SMP REPORT GENERAL and DISCOVER to expanders.
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "devicemodel/sysmod/AttachedDeviceDiscovery.h"
#include "devicemodel/sysmod/DeviceAddress.h"
#include "devicemodel/sysmod/tests/LogCapture.h"
#include "devicemodel/sysmod/tests/ScriptedMachine.h"
#include "platform/OpenHandles.h"
#include "platform/StorageIoctl.h"
#include "platform/WinErrors.h"

namespace {

using namespace Interface::SysMod;
using namespace SysModTest;

using Sas = std::array<std::uint8_t, 8>;

constexpr Sas kDiskA = {0x50, 0, 0, 0, 0, 0, 0, 0xA1};
constexpr Sas kTape = {0x50, 0, 0, 0, 0, 0, 0, 0xB1};
constexpr Sas kExpanderE = {0x50, 0, 0, 0, 0, 0, 0, 0xE0};
constexpr Sas kSep = {0x50, 0, 0, 0, 0, 0, 0, 0x0D};
constexpr Sas kExpanderF = {0x50, 0, 0, 0, 0, 0, 0, 0xF0};
constexpr Sas kDiskB = {0x50, 0, 0, 0, 0, 0, 0, 0xA2};
constexpr Sas kNoTarget = {0x50, 0, 0, 0, 0, 0, 0, 0xC1};
constexpr std::uint8_t kChainFamily = 0x70;
constexpr Sas kChainStart = {kChainFamily, 0, 0, 0, 0, 0, 0, 0x01};

// What one expander phy leads to.
struct ExpanderPhy {
    Sas attached;
    std::uint8_t type;  // SMP attached device type (bits 6-4 of byte 12)
    std::uint8_t targetProtocols;
};

// A host bus adapter with disks, a tape, an enclosure processor and two
// expanders that point back at each other.
class ScriptedHba {
public:
    int reportedPhys = 40;
    std::map<Sas, std::vector<ExpanderPhy>> expanders = {
        {kExpanderE,
         {{kSep, 1, 0x08}, {kExpanderE, 2, 0x02}, {kExpanderF, 3, 0x02}, {kNoTarget, 1, 0x00}}},
        {kExpanderF, {{kExpanderE, 2, 0x02}, {kDiskB, 1, 0x01}}},
    };
    std::map<Sas, std::pair<std::uint8_t, std::string>> inquiry = {
        {kDiskA, {0x00, "DISK-A"}}, {kTape, {0x01, "TAPE-1"}}, {kSep, {0x0D, "SEP-1"}}, {kDiskB, {0x00, "DISK-B"}}};
    int discovers = 0;
    // Each expander of this address family names the next one, without end.
    bool endlessChain = false;

    win::DWORD Answer(const IoRequest& request, std::span<std::uint8_t> out) {
        std::memcpy(out.data(), request.input.data(), request.input.size());
        const auto opcode = Le(request.input, 16, 4);
        if (opcode == 20)
            PhyInfo(out);
        else if (opcode == 24)
            Inquiry(request, out);
        else if (opcode == 23)
            Smp(request, out);
        return win::ERROR_SUCCESS;
    }

private:
    void Phy(std::span<std::uint8_t> out, int i, std::uint8_t type, std::uint8_t protocols, const Sas& sas) {
        std::uint8_t* entry = out.data() + 32 + 64 * i;
        entry[20] = static_cast<std::uint8_t>(i);
        entry[28] = static_cast<std::uint8_t>(i / 2);
        entry[36] = type;
        entry[39] = protocols;
        std::memcpy(entry + 48, sas.data(), 8);
    }

    void PhyInfo(std::span<std::uint8_t> out) {
        out[28] = static_cast<std::uint8_t>(reportedPhys);
        Phy(out, 0, 0x10, 0x08, kDiskA);
        Phy(out, 1, 0x10, 0x01, kTape);
        Phy(out, 2, 0x20, 0x02, kExpanderE);  // a wide port: two phys to one expander
        Phy(out, 3, 0x20, 0x02, kExpanderE);
        Phy(out, 4, 0x10, 0x00, kNoTarget);
    }

    static Sas AddressAt(const std::vector<std::uint8_t>& input, std::size_t offset) {
        Sas sas;
        std::memcpy(sas.data(), input.data() + offset, 8);
        return sas;
    }

    void Inquiry(const IoRequest& request, std::span<std::uint8_t> out) {
        const auto found = inquiry.find(AddressAt(request.input, 32));
        if (found == inquiry.end()) {
            PutLe(out, 20, 4, 3);
            return;
        }
        out[368] = found->second.first;
        std::memcpy(out.data() + 368 + 16, found->second.second.data(), found->second.second.size());
        PutLe(out, 364, 4, 116);
    }

    void Smp(const IoRequest& request, std::span<std::uint8_t> out) {
        const Sas address = AddressAt(request.input, 32);
        if (endlessChain && address[0] == kChainFamily) {
            PutLe(out, 1068, 4, 64);
            std::uint8_t* response = out.data() + 1072;
            response[9] = 1;
            if (request.input[45] != 0x00) {
                ++discovers;
                Sas next = address;
                ++next[7];
                response[12] = 0x20;
                response[15] = 0x02;
                std::memcpy(response + 24, next.data(), 8);
            }
            return;
        }
        const auto expander = expanders.find(address);
        if (expander == expanders.end())
            return;
        PutLe(out, 1068, 4, 64);
        std::uint8_t* response = out.data() + 1072;
        if (request.input[45] == 0x00) {
            response[9] = static_cast<std::uint8_t>(expander->second.size());
            return;
        }
        ++discovers;
        const std::size_t phy = request.input[53];
        const ExpanderPhy& target = expander->second.at(phy);
        response[12] = static_cast<std::uint8_t>(target.type << 4);
        response[15] = target.targetProtocols;
        std::memcpy(response + 24, target.attached.data(), 8);
    }
};

class CsmiDeviceWalkTest : public ::testing::Test {
protected:
    void SetUp() override {
        machine.AddDevice("\\\\?\\hba", [this](const IoRequest& request, std::span<std::uint8_t> out) {
            return hba.Answer(request, out);
        });
    }

    static std::string Adapter(const std::string& node = "\\\\?\\hba") {
        DeviceAddressFields fields;
        fields[AddressField::BaseId] = "PCI\\HBA";
        fields[AddressField::Node] = node;
        fields[AddressField::DeviceKind] = "CSMI_HBA";
        return JoinDeviceAddress(fields);
    }

    static std::vector<std::string> Transports(AttachedDeviceLists& devices, std::uint16_t kind) {
        std::vector<std::string> texts;
        for (const std::string& address : devices[kind]) {
            DeviceAddressFields fields;
            SplitDeviceAddress(address, fields);
            texts.push_back(fields[AddressField::TransportAddress] + " " + fields[AddressField::SecondAddress] + " " +
                            fields[AddressField::DeviceKind] + " " + fields[AddressField::AddressKind]);
        }
        return texts;
    }

    ScriptedMachineScope scope;
    ScriptedMachine& machine = scope.machine;
    ScriptedHba hba;
};

TEST_F(CsmiDeviceWalkTest, WalksPhysAndExpandersOnce) {
    LogCapture log(0x08);
    AttachedDeviceLists devices;
    EXPECT_EQ(DiscoverUnmaskedPhysicalDevices(Adapter(), devices), 5);

    EXPECT_EQ(Transports(devices, 0),
              (std::vector<std::string>{"CSMI:0:50000000000000A1 CSMI:0:0000000000000000 PHYSICAL_DRIVE 2",
                                        "CSMI:2:50000000000000A2 CSMI:2:50000000000000F0 PHYSICAL_DRIVE 2"}));
    EXPECT_EQ(Transports(devices, 5),
              (std::vector<std::string>{"CSMI:2:50000000000000E0 CSMI:0:0000000000000000 EXPANDER 2",
                                        "CSMI:2:50000000000000F0 CSMI:2:50000000000000E0 EXPANDER 2"}));
    EXPECT_EQ(Transports(devices, 6),
              (std::vector<std::string>{"CSMI:2:500000000000000D CSMI:2:50000000000000E0 SEP 2"}));
    EXPECT_EQ(devices[1].Size(), 0u);  // the tape is left out

    // Each expander was walked once, with a pause before every DISCOVER.
    EXPECT_EQ(hba.discovers, 6);
    EXPECT_EQ(scope.clock.TotalSleptMilliseconds(), 300u);
    EXPECT_EQ(log.Count("Expander reports 4 phys"), 1);
    EXPECT_EQ(log.Count("Expander reports 2 phys"), 1);
    EXPECT_EQ(log.Count("Sequential Access Device. Product ID: TAPE-1"), 1);
    EXPECT_EQ(log.Count("SES Device. Product ID: SEP-1"), 1);
    EXPECT_EQ(log.Count("CSMI GetPhysInfo returns 40 phys"), 1);
    // Only the 32 entries the answer holds are read.
    EXPECT_EQ(log.Count("Unknown or not connected."), 28);
    EXPECT_EQ(win::OpenDeviceHandleCount(), 0u);
}

TEST_F(CsmiDeviceWalkTest, FailuresListNothing) {
    LogCapture log(0x08);
    AttachedDeviceLists devices;
    EXPECT_EQ(DiscoverCSMIPhysicalDevices(Adapter("\\\\?\\missing"), devices), 0);
    EXPECT_EQ(log.Count("Node open failed in DiscoverCSMIPhysicalDevices. Code: 0x00000002"), 1);

    machine.AddDevice("\\\\?\\refusing", [](const IoRequest& request, std::span<std::uint8_t> out) {
        std::memcpy(out.data(), request.input.data(), request.input.size());
        PutLe(out, 20, 4, 5);
        return win::ERROR_SUCCESS;
    });
    EXPECT_EQ(DiscoverCSMIPhysicalDevices(Adapter("\\\\?\\refusing"), devices), 0);
    EXPECT_EQ(log.Count("CSMI GetPhyInfo failed in DiscoverCSMIPhysicalDevices. ReturnCode: 0x00000005"), 1);
}

TEST_F(CsmiDeviceWalkTest, EndlessExpanderChainStopsAtTheDepthBoundKeepingWhatWasFound) {
    LogCapture log(0x08);
    hba.endlessChain = true;
    hba.expanders[kExpanderF].push_back({kChainStart, 2, 0x02});
    AttachedDeviceLists devices;
    DiscoverUnmaskedPhysicalDevices(Adapter(), devices);

    // E, F and the chain down to the sixteenth expander in a row.
    EXPECT_EQ(devices[5].Size(), 16u);
    EXPECT_EQ(devices[0].Size(), 2u);
    EXPECT_EQ(devices[6].Size(), 1u);
    EXPECT_EQ(log.Count("Expander chain deeper than 16 expanders; the walk stops there."), 1);
}

} // namespace
