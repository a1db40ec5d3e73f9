// The operating system's view: disk nodes under their adapters, their
// descriptors and identifiers, partition layouts, geometry, and the volumes
// with their mount points and disk extents.
#include "DeviceRequests.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>

namespace {

using namespace SimTest;

// Compares the disks and volumes that a simulated Windows machine presents through its device,
// volume and control calls with the machine's own model and with what its controllers report. The
// tests find a disk in the model, query it by its interface path, and pick fields out of the raw
// reply by byte offset. The view in os is a copy taken when the fixture is built, after scope,
// which it depends on. It doesn't follow later changes to the machine, so a test that alters the
// machine has to ask for a new view.
class OsDisksTest : public ::testing::Test {
protected:
    MachineScope scope{DefaultDescription(), ""};
    Sim::OsView os = scope.machine().Os();

    const Sim::OsDisk& LogicalDriveDisk(std::uint16_t number)
    {
        // The adapter is part of the match because logical drive numbers are unique only within
        // one controller. The returned reference points into os and lives as long as the fixture.
        for (const auto& disk : os.disks) {
            if (disk.source.kind == Sim::DiskSource::Kind::LogicalDrive && disk.source.adapter == 0 &&
                disk.source.number == number) {
                return disk;
            }
        }
        // Throwing fails the test with the missing number, where a reference return has no way to
        // say "none".
        throw std::runtime_error("no disk of logical drive " + std::to_string(number));
    }

    std::string InterfacePath(const std::string& instanceId)
    {
        // Passing the instance ID as the enumerator narrows the set to that one device, so index 0
        // below is its first disk interface. A device without one yields an empty path, which the
        // caller has to catch.
        win::HDEVINFO set = win::SetupDiGetClassDevsA(&win::GUID_DEVINTERFACE_DISK, instanceId.c_str(), nullptr,
                                                      win::DIGCF_PRESENT | win::DIGCF_DEVICEINTERFACE);
        win::SP_DEVICE_INTERFACE_DATA iface{};
        iface.cbSize = sizeof(iface);
        std::string path;
        if (win::SetupDiEnumDeviceInterfaces(set, nullptr, &win::GUID_DEVINTERFACE_DISK, 0, &iface) == 1) {
            char storage[512];
            auto* detail = reinterpret_cast<win::SP_DEVICE_INTERFACE_DETAIL_DATA_A*>(storage);
            // This is the size of the structure's fixed part in 64-bit Windows, not of the storage
            // behind it; the 512 bytes are passed separately in the call.
            detail->cbSize = 8;
            if (win::SetupDiGetDeviceInterfaceDetailA(set, &iface, detail, sizeof(storage), nullptr, nullptr) == 1) {
                path = detail->DevicePath;
            }
        }
        win::SetupDiDestroyDeviceInfoList(set);
        return path;
    }
};

TEST_F(OsDisksTest, DisksAreChildrenOfTheirAdaptersAndKnowTheirNumbers)
{
    std::map<std::string, std::vector<std::uint32_t>> byAdapter;
    win::HDEVINFO set = win::SetupDiGetClassDevsA(&win::GUID_DEVINTERFACE_STORAGEPORT, nullptr, nullptr,
                                                  win::DIGCF_PRESENT | win::DIGCF_DEVICEINTERFACE);
    win::SP_DEVINFO_DATA info{};
    info.cbSize = sizeof(info);
    // The index runs until the call reports that no device is left, so the number of adapters need
    // not be known.
    for (win::DWORD i = 0; win::SetupDiEnumDeviceInfo(set, i, &info); ++i) {
        char id[200];
        ASSERT_EQ(win::CM_Get_Device_IDA(info.DevInst, id, sizeof(id), 0), win::CR_SUCCESS);
        win::DEVINST node = 0;
        // Finding the node again from its ID text checks that the ID and the node lead to each
        // other.
        ASSERT_EQ(win::CM_Locate_DevNodeA(&node, id, 0), win::CR_SUCCESS);
        win::DEVINST child = 0;
        // The first child comes from the adapter and the following ones from the child before. An
        // adapter without disks never enters the loop, so it gets no entry in byAdapter and is
        // absent from the counts.
        for (auto r = win::CM_Get_Child(&child, node, 0); r == win::CR_SUCCESS;
             r = win::CM_Get_Sibling(&child, child, 0)) {
            char childId[200];
            ASSERT_EQ(win::CM_Get_Device_IDA(child, childId, sizeof(childId), 0), win::CR_SUCCESS);
            const std::string path = InterfacePath(childId);
            // The 12 bytes are three 32-bit values: device type, disk number and partition number.
            const auto [io, number] = Query(path, win::IOCTL_STORAGE_GET_DEVICE_NUMBER, 12);
            ASSERT_TRUE(io.sent) << path;
            EXPECT_EQ(Little(number, 0, 4), win::FILE_DEVICE_DISK);
            byAdapter[id].push_back(static_cast<std::uint32_t>(Little(number, 4, 4)));
            // The disk is also \\.\PhysicalDriveN.
            const auto [io2, again] =
                Query("\\\\.\\PhysicalDrive" + std::to_string(Little(number, 4, 4)), win::IOCTL_STORAGE_GET_DEVICE_NUMBER, 12);
            EXPECT_EQ(again, number);
        }
    }
    win::SetupDiDestroyDeviceInfoList(set);
    std::vector<std::size_t> counts;
    for (const auto& [id, numbers] : byAdapter) {
        counts.push_back(numbers.size());
    }
    // The map is ordered by instance ID, so sorting the counts frees the expectation from how the
    // adapters are named.
    std::sort(counts.begin(), counts.end());
    // slot 1: five logical drives (the caching volume is not a disk); the
    // host bus adapter: seven drives; NVMe: one; onboard: one; slot 2: one
    // of its two remote volumes.
    EXPECT_EQ(counts, (std::vector<std::size_t>{1, 1, 1, 5, 7}));
}

TEST_F(OsDisksTest, DescriptorsAndIdentifiersMatchTheDevices)
{
    struct Case {
        std::string path;
        std::int32_t busType;
        std::string vendor;
        std::string product;
    };
    const auto& ld = LogicalDriveDisk(1);
    // Vendor and product keep the padding of the SCSI INQUIRY fields, 8 and 16 characters, so the
    // trailing blanks are part of the expected value.
    const Case cases[] = {
        {ld.interfacePath, win::BusTypeRAID, "ORRIN   ", "LOGICAL VOLUME  "},
        {DiskPath(scope.machine(), "OHD9K1A0001"), win::BusTypeSas, "ORRIN   ", "OHS1800G        "},
        {DiskPath(scope.machine(), "OSA1E9F0002"), win::BusTypeSata, "ATA     ", "OSA240G BOOT    "},
        {DiskPath(scope.machine(), "ONV3A1B2C3D4E5"), win::BusTypeNvme, "NVMe    ", "ORRIN NV3 1.6TB "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.product);
        const auto [io, d] = QueryProperty(c.path, win::StorageDeviceProperty, win::PropertyStandardQuery, 8192);
        ASSERT_TRUE(io.sent);
        EXPECT_EQ(static_cast<std::int32_t>(Little(d, 28, 4)), c.busType);
        // The descriptor holds offsets to its strings, at byte 12 for the vendor and 16 for the
        // product, so the text is found through them and not at a fixed place.
        EXPECT_EQ(Text(d, Little(d, 12, 4), 64), c.vendor);
        EXPECT_EQ(Text(d, Little(d, 16, 4), 64), c.product);
        // The size the descriptor claims for itself must lie within the bytes returned, or a
        // reader trusting it would run past the reply.
        EXPECT_LE(Little(d, 4, 4), io.returned);
    }
    EXPECT_TRUE(QueryProperty(ld.interfacePath, win::StorageDeviceProperty, win::PropertyExistsQuery, 12).first.sent);
    EXPECT_FALSE(QueryProperty(ld.interfacePath, win::StorageMiniportProperty, win::PropertyExistsQuery, 12).first.sent);

    // The logical drive's identifier is the 16 bytes the controller reports
    // for it; its vendor-specific signature follows.
    const auto [io, ids] = QueryProperty(ld.interfacePath, win::StorageDeviceIdProperty, win::PropertyStandardQuery, 8192);
    ASSERT_EQ(Little(ids, 8, 4), 2u);
    // Identifiers start at byte 12. Within one, the type is at 4, the length at 8, the distance to
    // the next at 10, the association at 12 and the identifier's bytes at 16, so the first one's
    // bytes begin at 12 + 16 = 28.
    EXPECT_EQ(Little(ids, 12 + 4, 4), 3u);  // NAA
    ASSERT_EQ(Little(ids, 12 + 8, 2), 16u);
    const std::uint8_t report[12] = {0xC2, 0x01, 0, 0, 0, 0, 0, 0, 0x01, 0x00, 0, 0};
    const CissAnswer luns = SendCiss(scope.Path("slot1"), kControllerLun, report, 12, kIn, Zeros(256));
    // The report has an 8-byte header and 24-byte entries, each an 8-byte address followed by the
    // 16-byte identifier. Logical drive 1 is expected in the second entry, so its identifier spans
    // bytes 8 + 24 + 8 = 40 to 55.
    EXPECT_EQ(std::vector<std::uint8_t>(ids.begin() + 28, ids.begin() + 44),
              std::vector<std::uint8_t>(luns.data.begin() + 8 + 24 + 8, luns.data.begin() + 8 + 24 + 24));

    // A SAS drive: the logical unit's name, then the port's: the SAS
    // address that the adapter's walk finds.
    const auto [io2, sas] = QueryProperty(DiskPath(scope.machine(), "OHD9K1A0001"), win::StorageDeviceIdProperty,
                                          win::PropertyStandardQuery, 8192);
    ASSERT_EQ(Little(sas, 8, 4), 2u);
    // The distance to the next identifier counts from the start of the current one, hence the
    // added 12.
    const std::size_t second = 12 + Little(sas, 12 + 10, 2);
    EXPECT_EQ(Little(sas, second + 12, 4), 1u);  // associated with the port
    const std::uint64_t port = Big(sas, second + 16, 8);
    // Using the address as the target of a real command proves that it leads to the same drive:
    // the serial number page must return the serial by which the disk was looked up.
    const SspAnswer inquiry = CsmiSsp(scope.Path("hba1"), 0, port, {0x12, 0x01, 0x80, 0, 0xFF, 0}, kIn, Zeros(255));
    EXPECT_EQ(Text(inquiry.data, 4, inquiry.data[3]), "OHD9K1A0001");
}

TEST_F(OsDisksTest, LayoutsOfGptMbrAndRawDisks)
{
    namespace D = win;
    // 624 bytes hold the 48-byte header and four entries of 144. The 192 bytes tried later hold
    // one entry, too few for this disk's three.
    auto layout = [&](const std::string& path, std::size_t size) { return Query(path, win::IOCTL_DISK_GET_DRIVE_LAYOUT_EX, size); };
    // GPT: the reserved partition and two data partitions.
    const auto [io, gpt] = layout(LogicalDriveDisk(0).interfacePath, 624);
    ASSERT_TRUE(io.sent);
    EXPECT_EQ(Little(gpt, 0, 4), 1u);
    ASSERT_EQ(Little(gpt, 4, 4), 3u);
    auto entry = [](const std::vector<std::uint8_t>& l, std::size_t i) {
        return std::vector<std::uint8_t>(l.begin() + 48 + static_cast<std::ptrdiff_t>(144 * i),
                                         l.begin() + 48 + static_cast<std::ptrdiff_t>(144 * (i + 1)));
    };
    D::GUID reserved{};
    // The type GUID sits at byte 32 of an entry. The temporary vector lives until the end of this
    // statement, long enough for the copy.
    std::memcpy(&reserved, entry(gpt, 0).data() + 32, 16);
    EXPECT_TRUE(reserved == D::PARTITION_MSFT_RESERVED_GUID);
    EXPECT_EQ(Little(entry(gpt, 0), 8, 8), 1u << 20);
    EXPECT_EQ(Little(entry(gpt, 1), 16, 8), 200ull << 30);
    EXPECT_EQ(Little(entry(gpt, 2), 24, 4), 3u);
    // The first data partition follows the reserved one without a gap: 1 MiB + 16 MiB = 17 MiB.
    EXPECT_EQ(Little(entry(gpt, 1), 8, 8), Little(entry(gpt, 0), 8, 8) + (16u << 20));
    // Too small a buffer is refused with ERROR_INSUFFICIENT_BUFFER.
    EXPECT_EQ(layout(LogicalDriveDisk(0).interfacePath, 192).first.error, win::ERROR_INSUFFICIENT_BUFFER);

    // MBR: four entries, the unused ones empty.
    const auto [io2, mbr] = layout(LogicalDriveDisk(1).interfacePath, 624);
    EXPECT_EQ(Little(mbr, 0, 4), 0u);
    ASSERT_EQ(Little(mbr, 4, 4), 4u);
    EXPECT_EQ(entry(mbr, 0)[32], 0x07);
    EXPECT_EQ(Little(entry(mbr, 3), 16, 8), 0u);
    // Raw.
    const auto [io3, raw] = layout(LogicalDriveDisk(2).interfacePath, 624);
    EXPECT_EQ(Little(raw, 0, 4), 2u);
    EXPECT_EQ(Little(raw, 4, 4), 0u);
}

TEST_F(OsDisksTest, GeometryLengthAlignmentAndAddress)
{
    const auto& disk = LogicalDriveDisk(3);
    const std::uint64_t blocks = disk.identity.blocks;
    const auto [io, geometry] = Query(disk.interfacePath, win::IOCTL_DISK_GET_DRIVE_GEOMETRY, 24);
    // Cylinders are whole units of 255 * 63 = 16065 blocks, rounded down: 100000 blocks would give
    // 6. The geometry can therefore understate the disk, and the exact size comes from the length
    // request.
    EXPECT_EQ(Little(geometry, 0, 8), blocks / (255 * 63));
    EXPECT_EQ(Little(geometry, 12, 4), 255u);
    EXPECT_EQ(Little(geometry, 20, 4), 512u);
    const auto [io2, length] = Query(disk.interfacePath, win::IOCTL_DISK_GET_LENGTH_INFO, 8);
    EXPECT_EQ(Little(length, 0, 8), blocks * 512);
    const auto [io3, alignment] =
        QueryProperty(disk.interfacePath, win::StorageAccessAlignmentProperty, win::PropertyStandardQuery, 28);
    EXPECT_EQ(Little(alignment, 20, 4), 512u);
    // READ CAPACITY(16) through the pass-through names the disk's address.
    const ScsiAnswer capacity =
        SendScsi(disk.interfacePath, {0x9E, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x20, 0, 0}, kIn, Zeros(32));
    // READ CAPACITY returns the address of the last block, one less than the number of blocks.
    EXPECT_EQ(Big(capacity.data, 0, 8), blocks - 1);
    EXPECT_EQ(capacity.target, 3);
    // Disk requests have no meaning on an adapter's node.
    EXPECT_EQ(Query(scope.Path("slot1"), win::IOCTL_DISK_GET_LENGTH_INFO, 8).first.error, win::ERROR_INVALID_FUNCTION);
}

TEST_F(OsDisksTest, VolumesLieOnTheirPartitions)
{
    char name[1024];
    win::HANDLE search = win::FindFirstVolumeA(name, sizeof(name));
    ASSERT_NE(search, win::INVALID_HANDLE_VALUE);
    std::map<std::string, std::pair<std::uint32_t, std::uint64_t>> byMount;
    int volumes = 0;
    do {
        ++volumes;
        char paths[1024] = {};
        win::DWORD needed = 0;
        ASSERT_EQ(win::GetVolumePathNamesForVolumeNameA(name, paths, sizeof(paths), &needed), 1);
        std::string volume = name;
        // With the backslash, the name would mean the root directory of the file system instead of
        // the volume itself.
        volume.pop_back();  // opened without the trailing backslash
        auto [io, extents] = Query(volume, win::IOCTL_VOLUME_GET_VOLUME_DISK_EXTENTS, 32);
        ASSERT_TRUE(io.sent) << volume;
        EXPECT_EQ(Little(extents, 0, 4), 1u);
        // The paths lie one after another, each closed by a zero, and an empty one ends the list:
        // after "D:\" the next starts 4 bytes on. A volume without a mount point adds nothing,
        // which is why the map ends up smaller than the volume count.
        for (const char* p = paths; *p != '\0'; p += std::strlen(p) + 1) {
            byMount[p] = {static_cast<std::uint32_t>(Little(extents, 8, 4)), Little(extents, 16, 8)};
        }
        // A buffer too small for the extents tells how many there are.
        auto [small, count] = Query(volume, win::IOCTL_VOLUME_GET_VOLUME_DISK_EXTENTS, 8);
        EXPECT_EQ(small.error, win::ERROR_MORE_DATA);
        EXPECT_EQ(Little(count, 0, 4), 1u);
    } while (win::FindNextVolumeA(search, name, sizeof(name)) == 1);
    win::FindVolumeClose(search);
    // Three on the boot disk, six on logical drives and drives, one on a
    // remote volume, one on NVMe.
    EXPECT_EQ(volumes, 11);
    EXPECT_EQ(byMount.size(), 9u);
    const auto& logs = LogicalDriveDisk(3);
    EXPECT_EQ(byMount.at("D:\\Logs\\").first, logs.number);
    EXPECT_EQ(byMount.at("D:\\Logs\\").second, logs.partitions[2].startBytes);
    EXPECT_EQ(byMount.at("D:\\").first, LogicalDriveDisk(0).number);
}

// The tables lie on the disks' blocks too, where a program that reads or
// disables a disk's labels finds them; a restart keeps what was written
// over them.
TEST_F(OsDisksTest, DescribedTablesLieOnTheBlocksUntilOverwritten)
{
    // Turns a block and an offset into a byte position: block 1, offset 32 is byte 544. The string
    // is built from iterators, so zero bytes in the data are kept.
    auto read = [this](const Sim::OsDisk& disk, std::uint64_t block, std::size_t offset, std::size_t length) {
        const std::vector<std::uint8_t> bytes = scope.machine().ReadDisk(disk.number, block * 512 + offset, length);
        return std::string(bytes.begin(), bytes.end());
    };
    // GPT: a protective boot record, and a header at block 1 naming its
    // backup in the last block.
    const Sim::OsDisk& gpt = LogicalDriveDisk(0);
    EXPECT_EQ(read(gpt, 0, 510, 2), "\x55\xAA");
    EXPECT_EQ(read(gpt, 0, 446 + 4, 1), "\xEE");
    EXPECT_EQ(read(gpt, 1, 0, 8), "EFI PART");
    const std::uint64_t last = gpt.identity.blocks - 1;
    const std::string alternate = read(gpt, 1, 32, 8);
    // Bytes 32 to 39 of the header hold the backup header's block number, low byte first.
    EXPECT_EQ(Little(std::vector<std::uint8_t>(alternate.begin(), alternate.end()), 0, 8), last);
    EXPECT_EQ(read(gpt, last, 0, 8), "EFI PART");
    // The first entry of the array at block 2 is the reserved partition.
    win::GUID reserved{};
    std::memcpy(&reserved, read(gpt, 2, 0, 16).data(), 16);
    EXPECT_TRUE(reserved == win::PARTITION_MSFT_RESERVED_GUID);
    // MBR: the disk signature and the one partition.
    const Sim::OsDisk& mbr = LogicalDriveDisk(1);
    const std::string signature = read(mbr, 0, 440, 4);
    EXPECT_EQ(Little(std::vector<std::uint8_t>(signature.begin(), signature.end()), 0, 4), mbr.mbrSignature);
    EXPECT_EQ(read(mbr, 0, 446 + 4, 1), "\x07");
    EXPECT_EQ(read(mbr, 0, 510, 2), "\x55\xAA");
    // Raw: nothing.
    EXPECT_EQ(read(LogicalDriveDisk(2), 0, 510, 2), std::string(2, '\0'));

    const std::string dir = FreshStateDirectory();
    // Needs a machine of its own with a state directory. The disk numbers taken from the fixture's
    // machine fit here because both come from the same description.
    auto written = std::make_unique<MachineScope>(DefaultDescription(), dir);
    const std::string unit = written->machine().Os().FindDisk(mbr.number)->identity.storeUnit;
    const std::vector<std::uint8_t> disabled = {0xDE, 0xAD};
    // Replaces the 55 AA at the end of the boot record, so a table written afresh at restart would
    // show up as a mismatch.
    written->machine().WriteUnit(unit, 510, disabled);
    // Ends the first machine before the second opens the same directory.
    written.reset();
    MachineScope restarted(DefaultDescription(), dir);
    EXPECT_EQ(restarted.machine().ReadUnit(unit, 510, 2), disabled);
    EXPECT_EQ(restarted.machine().ReadUnit(restarted.machine().Os().FindDisk(gpt.number)->identity.storeUnit, 512, 8),
              std::vector<std::uint8_t>(std::begin("EFI PART"), std::begin("EFI PART") + 8));
}

TEST_F(OsDisksTest, ADeletedLogicalDriveLeavesTheView)
{
    // Copied before the change, so the old path can still be tried once the disk is gone.
    const std::string path = LogicalDriveDisk(1).interfacePath;
    const std::size_t before = os.disks.size();
    scope.machine().Change([](Sim::MachineDescription& m) {
        auto& lds = m.adapters[0].controller->logicalDrives;
        lds.erase(std::remove_if(lds.begin(), lds.end(), [](const Sim::LogicalDrive& ld) { return ld.number == 1; }),
                  lds.end());
    });
    // Asks the machine again, since os still shows the view from before the deletion.
    EXPECT_EQ(scope.machine().Os().disks.size(), before - 1);
    EXPECT_EQ(Query(path, win::IOCTL_DISK_GET_LENGTH_INFO, 8).first.error, win::ERROR_FILE_NOT_FOUND);
}

} // namespace
