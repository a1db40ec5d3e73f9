// The exact CDB, direction and transfer length of every SCSI command object.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "devicemodel/sysmod/EnclosureCommands.h"
#include "devicemodel/sysmod/FirmwareDownloadCommands.h"
#include "devicemodel/sysmod/ScsiBlockCommands.h"
#include "devicemodel/sysmod/ScsiInquiryCommands.h"
#include "devicemodel/sysmod/ScsiLogCommands.h"
#include "devicemodel/sysmod/ScsiMaintenanceCommands.h"
#include "devicemodel/sysmod/ScsiModeCommands.h"
#include "devicemodel/sysmod/tests/FakeScsiDevice.h"

namespace {

using namespace Interface::SysMod;
using SysModTest::Bytes;
using SysModTest::FakeScsiDevice;

std::uint8_t buffer[0x20000];
const std::uint8_t* image = buffer;

struct CdbCase {
    const char* name;
    std::function<void(SCSIDevice&)> send;
    std::vector<std::uint8_t> cdb;
    std::uint32_t direction;
    std::uint32_t dataLength;
};

template <class C, class... Args>
std::function<void(SCSIDevice&)> Sends(Args... args) {
    return [=](SCSIDevice& device) {
        C command(args...);
        command.Send(&device);
    };
}

TEST(ScsiCommandCdbTest, EveryMember) {
    static LogPageBitmap bitmap;
    static VolumeIdentity identity;
    static ReadCapacity10Data capacity10;
    static ReadCapacity16Data capacity16;
    const std::uint32_t alloc300 = 300, alloc512 = 512, alloc18 = 18, alloc4096 = 0x1000;
    const std::uint32_t lba32 = 0x1000, lba10 = 0x12345678, length1000 = 1000, length1024 = 1024;
    const std::uint64_t lba64 = 0x100000000ull, zero64 = 0;
    const std::uint8_t select24 = 24, mode3 = 3, subcommand7 = 7;
    const bool on = true, off = false;
    const CdbCase cases[] = {
        {"ReportStandardInquiry", Sends<ReportStandardInquiry>(buffer), Bytes({0x12, 0, 0, 0, 0x5F, 0}), 0, 95},
        {"SCSIIdentify", Sends<SCSIIdentify>(buffer, alloc300), Bytes({0x12, 0, 0, 0x01, 0x2C, 0}), 0, 300},
        {"SCSIReadVPDPage", Sends<SCSIReadVPDPage>(buffer, alloc300, std::uint8_t{0xB1}),
         Bytes({0x12, 0x01, 0xB1, 0x01, 0x2C, 0}), 0, 300},
        {"VPDPage80", Sends<VPDPage80>(buffer), Bytes({0x12, 0x01, 0x80, 0, 0xFF, 0}), 0, 255},
        {"VPDPage83", Sends<VPDPage83>(), Bytes({0x12, 0x01, 0x83, 0, 0x9D, 0}), 0, 157},
        {"VPDPage86", Sends<VPDPage86>(buffer), Bytes({0x12, 0x01, 0x86, 0, 0x40, 0}), 0, 64},
        {"VPDPageD0", Sends<VPDPageD0>(buffer), Bytes({0x12, 0x01, 0xD0, 0, 0x3C, 0}), 0, 60},
        {"VolumeIdentification", Sends<VolumeIdentification>(&identity),
         Bytes({0x12, 0x01, 0x83, 0, 0x9D, 0}), 0, 157},
        {"ModeSense10", Sends<ModeSense10>(), Bytes({0x5A, 0, 0x3F, 0, 0, 0, 0, 0xFC, 0, 0}), 0, 64512},
        {"SCSIModeSense", Sends<SCSIModeSense>(buffer, alloc512, std::uint8_t{0x48}, std::uint8_t{0x01}),
         Bytes({0x5A, 0x08, 0x48, 0x01, 0, 0, 0, 0x02, 0x00, 0}), 0, 512},
        {"ModeSelect6", Sends<ModeSelect6>(buffer, select24), Bytes({0x15, 0, 0, 0, 24, 0}), 2, 24},
        {"SCSIRead10", Sends<SCSIRead10>(lba32, buffer, 4096u),
         Bytes({0x28, 0, 0, 0, 0x10, 0, 0, 0, 0x08, 0}), 0, 4096},
        {"SCSIWrite10", Sends<SCSIWrite10>(lba32, buffer, 4096u),
         Bytes({0x2A, 0, 0, 0, 0x10, 0, 0, 0, 0x08, 0}), 2, 4096},
        {"SCSIRead16", Sends<SCSIRead16>(lba64, buffer, 8192u, std::uint16_t{4096}),
         Bytes({0x88, 0, 0, 0, 0, 0x01, 0, 0, 0, 0, 0, 0, 0, 0x02, 0, 0}), 0, 8192},
        {"SCSIReadCapacity10", Sends<SCSIReadCapacity10>(lba10, &capacity10),
         Bytes({0x25, 0, 0x12, 0x34, 0x56, 0x78, 0, 0, 0, 0}), 0, 8},
        {"SCSIReadCapacity16", Sends<SCSIReadCapacity16>(zero64, &capacity16),
         Bytes({0x9E, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x20, 0, 0}), 0, 32},
        {"SCSIRequestSense", Sends<SCSIRequestSense>(buffer, alloc18), Bytes({0x03, 0, 0, 0, 18, 0}), 0, 18},
        {"SCSIRequestSense 300", Sends<SCSIRequestSense>(buffer, alloc300), Bytes({0x03, 0, 0, 0, 0xFF, 0}), 0, 300},
        {"SCSIReportSupportedOpCodes",
         Sends<SCSIReportSupportedOpCodes>(buffer, alloc4096, std::uint8_t{0x28}, std::uint8_t{0x05},
                                           std::uint8_t{0x0A}),
         Bytes({0xA3, 0x0C, 0x02, 0x28, 0, 0x05, 0, 0, 0x10, 0, 0, 0}), 0, 4096},
        {"SCSISanitize crypto", Sends<SCSISanitize>(buffer, alloc18, std::uint8_t{3}, std::uint8_t{1}),
         Bytes({0x48, 0xA3, 0, 0, 0, 0, 0, 0, 0, 0}), 5, 0},
        {"SCSISanitize block", Sends<SCSISanitize>(buffer, alloc18, std::uint8_t{2}, std::uint8_t{0}),
         Bytes({0x48, 0x82, 0, 0, 0, 0, 0, 0, 0, 0}), 5, 0},
        {"SCSISanitize exit", Sends<SCSISanitize>(buffer, alloc18, std::uint8_t{0x1F}, std::uint8_t{0}),
         Bytes({0x48, 0x9F, 0, 0, 0, 0, 0, 0, 0, 0}), 5, 0},
        {"SCSISanitize overwrite", Sends<SCSISanitize>(buffer, alloc18, std::uint8_t{1}, std::uint8_t{0}),
         Bytes({0x48, 0x81, 0, 0, 0, 0, 0, 0x00, 0x08, 0}), 2, 8},
        {"ReadSupportedLogPages", Sends<ReadSupportedLogPages>(std::ref(bitmap)),
         Bytes({0x4D, 0, 0x00, 0, 0, 0, 0, 0x01, 0x00, 0}), 0, 260},
        {"ReadNVMESupportedLogPages", Sends<ReadNVMESupportedLogPages>(std::ref(bitmap)),
         Bytes({0x4D, 0, 0x40, 0, 0, 0, 0, 0x02, 0x00, 0}), 0, 512},
        {"ReadWLLPage", Sends<ReadWLLPage>(buffer), Bytes({0x4D, 0, 0x76, 0, 0, 0, 0, 0x01, 0x04, 0}), 0, 260},
        {"ReadWLLSmartPageParam0", Sends<ReadWLLSmartPageParam0>(buffer),
         Bytes({0x4D, 0, 0x6F, 0, 0, 0, 0x00, 0x00, 0x10, 0}), 0, 16},
        {"ReadWLLSmartPageParam4", Sends<ReadWLLSmartPageParam4>(buffer),
         Bytes({0x4D, 0, 0x6F, 0, 0, 0, 0x04, 0x00, 0x0C, 0}), 0, 12},
        {"CISSScan", Sends<CISSScan>(), Bytes({0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), 3, 0},
        {"ReadEnclosureConfigurationDiagnosticPage", Sends<ReadEnclosureConfigurationDiagnosticPage>(buffer),
         Bytes({0x1C, 0x01, 0x01, 0x04, 0x0C, 0}), 0, 1032},
        {"ReadEnclosureSubcomponentVersions2", Sends<ReadEnclosureSubcomponentVersions2>(buffer),
         Bytes({0x1C, 0x01, 0x07, 0x04, 0x08, 0}), 0, 1032},
        {"ReadEnclosureSubcomponentVersions", Sends<ReadEnclosureSubcomponentVersions>(buffer),
         Bytes({0x3C, 0x01, 0xD0, 0, 0, 0, 0, 0, 0xA4, 0}), 0, 164},
        {"ReadExpanderAsicRevision", Sends<ReadExpanderAsicRevision>(buffer),
         Bytes({0x3C, 0x01, 0xD0, 0, 0, 0, 0, 0, 0x18, 0}), 0, 24},
        {"ReadSEPSubComponentNVRAM", Sends<ReadSEPSubComponentNVRAM>(std::uint8_t{5}, buffer, 0x12345u),
         Bytes({0x3C, 0x01, 0x05, 0, 0, 0, 0x01, 0x23, 0x45, 0}), 0, 0x12345},
        {"ReadSEPConfigurationMode", Sends<ReadSEPConfigurationMode>(buffer),
         Bytes({0x26, 0, 0, 0, 0, 0, 0x11, 0, 0x04, 0}), 0, 4},
        {"ReadSEPZoning", Sends<ReadSEPZoning>(buffer), Bytes({0x26, 0, 0, 0, 0, 0, 0x11, 0, 0x02, 0}), 0, 2},
        {"WriteSEPConfigurationMode", Sends<WriteSEPConfigurationMode>(mode3),
         Bytes({0x27, 0, 0x03, 0, 0, 0, 0x10, 0, 0, 0}), 2, 0},
        {"WriteSEPZoning on", Sends<WriteSEPZoning>(on), Bytes({0x27, 0, 0x02, 0, 0, 0, 0x10, 0, 0, 0}), 2, 0},
        {"WriteSEPZoning off", Sends<WriteSEPZoning>(off), Bytes({0x27, 0, 0x00, 0, 0, 0, 0x10, 0, 0, 0}), 2, 0},
        {"SCSIWriteBuffer", Sends<SCSIWriteBuffer>(std::uint8_t{5}, image, length1000, std::uint8_t{2}),
         Bytes({0x3B, 0x05, 0x02, 0, 0, 0, 0, 0x03, 0xE8, 0}), 2, 1000},
        {"SCSIWriteBuffer empty",
         Sends<SCSIWriteBuffer>(std::uint8_t{0x0F}, static_cast<const std::uint8_t*>(nullptr), 0u, std::uint8_t{0}),
         Bytes({0x3B, 0x0F, 0, 0, 0, 0, 0, 0, 0, 0}), 5, 0},
        {"SCSIATADownloadMicrocode", Sends<SCSIATADownloadMicrocode>(subcommand7, image, length1024),
         Bytes({0x85, 0x0A, 0x06, 0, 0x07, 0, 0x02, 0, 0, 0, 0, 0, 0, 0, 0x92, 0}), 2, 1024},
    };
    for (const CdbCase& c : cases) {
        FakeScsiDevice device;
        c.send(device);
        ASSERT_EQ(device.sent.size(), 1u) << c.name;
        EXPECT_EQ(device.sent[0].cdb, c.cdb) << c.name;
        EXPECT_EQ(device.sent[0].direction, c.direction) << c.name;
        EXPECT_EQ(device.sent[0].dataLength, c.dataLength) << c.name;
        EXPECT_EQ(device.sent[0].hasData, c.dataLength != 0) << c.name;
    }
}

TEST(ScsiCommandCdbTest, SanitizeOverwriteSendsItsOwnParameterList) {
    FakeScsiDevice device;
    std::uint8_t callers[4] = {9, 9, 9, 9};
    const std::uint32_t length = sizeof callers;
    SCSISanitize command(callers, length, SCSISanitize::kOverwrite, 0);
    EXPECT_TRUE(command.Send(&device));
    ASSERT_EQ(device.sent.size(), 1u);
    EXPECT_EQ(device.sent[0].dataOut, Bytes({0x01, 0, 0, 0x04, 0, 0, 0, 0}));
}

TEST(ScsiCommandCdbTest, OnlySenseAndOpcodeQueriesBypassTheCache) {
    FakeScsiDevice device;
    const std::uint32_t alloc = 18;
    SCSIRequestSense sense(buffer, alloc);
    sense.Send(&device);
    SCSIReportSupportedOpCodes opcodes(buffer, alloc, 0, 0, 0);
    opcodes.Send(&device);
    VPDPage80 page(buffer);
    page.Send(&device);
    ASSERT_EQ(device.sent.size(), 3u);
    EXPECT_TRUE(device.sent[0].noCacheStore && device.sent[0].bypassCache);
    EXPECT_TRUE(device.sent[1].noCacheStore && device.sent[1].bypassCache);
    EXPECT_FALSE(device.sent[2].noCacheStore || device.sent[2].bypassCache);
}

} // namespace
