// The read cache behind the controller and SCSI entry points: hits,
// misses, what a hit answers, what clears it, and the discovery results
// kept beside the replies.
#include <gtest/gtest.h>

#include <cstring>

#include "devicemodel/sysmod/CommandCacheControl.h"
#include "devicemodel/sysmod/CommandEntryPoints.h"
#include "devicemodel/sysmod/CommandRequest.h"
#include "devicemodel/sysmod/DeviceAddress.h"
#include "devicemodel/sysmod/StorageAdapterDiscovery.h"
#include "devicemodel/sysmod/tests/NodeMachine.h"
#include "platform/MiniportIoctl.h"
#include "platform/StorageIoctl.h"
#include "platform/WinErrors.h"

namespace {

using namespace Interface::SysMod;
using namespace SysModTest;

// Takes every adapter as an array controller of the maker's drivers.
class EveryAdapterIsAController : public Discovery::StorageAdapterDiscoveryPredicate {
public:
    int calls = 0;
    bool Classify(const DeviceAddressFields&, std::uint32_t& type) override {
        ++calls;
        type = Discovery::CISS_ARRAY_CONTROLLER;
        return true;
    }
};

// A controller that answers every read with bytes that name the command
// and the device it went to, so a reply served for the wrong one shows.
struct ScriptedController {
    int sent = 0;
    std::uint8_t scsiStatus = 0;
    std::uint16_t commandStatus = 0;
    std::uint8_t senseKey = 0;
    std::uint32_t lastAllocation = 0;

    win::DWORD Answer(const IoRequest& request, std::span<std::uint8_t> out) {
        if (request.code != win::IOCTL_SCSI_MINIPORT)
            return win::ERROR_NOT_SUPPORTED;
        ++sent;
        std::memcpy(out.data(), request.input.data(), request.input.size());
        if (Le(request.input, 16, 4) != win::CISS_CONTROL_CODE_DATA)
            return win::ERROR_SUCCESS;
        const std::uint8_t lun0 = request.input[28];
        const std::uint8_t cdb0 = request.input[40];
        const std::uint8_t opcode = cdb0 == 0x26 ? request.input[46] : cdb0;
        if (cdb0 == 0xC3 || cdb0 == 0xC2)
            return win::ERROR_SUCCESS;  // an empty report of LUNs
        for (std::size_t i = 148; i < out.size(); ++i)
            out[i] = static_cast<std::uint8_t>(opcode + lun0 * 16 + sent + i);
        out[76] = scsiStatus;
        PutLe(out, 78, 2, commandStatus);
        out[92] = 0x70;
        out[94] = senseKey;
        return win::ERROR_SUCCESS;
    }
};

class CommandCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetCommandCacheForTests();
        machine.AddRoot();
        machine.AddAdapter(100, "PCI\\CTRL\\0", "\\\\?\\ctrl", "QSCISSS3", "PCI\\VEN_1F3A&DEV_0210&SUBSYS_1A101F3A");
        machine.AddDevice("\\\\?\\ctrl", [this](const IoRequest& request, std::span<std::uint8_t> out) {
            return controller.Answer(request, out);
        });
    }
    void TearDown() override { ResetCommandCacheForTests(); }

    // The switch and the default on, and the adapters discovered so that the
    // controller has an entry.
    std::string CachedController() {
        SetCommandCacheEnabled(true);
        SetDeviceCacheDefault(true);
        AddressList lists[4];
        GetStorageAdapters(lists[0], lists[1], lists[2], lists[3], predicate);
        EXPECT_EQ(lists[0].Size(), 1u);
        return lists[0].IsEmpty() ? std::string() : *lists[0].Begin();
    }

    // A device behind the controller with that transport address.
    static std::string Behind(const std::string& controller, const std::string& transport) {
        DeviceAddressFields fields;
        SplitDeviceAddress(controller, fields);
        fields[AddressField::AddressKind] = "4";
        fields[AddressField::TransportAddress] = transport;
        return JoinDeviceAddress(fields);
    }

    struct Read {
        std::vector<std::uint8_t> data;
        std::uint8_t sense[32] = {};
        Command::BMICRequest request{};
        bool result = false;
    };

    Read Bmic(const std::string& address, std::uint8_t opcode, std::uint32_t length, std::uint32_t target = 0,
              std::uint16_t target16 = 0, std::uint32_t senseLength = 32, std::uint32_t blockCount = 0,
              std::uint32_t direction = Command::kDirectionIn, bool bypass = false, bool noStore = false) {
        Read read;
        read.data.assign(length, 0xEE);
        read.request.direction = direction;
        read.request.opcode = opcode;
        read.request.target = target;
        read.request.target16 = target16;
        read.request.data = read.data.data();
        read.request.dataLength = length;
        read.request.sense = read.sense;
        read.request.senseLength = senseLength;
        read.request.blockCount = blockCount;
        read.result = SendBMIC(address, read.request, bypass, noStore);
        return read;
    }

    struct ScsiRead {
        std::vector<std::uint8_t> data;
        std::uint8_t sense[32] = {};
        bool result = false;
    };

    ScsiRead Scsi(const std::string& address, std::vector<std::uint8_t> cdb, std::uint32_t length) {
        ScsiRead read;
        read.data.assign(length, 0);
        Command::SCSIRequest request{};
        request.cdb = cdb.data();
        request.cdbLength = static_cast<std::uint8_t>(cdb.size());
        request.data = read.data.data();
        request.dataLength = length;
        request.sense = read.sense;
        request.senseLength = 32;
        read.result = SendSCSI(address, request, false, false);
        return read;
    }

    NodeMachineScope scope;
    NodeMachine& machine = scope.machine;
    ScriptedController controller;
    EveryAdapterIsAController predicate;
};

TEST_F(CommandCacheTest, OffSendsEverythingAndDiscoversEveryTime) {
    AddressList lists[4];
    GetStorageAdapters(lists[0], lists[1], lists[2], lists[3], predicate);
    GetStorageAdapters(lists[0], lists[1], lists[2], lists[3], predicate);
    EXPECT_EQ(predicate.calls, 2);
    EXPECT_EQ(lists[0].Size(), 2u);  // the caller's lists are appended to
    const std::string address = *lists[0].Begin();
    Bmic(address, 0x11, 64);
    Bmic(address, 0x11, 64);
    EXPECT_EQ(controller.sent, 2);
    EXPECT_FALSE(HasDeviceCacheEntry(address));
    EXPECT_FALSE(IsCommandCacheEnabled());
}

TEST_F(CommandCacheTest, ControllerReadsHitOnlyWithTheSameShape) {
    const std::string address = CachedController();
    ASSERT_TRUE(IsDeviceCacheEnabled(address));
    const Read first = Bmic(address, 0x11, 64, 5, 7);
    ASSERT_TRUE(first.result);
    EXPECT_EQ(controller.sent, 1);
    EXPECT_TRUE(HasCachedReplies(address));
    const Read again = Bmic(address, 0x11, 64, 5, 7);
    EXPECT_TRUE(again.result);
    EXPECT_EQ(controller.sent, 1);
    EXPECT_EQ(again.data, first.data);

    struct Change {
        const char* what;
        std::uint8_t opcode;
        std::uint32_t target;
        std::uint16_t target16;
        std::uint32_t sense;
        std::uint32_t blocks;
    };
    const Change misses[] = {
        {"opcode", 0x12, 5, 7, 32, 0}, {"target", 0x11, 6, 7, 32, 0}, {"target16", 0x11, 5, 8, 32, 0},
        {"sense length", 0x11, 5, 7, 18, 0}, {"block count", 0x11, 5, 7, 32, 1},
    };
    for (const Change& change : misses) {
        const int before = controller.sent;
        Bmic(address, change.opcode, 64, change.target, change.target16, change.sense, change.blocks);
        EXPECT_EQ(controller.sent, before + 1) << change.what;
    }
}

TEST_F(CommandCacheTest, ShorterReadIsServedFromALongerReply) {
    const std::string address = CachedController();
    const Read full = Bmic(address, 0x11, 64);
    Read shorter = Bmic(address, 0x11, 16);
    EXPECT_TRUE(shorter.result);
    EXPECT_EQ(controller.sent, 1);
    EXPECT_TRUE(std::equal(shorter.data.begin(), shorter.data.end(), full.data.begin()));
    EXPECT_EQ(shorter.request.scsiStatus, 0);
    EXPECT_EQ(shorter.request.commandStatus, 3);
    EXPECT_EQ(shorter.sense[0], 0);

    // A longer read misses, and its reply replaces the stored one.
    const Read longer = Bmic(address, 0x11, 128);
    EXPECT_EQ(controller.sent, 2);
    const Read served = Bmic(address, 0x11, 100);
    EXPECT_EQ(controller.sent, 2);
    EXPECT_TRUE(std::equal(served.data.begin(), served.data.end(), longer.data.begin()));
}

TEST_F(CommandCacheTest, StoredFailureKeepsItsStatusesWhenServed) {
    const std::string address = CachedController();
    controller.scsiStatus = 0x02;
    controller.commandStatus = 1;
    controller.senseKey = 0x05;
    const Read failed = Bmic(address, 0x11, 64);
    EXPECT_TRUE(failed.result);  // carried: the statuses tell the failure
    EXPECT_EQ(failed.request.scsiStatus, 0x02);
    controller.scsiStatus = 0;
    controller.commandStatus = 0;
    for (std::uint32_t length : {64u, 16u}) {
        const Read served = Bmic(address, 0x11, length);
        EXPECT_EQ(controller.sent, 1);
        EXPECT_EQ(served.request.scsiStatus, 0x02) << length;
        EXPECT_EQ(served.request.commandStatus, 1) << length;
        EXPECT_EQ(served.sense[2], 0x05) << length;
        EXPECT_EQ(served.request.senseLength, 32u) << length;
    }
}

TEST_F(CommandCacheTest, WritesBypassAndNoStore) {
    const std::string address = CachedController();
    Bmic(address, 0x11, 64);
    AttachedDeviceLists devices;
    GetAttachedDevices(address, devices);
    const int afterDiscovery = controller.sent;
    GetAttachedDevices(address, devices);
    EXPECT_EQ(controller.sent, afterDiscovery);  // held in the entry

    // A write empties the entry even when it asks to bypass the cache.
    Bmic(address, 0x27, 16, 0, 0, 32, 0, Command::kDirectionOut, true);
    EXPECT_FALSE(HasCachedReplies(address));
    GetAttachedDevices(address, devices);
    EXPECT_GT(controller.sent, afterDiscovery + 1);

    int before = controller.sent;
    Bmic(address, 0x11, 64, 0, 0, 32, 0, Command::kDirectionIn, true);   // bypass: sent, not stored
    Bmic(address, 0x11, 64, 0, 0, 32, 0, Command::kDirectionIn, false, true);  // no store
    Bmic(address, 0x11, 64);
    Bmic(address, 0x11, 64);
    EXPECT_EQ(controller.sent, before + 3);

    // A command without data clears as well.
    Bmic(address, 0x40, 0, 0, 0, 32, 0, Command::kDirectionNone);
    before = controller.sent;
    Bmic(address, 0x11, 64);
    EXPECT_EQ(controller.sent, before + 1);
}

// Another thread's read that meets the controller while a write is on its
// way may answer what the write is changing; it must not outlive the write.
TEST_F(CommandCacheTest, ReadOverlappingAWriteIsNotKept) {
    const std::string address = CachedController();
    bool overlapped = false;
    machine.AddDevice("\\\\?\\ctrl", [&](const IoRequest& request, std::span<std::uint8_t> out) {
        if (request.input[40] == 0x27 && !overlapped) {
            overlapped = true;
            EXPECT_TRUE(Bmic(address, 0x11, 64).result);
        }
        return controller.Answer(request, out);
    });
    EXPECT_TRUE(Bmic(address, 0x27, 16, 0, 0, 32, 0, Command::kDirectionOut).result);
    ASSERT_TRUE(overlapped);
    EXPECT_FALSE(HasCachedReplies(address));
    const int before = controller.sent;
    Bmic(address, 0x11, 64);
    EXPECT_EQ(controller.sent, before + 1);
}

TEST_F(CommandCacheTest, FailedSendIsNotStored) {
    const std::string address = CachedController();
    machine.AddDevice("\\\\?\\ctrl", [](const IoRequest&, std::span<std::uint8_t>) { return win::ERROR_IO_DEVICE; });
    EXPECT_FALSE(Bmic(address, 0x11, 64).result);
    EXPECT_FALSE(HasCachedReplies(address));
}

TEST_F(CommandCacheTest, ScsiReadsAreKeptPerTransportAddress) {
    const std::string address = CachedController();
    const std::string one = Behind(address, "BMIC:1");
    const std::string two = Behind(address, "BMIC:2");
    const ScsiRead a = Scsi(one, {0x12, 0x01, 0x83, 0x00, 0xFF, 0x00}, 255);
    const ScsiRead b = Scsi(two, {0x12, 0x01, 0x83, 0x00, 0xFF, 0x00}, 255);
    EXPECT_EQ(controller.sent, 2);
    EXPECT_NE(a.data, b.data);
    // Another allocation length is the same read.
    const ScsiRead again = Scsi(one, {0x12, 0x01, 0x83, 0x00, 0x40, 0x00}, 64);
    EXPECT_EQ(controller.sent, 2);
    EXPECT_TRUE(std::equal(again.data.begin(), again.data.end(), a.data.begin()));
    for (auto cdb : {std::vector<std::uint8_t>{0x9E, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 32, 0, 0},
                     std::vector<std::uint8_t>{0xA0, 0, 0, 0, 0, 0, 0, 0, 0, 32, 0, 0},
                     std::vector<std::uint8_t>{0x5A, 0, 0x08, 0, 0, 0, 0, 0, 32, 0}}) {
        const int before = controller.sent;
        Scsi(one, cdb, 32);
        cdb[cdb.size() == 16 ? 13 : cdb.size() == 12 ? 9 : 8] = 16;
        Scsi(one, cdb, 16);
        EXPECT_EQ(controller.sent, before + 1) << static_cast<int>(cdb[0]);
    }
}

TEST_F(CommandCacheTest, SwitchesAndEntries) {
    const std::string address = CachedController();
    Bmic(address, 0x11, 64);
    SetDeviceCacheEnabled(address, false);
    EXPECT_FALSE(IsDeviceCacheEnabled(address));
    EXPECT_FALSE(HasCachedReplies(address));
    SetDeviceCacheEnabled(address, true);
    Bmic(address, 0x11, 64);
    ClearDeviceCache(address);
    EXPECT_FALSE(HasCachedReplies(address));
    EXPECT_TRUE(IsDeviceCacheEnabled(address));

    DeviceAddressFields other;
    other[AddressField::BaseId] = "PCI\\OTHER";
    SetDeviceCacheEnabled(JoinDeviceAddress(other), true);
    EXPECT_FALSE(HasDeviceCacheEntry(JoinDeviceAddress(other)));

    // Turning the switch off drops the entries and the default; the adapter
    // lists stay held, so no entry is made again.
    SetCommandCacheEnabled(false);
    EXPECT_FALSE(IsDeviceCacheDefaultEnabled());
    EXPECT_FALSE(HasDeviceCacheEntry(address));
    SetCommandCacheEnabled(true);
    SetDeviceCacheDefault(true);
    AddressList lists[4];
    GetStorageAdapters(lists[0], lists[1], lists[2], lists[3], predicate);
    EXPECT_EQ(predicate.calls, 1);
    EXPECT_EQ(lists[0].Size(), 1u);
    EXPECT_FALSE(HasDeviceCacheEntry(address));
    const int before = controller.sent;
    Bmic(address, 0x11, 64);
    Bmic(address, 0x11, 64);
    EXPECT_EQ(controller.sent, before + 2);
}

} // namespace
