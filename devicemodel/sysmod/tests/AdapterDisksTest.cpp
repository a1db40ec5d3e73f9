// Disks behind an adapter, their partitions tied to volumes, and their
// geometry.
#include <gtest/gtest.h>

#include <cstring>

#include "devicemodel/sysmod/AdapterDisks.h"
#include "devicemodel/sysmod/CommandEntryPoints.h"
#include "devicemodel/sysmod/DeviceAddress.h"
#include "devicemodel/sysmod/DiskGeometry.h"
#include "devicemodel/sysmod/DiskPartitions.h"
#include "devicemodel/sysmod/tests/NodeMachine.h"
#include "platform/DiskIoctl.h"
#include "platform/OpenHandles.h"
#include "platform/StorageIoctl.h"
#include "platform/WinErrors.h"

namespace {

using namespace Interface::SysMod;
using namespace SysModTest;

struct Partition {
    std::uint64_t startBytes;
    std::int64_t lengthBytes;
    std::uint32_t number;
    win::GUID type{};
};

// What one disk answers.
struct ScriptedDisk {
    std::uint32_t number = 0;
    std::int32_t busType = win::BusTypeRAID;
    std::string vendor = "VNDR ";
    std::string product = " Logical Volume  ";
    std::string serial = "  SN0001  ";
    std::vector<std::uint8_t> identifiers;  // a device identifier descriptor; empty: the query fails
    std::vector<std::uint8_t> identificationPage;  // INQUIRY page 0x83 through the pass-through
    std::uint32_t style = win::PARTITION_STYLE_GPT;
    std::vector<Partition> partitions;
    bool layoutNeedsRoom = true;  // asks for a larger buffer once
    std::uint32_t bytesPerSector = 512;
    std::int64_t length = 1'000'000 * 512ll;
    bool geometryWorks = true;
    std::uint32_t physicalSector = 0;   // access alignment answer; 0: the query fails
    std::vector<std::uint8_t> capacity;  // READ CAPACITY(16) data; empty: the pass-through fails

    win::DWORD Answer(const IoRequest& request, std::span<std::uint8_t> out) {
        switch (request.code) {
        case win::IOCTL_STORAGE_GET_DEVICE_NUMBER:
            PutLe(out, 0, 4, win::FILE_DEVICE_DISK);
            PutLe(out, 4, 4, number);
            return win::ERROR_SUCCESS;
        case win::IOCTL_STORAGE_QUERY_PROPERTY:
            return Property(Le(request.input, 0, 4), out);
        case win::IOCTL_DISK_GET_DRIVE_LAYOUT_EX:
            return Layout(out);
        case win::IOCTL_DISK_GET_DRIVE_GEOMETRY:
            if (!geometryWorks)
                return win::ERROR_INVALID_FUNCTION;
            PutLe(out, 0, 8, 1000);
            PutLe(out, 8, 4, win::FixedMedia);
            PutLe(out, 12, 4, 255);
            PutLe(out, 16, 4, 63);
            PutLe(out, 20, 4, bytesPerSector);
            return win::ERROR_SUCCESS;
        case win::IOCTL_DISK_GET_LENGTH_INFO:
            PutLe(out, 0, 8, static_cast<std::uint64_t>(length));
            return win::ERROR_SUCCESS;
        case win::IOCTL_SCSI_PASS_THROUGH_DIRECT:
            return PassThrough(request, out);
        default:
            return win::ERROR_INVALID_FUNCTION;
        }
    }

private:
    win::DWORD Property(std::uint64_t property, std::span<std::uint8_t> out) {
        if (property == win::StorageDeviceProperty) {
            PutLe(out, 28, 4, static_cast<std::uint32_t>(busType));
            std::size_t at = 64;
            for (auto [offset, text] : {std::pair<std::size_t, std::string*>{12, &vendor}, {16, &product},
                                        {24, &serial}}) {
                PutLe(out, offset, 4, at);
                std::memcpy(out.data() + at, text->c_str(), text->size() + 1);
                at += text->size() + 1;
            }
            return win::ERROR_SUCCESS;
        }
        if (property == win::StorageDeviceIdProperty) {
            if (identifiers.empty())
                return win::ERROR_NOT_SUPPORTED;
            std::memcpy(out.data(), identifiers.data(), identifiers.size());
            return win::ERROR_SUCCESS;
        }
        if (property == win::StorageAccessAlignmentProperty && physicalSector != 0) {
            PutLe(out, 20, 4, physicalSector);
            return win::ERROR_SUCCESS;
        }
        return win::ERROR_NOT_SUPPORTED;
    }

    win::DWORD Layout(std::span<std::uint8_t> out) {
        const std::size_t needed = 48 + 144 * partitions.size();
        if (layoutNeedsRoom && out.size() < needed + 576)
            return win::ERROR_INSUFFICIENT_BUFFER;
        if (out.size() < needed)
            return win::ERROR_INSUFFICIENT_BUFFER;
        PutLe(out, 0, 4, style);
        PutLe(out, 4, 4, partitions.size());
        for (std::size_t i = 0; i < partitions.size(); ++i) {
            const std::size_t entry = 48 + 144 * i;
            PutLe(out, entry, 4, style);
            PutLe(out, entry + 8, 8, partitions[i].startBytes);
            PutLe(out, entry + 16, 8, static_cast<std::uint64_t>(partitions[i].lengthBytes));
            PutLe(out, entry + 24, 4, partitions[i].number);
            std::memcpy(out.data() + entry + 32, &partitions[i].type, 16);
            for (int b = 0; b < 16; ++b)
                out[entry + 48 + b] = static_cast<std::uint8_t>(partitions[i].number * 16 + b);
        }
        return win::ERROR_SUCCESS;
    }

    win::DWORD PassThrough(const IoRequest& request, std::span<std::uint8_t> out) {
        std::memcpy(out.data(), request.input.data(), request.input.size());
        win::SCSI_PASS_THROUGH_DIRECT sptd;
        std::memcpy(&sptd, request.input.data(), sizeof sptd);
        const std::vector<std::uint8_t>& data = sptd.Cdb[0] == 0x12 ? identificationPage : capacity;
        if (data.empty())
            return win::ERROR_INVALID_FUNCTION;
        std::memcpy(sptd.DataBuffer, data.data(), std::min<std::size_t>(data.size(), sptd.DataTransferLength));
        out[3] = 1;  // path
        out[4] = 2;  // target
        out[5] = 3;  // LUN
        return win::ERROR_SUCCESS;
    }
};

// One STORAGE_IDENTIFIER in a descriptor under construction.
void AddIdentifier(std::vector<std::uint8_t>& descriptor, std::uint32_t type, std::uint32_t association,
                   std::vector<std::uint8_t> bytes) {
    if (descriptor.empty())
        descriptor.assign(12, 0);
    descriptor[8]++;
    const std::size_t at = descriptor.size();
    const std::size_t size = 16 + (bytes.size() + 7) / 8 * 8;
    descriptor.resize(at + size, 0);
    PutLe(descriptor, at + 4, 4, type);
    PutLe(descriptor, at + 8, 2, bytes.size());
    PutLe(descriptor, at + 10, 2, size);
    PutLe(descriptor, at + 12, 4, association);
    std::memcpy(descriptor.data() + at + 16, bytes.data(), bytes.size());
}

class AdapterDisksTest : public ::testing::Test {
protected:
    void SetUp() override {
        machine.AddRoot();
        machine.AddAdapter(100, "PCI\\CTRL\\0", "\\\\?\\ctrl", "QSCISSS3", "PCI\\X");
        ClearVolumeStartMap();
    }
    void TearDown() override { ClearVolumeStartMap(); }

    void AddDisk(win::DEVINST devInst, win::DEVINST parent, ScriptedDisk& disk) {
        const std::string path = "\\\\?\\disk" + std::to_string(devInst);
        machine.AddNode(devInst, parent, "SCSI\\DISK\\" + std::to_string(devInst), win::GUID_DEVINTERFACE_DISK, path);
        machine.AddDevice(path, [&disk](const IoRequest& request, std::span<std::uint8_t> out) {
            return disk.Answer(request, out);
        });
    }

    void AddVolume(const std::string& id, std::vector<std::string> mountPoints,
                   std::vector<std::pair<std::uint32_t, std::uint64_t>> extents) {
        machine.volumes.push_back({"\\\\?\\Volume{" + id + "}\\", mountPoints});
        machine.AddDevice("\\\\?\\Volume{" + id + "}",
                          [extents](const IoRequest& request, std::span<std::uint8_t> out) {
                              if (request.code != win::IOCTL_VOLUME_GET_VOLUME_DISK_EXTENTS)
                                  return win::ERROR_INVALID_FUNCTION;
                              PutLe(out, 0, 4, extents.size());
                              if (out.size() < 8 + 24 * extents.size())
                                  return win::ERROR_MORE_DATA;
                              for (std::size_t i = 0; i < extents.size(); ++i) {
                                  PutLe(out, 8 + 24 * i, 4, extents[i].first);
                                  PutLe(out, 16 + 24 * i, 8, extents[i].second * 512);
                                  PutLe(out, 24 + 24 * i, 8, 1000 * 512);
                              }
                              return win::ERROR_SUCCESS;
                          });
    }

    static DeviceAddressFields Split(const std::string& address) {
        DeviceAddressFields fields;
        EXPECT_TRUE(SplitDeviceAddress(address, fields));
        return fields;
    }

    NodeMachineScope scope;
    NodeMachine& machine = scope.machine;
};

TEST_F(AdapterDisksTest, DisksBehindTheAdapterAndItsIdeChannels) {
    ScriptedDisk raid;
    raid.number = 2;
    AddIdentifier(raid.identifiers, 3, 0, {0x60, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07});
    AddIdentifier(raid.identifiers, 3, 1, {0x50, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10});
    AddIdentifier(raid.identifiers, 3, 0, {0x61, 0, 0, 0, 0, 0, 0, 0});
    AddDisk(200, 100, raid);
    machine.AddNode(201, 100, "SCSI\\ENCLOSURE\\201");  // no disk interface
    machine.AddNode(210, 100, "PCIIDE\\IDECHANNEL\\4&2");
    ScriptedDisk ata;
    ata.number = 5;
    ata.busType = win::BusTypeSata;
    ata.vendor = "";
    ata.product = "SSD 860";
    AddIdentifier(ata.identifiers, 8, 0, {'n', 'a', 'm', 'e', 0, 'x'});
    AddDisk(211, 210, ata);
    ScriptedDisk nvme;
    nvme.number = 6;
    nvme.busType = win::BusTypeNvme;
    nvme.identificationPage = {0x00, 0x83, 0x00, 0x14,
                               0x01, 0x02, 0x00, 0x04, 0xAA, 0xBB, 0xCC, 0xDD,   // T10 vendor: passed over
                               0x01, 0x03, 0x00, 0x08, 0x5F, 1, 2, 3, 4, 5, 6, 7};
    AddDisk(212, 100, nvme);

    DeviceAddressFields adapter;
    adapter[AddressField::BaseId] = "PCI\\CTRL\\0";
    AddressList disks;
    disks.PushBack("stale");
    EXPECT_EQ(EnumerateAdapterDisks(JoinDeviceAddress(adapter), disks), 3u);
    ASSERT_EQ(disks.Size(), 3u);
    auto it = disks.Begin();
    const DeviceAddressFields first = Split(*it++);
    EXPECT_EQ(first[AddressField::BaseId], "SCSI\\DISK\\200");
    EXPECT_EQ(first[AddressField::Node], "\\\\?\\disk200");
    EXPECT_EQ(first[AddressField::DiskPath], "\\\\.\\PhysicalDrive2");
    EXPECT_EQ(first[AddressField::DeviceNumber], "2");
    EXPECT_EQ(first[AddressField::AddressKind], "5");
    EXPECT_EQ(first[AddressField::UniqueId], "500A0B0C0D0E0F10");  // the port-associated NAA identifier
    EXPECT_EQ(first[AddressField::BusType], "RAID");
    EXPECT_EQ(first[AddressField::Model], "VNDR     Logical Volume");
    EXPECT_EQ(first[AddressField::SerialNumber], "SN0001");
    EXPECT_EQ(first[AddressField::InUse], "NO");  // no volume is mounted on it
    EXPECT_EQ(first[AddressField::TransportAddress], "");
    const DeviceAddressFields second = Split(*it++);
    EXPECT_EQ(second[AddressField::BaseId], "SCSI\\DISK\\211");
    EXPECT_EQ(second[AddressField::UniqueId], "name");
    EXPECT_EQ(second[AddressField::BusType], "ATA");
    EXPECT_EQ(second[AddressField::Model], "SSD 860");
    const DeviceAddressFields third = Split(*it++);
    EXPECT_EQ(third[AddressField::UniqueId], "5F01020304050607");
    EXPECT_EQ(third[AddressField::BusType], "NVME");
    EXPECT_EQ(win::OpenDeviceHandleCount(), 0u);
    EXPECT_EQ(win::OpenDeviceInfoSetCount(), 0u);

    // The same disks through the entry point's query.
    EXPECT_EQ(GetAdapterDeviceAddresses(JoinDeviceAddress(adapter)).Size(), 3u);
}

TEST_F(AdapterDisksTest, UniqueIdentifierFallsBackToTheLastNaaOne) {
    ScriptedDisk disk;
    AddIdentifier(disk.identifiers, 3, 0, {0x60, 1, 2, 3, 4, 5, 6, 7});
    AddIdentifier(disk.identifiers, 3, 2, {0x61, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
    AddIdentifier(disk.identifiers, 3, 1, {0x62, 1, 2, 3});  // size 4: not an NAA identifier here
    AddIdentifier(disk.identifiers, 2, 0, {0xEE, 1, 2, 3, 4, 5, 6, 7});
    AddDisk(200, 100, disk);
    AddressList disks;
    ASSERT_TRUE(BuildDiskAddress("SCSI\\DISK\\200", disks));
    EXPECT_EQ(Split(*disks.Begin())[AddressField::UniqueId], "610102030405060708090A0B0C0D0E0F");

    ScriptedDisk euiOnly;
    AddIdentifier(euiOnly.identifiers, 2, 0, {0xEE, 1, 2, 3, 4, 5, 6, 7});
    AddDisk(201, 100, euiOnly);
    ASSERT_TRUE(BuildDiskAddress("SCSI\\DISK\\201", disks));
    EXPECT_EQ(Split(*++disks.Begin())[AddressField::UniqueId], "EE01020304050607");
    EXPECT_FALSE(BuildDiskAddress("SCSI\\DISK\\999", disks));
    EXPECT_EQ(disks.Size(), 2u);
}

TEST_F(AdapterDisksTest, PartitionsTiedToTheVolumesStartingInThem) {
    ScriptedDisk disk;
    disk.number = 3;
    disk.partitions = {
        {1 << 20, 100 << 20, 1, win::PARTITION_MSFT_RESERVED_GUID},
        {101 << 20, 200 << 20, 2, {}},
        {301 << 20, 300 << 20, 3, {}},
        {601 << 20, 0, 4, {}},  // empty: left out
        {602 << 20, 50 << 20, 5, {}},
    };
    AddDisk(200, 100, disk);
    const std::uint64_t second = (101 << 20) / 512;
    const std::uint64_t third = (301 << 20) / 512;
    AddVolume("b", {"C:\\", "D:\\mnt\\"}, {{3, second + 8}});       // starts inside partition 2
    AddVolume("a", {"E:\\"}, {{3, third + 2}, {7, 0}});             // spans two disks
    AddVolume("c", {"F:\\"}, {{3, third + 1}});                     // the lower start in partition 3 wins
    AddVolume("d", {}, {{3, 10}});                                  // starts in no listed partition
    AddressList disks;
    ASSERT_TRUE(BuildDiskAddress("SCSI\\DISK\\200", disks));
    // Mounted volumes lie on it: the operating system uses it.
    EXPECT_EQ(Split(*disks.Begin())[AddressField::InUse], "YES");

    DiskExtentList partitions(*disks.Begin());
    ASSERT_EQ(partitions.Size(), 3u);
    auto it = partitions.Begin();
    EXPECT_EQ(it->partitionStyle, "GPT");
    EXPECT_EQ(it->partitionNumber, 2u);
    EXPECT_EQ(it->startingSector, second);
    EXPECT_EQ(it->sectorCount, (200u << 20) / 512);
    EXPECT_EQ(it->partitionIdentifier, "202122232425262728292A2B2C2D2E2F");
    EXPECT_EQ(it->partitionType, "00000000000000000000000000000000");
    EXPECT_EQ(it->volumePaths, "C:\\,D:\\mnt\\");
    ++it;
    EXPECT_EQ(it->partitionNumber, 3u);
    EXPECT_EQ(it->volumePaths, "F:\\");
    ++it;
    EXPECT_EQ(it->partitionNumber, 5u);
    EXPECT_EQ(it->volumePaths, "");
    EXPECT_EQ(win::OpenDeviceHandleCount(), 0u);
    EXPECT_EQ(win::OpenVolumeSearchCount(), 0u);

    // The map is kept: a second listing does not scan the volumes again.
    machine.requests.clear();
    DiskExtentList again(*disks.Begin());
    for (const IoRequest& request : machine.requests)
        EXPECT_NE(request.code, win::IOCTL_VOLUME_GET_VOLUME_DISK_EXTENTS);
    EXPECT_EQ(again.Size(), 3u);
}

TEST_F(AdapterDisksTest, VolumeExtentsCountOnlyWithinTheBytesReturned) {
    ScriptedDisk disk;
    disk.number = 3;
    disk.partitions = {{101 << 20, 200 << 20, 2, {}}, {301 << 20, 300 << 20, 3, {}}};
    AddDisk(200, 100, disk);
    // The answer claims two extents but returns the header and one.
    AddVolume("x", {"X:\\"}, {{3, (101 << 20) / 512}, {3, (301 << 20) / 512}});
    machine.returnedLimit["\\\\?\\Volume{x}"] = 8 + 24;
    AddressList disks;
    ASSERT_TRUE(BuildDiskAddress("SCSI\\DISK\\200", disks));
    DiskExtentList partitions(*disks.Begin());
    ASSERT_EQ(partitions.Size(), 2u);
    EXPECT_EQ(partitions.Begin()->volumePaths, "X:\\");
    EXPECT_EQ((++partitions.Begin())->volumePaths, "");
    // The retry asked room for exactly the two extents claimed.
    std::vector<win::DWORD> sizes;
    for (const IoRequest& request : machine.requests)
        if (request.code == win::IOCTL_VOLUME_GET_VOLUME_DISK_EXTENTS)
            sizes.push_back(request.outputSize);
    EXPECT_EQ(sizes, (std::vector<win::DWORD>{32, 8 + 2 * 24}));
}

TEST_F(AdapterDisksTest, MbrRawAndUnreadableLayouts) {
    ScriptedDisk mbr;
    mbr.number = 4;
    mbr.style = win::PARTITION_STYLE_MBR;
    mbr.layoutNeedsRoom = false;
    mbr.partitions = {{1 << 20, 10 << 20, 1, {}}};
    AddDisk(200, 100, mbr);
    ScriptedDisk raw;
    raw.style = win::PARTITION_STYLE_RAW;
    raw.partitions = {{1 << 20, 10 << 20, 1, {}}};
    AddDisk(201, 100, raw);
    AddressList disks;
    ASSERT_TRUE(BuildDiskAddress("SCSI\\DISK\\200", disks));
    ASSERT_TRUE(BuildDiskAddress("SCSI\\DISK\\201", disks));
    DiskExtentList mbrPartitions(*disks.Begin());
    ASSERT_EQ(mbrPartitions.Size(), 1u);
    EXPECT_EQ(mbrPartitions.Begin()->partitionStyle, "MBR");
    EXPECT_EQ(mbrPartitions.Begin()->partitionIdentifier, "");
    EXPECT_EQ(DiskExtentList(*++disks.Begin()).Size(), 0u);
    DeviceAddressFields missing;
    missing[AddressField::Node] = "\\\\?\\gone";
    EXPECT_EQ(DiskExtentList(JoinDeviceAddress(missing)).Size(), 0u);
    EXPECT_EQ(DiskExtentList().Size(), 0u);
}

TEST_F(AdapterDisksTest, GeometryFromEachQuery) {
    struct Case {
        const char* name;
        bool geometry;
        std::uint32_t alignment;
        std::vector<std::uint8_t> capacity;
        std::uint16_t flags;
        std::uint64_t blocks;
        std::uint64_t logical;
        std::uint64_t physical;
    };
    const std::vector<std::uint8_t> capacity4k = {0, 0, 0, 0, 0, 0, 0x0F, 0xFF, 0, 0, 2, 0, 0, 3};
    const Case cases[] = {
        {"all", true, 0, {}, 0x3F, 1'000'000, 512, 512},
        {"no geometry", false, 0, {}, 0x01, 1'000'000, 512, 0},
        {"4K alignment", true, 4096, {}, 0x3F, 1'000'000, 512, 4096},
        {"odd alignment", true, 3072, {}, 0x3F, 1'000'000, 512, 512},
        {"read capacity", true, 0, capacity4k, 0x1FF, 0x1000, 512, 4096},
    };
    for (const Case& c : cases) {
        ScriptedDisk disk;
        disk.geometryWorks = c.geometry;
        disk.physicalSector = c.alignment;
        disk.capacity = c.capacity;
        machine.AddDevice("\\\\?\\g", [&disk](const IoRequest& request, std::span<std::uint8_t> out) {
            return disk.Answer(request, out);
        });
        DeviceAddressFields fields;
        fields[AddressField::Node] = "\\\\?\\g";
        DiskGeometry geometry;
        EXPECT_TRUE(ReadDiskGeometry(JoinDeviceAddress(fields), geometry));
        EXPECT_EQ(geometry.validFlags, c.flags) << c.name;
        EXPECT_EQ(geometry.blockCount, c.blocks) << c.name;
        EXPECT_EQ(geometry.logicalBlockSize, c.logical) << c.name;
        EXPECT_EQ(geometry.physicalBlockSize, c.physical) << c.name;
        if (c.geometry) {
            EXPECT_EQ(geometry.cylinders, 1000);
            EXPECT_EQ(geometry.tracksPerCylinder, 255u);
            EXPECT_EQ(geometry.sectorsPerTrack, 63u);
        }
        if (!c.capacity.empty()) {
            EXPECT_EQ(geometry.pathId, 1);
            EXPECT_EQ(geometry.targetId, 2);
            EXPECT_EQ(geometry.lun, 3);
        }
    }
    DiskGeometry none;
    EXPECT_TRUE(ReadDiskGeometry(JoinDeviceAddress(DeviceAddressFields{}), none));
    EXPECT_EQ(none.validFlags, 0);
}

} // namespace
