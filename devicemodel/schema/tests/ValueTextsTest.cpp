// Code-to-text tables of controller settings, logical drives and physical
// drives: their sizes, a few rows, the fallbacks and the rules around them.
#include "devicemodel/schema/ControllerSettingValues.h"
#include "devicemodel/schema/LogicalDriveValueTexts.h"
#include "devicemodel/schema/PhysicalDriveValueTexts.h"
#include "devicemodel/schema/ValueTextTable.h"

#include "devicemodel/schema/DeviceTransports.h"
#include "devicemodel/sysmod/BmicCommand.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace SchemaTest {
namespace {

using namespace Schema;

// Distinct codes, each row's text under the attribute's value prefix.
void ExpectWellFormed(std::span<const CodeText> table, const std::string& prefix)
{
    // Collects the codes seen so far; insert reports false in its second member when a code is
    // already present.
    std::set<unsigned> codes;
    for (const CodeText& row : table) {
        // The cast makes a byte-sized code print as a number and not as a character.
        EXPECT_TRUE(codes.insert(row.code).second) << "duplicate code " << unsigned(row.code);
        // Searching backwards from position 0 can match only at the start, so a result of 0 means
        // that the text begins with the prefix.
        EXPECT_EQ(std::string(row.text).rfind(prefix, 0), 0u) << row.text;
    }
}

TEST(ValueTextTablesTest, CountsAndRows)
{
    // The exact sizes catch a row that is lost or added by mistake, which the single lookups below
    // could miss. A deliberate change to a table has to change its number here as well.
    EXPECT_EQ(CacheDisableCodeTexts().size(), 30u);
    ExpectWellFormed(CacheDisableCodeTexts(), "ATTR_VALUE_CACHE_DISABLE_CODE_");
    EXPECT_EQ(LastFailureReasonTexts().size(), 60u);
    ExpectWellFormed(LastFailureReasonTexts(), "ATTR_VALUE_LAST_FAILURE_REASON_");
    EXPECT_EQ(LogicalDriveStatusTexts().size(), 28u);
    ExpectWellFormed(LogicalDriveStatusTexts(), "ATTR_VALUE_STATUS_");

    EXPECT_EQ(GetCacheDisableCodeValue(0), "ATTR_VALUE_CACHE_DISABLE_CODE_TEMPORARY_DISABLE_CONFIG_SIGNATURE_MISMATCH");
    EXPECT_EQ(GetCacheDisableCodeValue(13), "ATTR_VALUE_CACHE_DISABLE_CODE_TEMPORARY_DISABLE_VEDADIREVO_FLASH_MEMORY_ERASING");
    EXPECT_EQ(GetCacheDisableCodeValue(26), "ATTR_VALUE_CACHE_DISABLE_CODE_PERMANENT_DISABLE_VEDADIREVO_CAPACITOR_NOT_ATTACHED");
    EXPECT_EQ(GetCacheDisableCodeValue(31), "ATTR_VALUE_CACHE_DISABLE_CODE_PERMANENT_DISABLE_INCOMPATIBLE_CACHE_MODULE");
    // 14 and 15 lie in a gap between known codes, 32 follows the last one tested above, and 0x120
    // does not fit in a byte, which is why the loop variable has 16 bits.
    for (std::uint16_t unknown : {14, 15, 32, 0x120})
        EXPECT_EQ(GetCacheDisableCodeValue(unknown), "ATTR_VALUE_CACHE_DISABLE_CODE_UNKNOWN") << unknown;

    EXPECT_EQ(GetLastFailureReasonValue(0), "ATTR_VALUE_LAST_FAILURE_REASON_NO_FAILURE");
    EXPECT_EQ(GetLastFailureReasonValue(0x2B), "ATTR_VALUE_LAST_FAILURE_REASON_WRITE_RETRIES_FAILED");
    EXPECT_EQ(GetLastFailureReasonValue(0x42), "ATTR_VALUE_LAST_FAILURE_REASON_UNEXPECTED_REPLACEMENT");
    EXPECT_EQ(GetLastFailureReasonValue(0x80), "ATTR_VALUE_LAST_FAILURE_REASON_OFFLINE_ERASE");
    EXPECT_EQ(GetLastFailureReasonValue(0x83), "ATTR_VALUE_LAST_FAILURE_REASON_OFFLINE_ERASE_COMPLETE");
    // Most of these sit right beside known codes: 44 follows 0x2B (43), 67 follows 0x42 (66), 127
    // precedes 0x80 and 132 follows 0x83 (131). An off-by-one in the table would show here.
    for (std::uint8_t unknown : {44, 47, 57, 63, 67, 127, 132, 255})
        EXPECT_EQ(GetLastFailureReasonValue(unknown), "ATTR_VALUE_LAST_FAILURE_REASON_UNKNOWN") << int(unknown);
}

TEST(ControllerSettingValuesTest, PrioritiesDependOnConfiguredDrivesAndRapidRebuild)
{
    // The first three members are the arguments in call order, the last is the expected text.
    struct Case {
        bool rapid;
        std::uint16_t drives;
        std::uint8_t priority;
        const char* rebuild;
    };
    // With no drives configured the priority byte is ignored: the answer is MEDIUM, or RAPID_HIGH
    // with rapid rebuild. Otherwise the plain reading uses ranges, with HIGH starting at 118,
    // while the rapid one looks for particular codes: 64 is low, 68 and 72 medium, 76 medium high,
    // and others such as 65 or 200 read as high.
    const Case cases[] = {
        {false, 0, 0, "ATTR_VALUE_REBUILD_PRIORITY_MEDIUM"},
        {false, 1, 0, "ATTR_VALUE_REBUILD_PRIORITY_LOW"},
        {false, 1, 117, "ATTR_VALUE_REBUILD_PRIORITY_MEDIUM"},
        {false, 1, 118, "ATTR_VALUE_REBUILD_PRIORITY_HIGH"},
        {true, 0, 0, "ATTR_VALUE_REBUILD_PRIORITY_RAPID_HIGH"},
        {true, 1, 64, "ATTR_VALUE_REBUILD_PRIORITY_RAPID_LOW"},
        {true, 1, 65, "ATTR_VALUE_REBUILD_PRIORITY_RAPID_HIGH"},
        {true, 1, 68, "ATTR_VALUE_REBUILD_PRIORITY_RAPID_MEDIUM"},
        {true, 1, 72, "ATTR_VALUE_REBUILD_PRIORITY_RAPID_MEDIUM"},
        {true, 1, 76, "ATTR_VALUE_REBUILD_PRIORITY_RAPID_MEDIUM_HIGH"},
        {true, 1, 200, "ATTR_VALUE_REBUILD_PRIORITY_RAPID_HIGH"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetRebuildPriorityValue(c.rapid, c.drives, c.priority), c.rebuild)
            << c.rapid << " " << c.drives << " " << int(c.priority);

    EXPECT_EQ(GetExpandPriorityValue(0, 0), "ATTR_VALUE_EXPAND_PRIORITY_MEDIUM");
    // Priority 200 would be HIGH with a drive configured; with none it must not count.
    EXPECT_EQ(GetExpandPriorityValue(0, 200), "ATTR_VALUE_EXPAND_PRIORITY_MEDIUM");
    EXPECT_EQ(GetExpandPriorityValue(1, 0), "ATTR_VALUE_EXPAND_PRIORITY_LOW");
    EXPECT_EQ(GetExpandPriorityValue(1, 117), "ATTR_VALUE_EXPAND_PRIORITY_MEDIUM");
    // A drive count above 255 checks that the parameter is wider than a byte; the limit of 118 is
    // the same as for rebuild.
    EXPECT_EQ(GetExpandPriorityValue(300, 118), "ATTR_VALUE_EXPAND_PRIORITY_HIGH");
}

TEST(ControllerSettingValuesTest, SmallTablesAndTheirFallbacks)
{
    struct Case {
        // The functions under test share this signature, so one loop can serve them all.
        std::string (*function)(std::uint8_t);
        std::uint8_t code;
        const char* text;
    };
    // Many rows come in pairs, the last known code and the first one past it, such as 4 and 5 for
    // the path selection method. The fallback differs by table: UNKNOWN for many, but automatic
    // detection for the transfer settings, NOT_ALLOWED for drive mixing, ANY for expand failures
    // and OK for the transformation status. Some tables have gaps: data distribution mode 8 is
    // unknown although 10 is known.
    const Case cases[] = {
        {GetDevicePathSelectionMethodValue, 0, "ATTR_VALUE_DEVICE_PATH_SELECTION_METHOD_AUTOMATIC"},
        {GetDevicePathSelectionMethodValue, 4, "ATTR_VALUE_DEVICE_PATH_SELECTION_METHOD_ACTIVE_ACTIVE_LOAD_BALANCED"},
        {GetDevicePathSelectionMethodValue, 5, "ATTR_VALUE_DEVICE_PATH_SELECTION_METHOD_UNKNOWN"},
        {GetForcedTransferModeValue, 2, "ATTR_VALUE_FORCED_TRANSFER_MODE_AUTOMATIC_DETECTION"},
        {GetForcedTransferModeValue, 10, "ATTR_VALUE_FORCED_TRANSFER_MODE_ULTRA_320_ENABLE"},
        {GetForcedTransferModeValue, 11, "ATTR_VALUE_FORCED_TRANSFER_MODE_AUTOMATIC_DETECTION"},
        {GetForcedTransferWidthValue, 1, "ATTR_VALUE_FORCED_TRANSFER_WIDTH_NARROW"},
        {GetForcedTransferWidthValue, 2, "ATTR_VALUE_FORCED_TRANSFER_WIDTH_AUTOMATIC_DETECTION"},
        {GetTVXSupportValue, 5, "ATTR_VALUE_TVX_SUPPORT_UNSUPPORTED_CONFIGURATION_DATA_ON_DRIVE"},
        {GetTVXSupportValue, 6, "ATTR_VALUE_TVX_SUPPORT_UNKNOWN"},
        {GetRedundancyFailureReasonValue, 0, ""},
        {GetRedundancyFailureReasonValue, 8, "ATTR_VALUE_REDUNDANCY_STATE_FAIL_DRIVE_DISPARITY"},
        {GetRedundancyFailureReasonValue, 10, "ATTR_VALUE_REDUNDANCY_STATE_FAIL_EXPANSION_IN_PROGRESS"},
        {GetRedundancyFailureReasonValue, 11, "ATTR_VALUE_REDUNDANCY_STATE_FAIL_UNKNOWN_REASON"},
        {GetDriveTypeMixingValue, 3, "ATTR_VALUE_DRIVE_TYPE_MIXING_SATA_ONLY"},
        {GetDriveTypeMixingValue, 4, "ATTR_VALUE_DRIVE_TYPE_MIXING_NOT_ALLOWED"},
        {GetDataDistributionModeValue, 7, "ATTR_VALUE_DATA_DISTRIBUTION_MODE_MULTIPLE_PARITY_GROUP_MAPPING"},
        {GetDataDistributionModeValue, 8, "ATTR_VALUE_DATA_DISTRIBUTION_MODE_UNKNOWN"},
        {GetDataDistributionModeValue, 10, "ATTR_VALUE_DATA_DISTRIBUTION_MODE_DUAL_PARITY_GROUP_INTERLEAVE_MAPPING"},
        {GetExpandFailureReasonValue, 0, "ATTR_VALUE_EXPAND_FAILURE_REASON_SUCCESS"},
        {GetExpandFailureReasonValue, 0x85, "ATTR_VALUE_EXPAND_FAILURE_REASON_FATAL_CACHE_ERROR"},
        {GetExpandFailureReasonValue, 0x80, "ATTR_VALUE_EXPAND_FAILURE_REASON_ANY"},
        {GetTransformationCapabilityStatusValue, 3, "ATTR_VALUE_TRANSFORMATION_CAPABILITY_STATUS_NO_RESERVED_SECTORS"},
        {GetTransformationCapabilityStatusValue, 4, "ATTR_VALUE_TRANSFORMATION_CAPABILITY_STATUS_OK"},
        {GetInterfaceValue, 8, "ATTR_VALUE_INTERFACE_SMP"},
        {GetInterfaceValue, 9, "ATTR_VALUE_INTERFACE_UNKNOWN"},
        {GetInterfaceValue, 0xFF, "ATTR_VALUE_INTERFACE_PHY_NOT_CONNECTED"},
        {GetNegotiatedLinkRateValue, 3, "ATTR_VALUE_NEGOTIATED_LINK_RATE_SATA_SPIN_UP_HOLD"},
        {GetNegotiatedLinkRateValue, 5, "ATTR_VALUE_NEGOTIATED_LINK_RATE_UNKNOWN"},
        {GetNegotiatedLinkRateValue, 0x0B, "ATTR_VALUE_NEGOTIATED_LINK_RATE_12_0_GBPS"},
        {GetMaximumLinkRateValue, 8, "ATTR_VALUE_MAXIMUM_LINK_RATE_1_5_GBPS"},
        {GetMaximumLinkRateValue, 12, "ATTR_VALUE_MAXIMUM_LINK_RATE_UNKNOWN"},
    };
    // The message gives just the code; the attribute prefix in the compared texts tells which
    // table failed.
    for (const Case& c : cases)
        EXPECT_EQ(c.function(c.code), c.text) << int(c.code);
}

TEST(LogicalDriveValueTextsTest, StatusReadsTheEraseFlagOnlyForHealthyDrives)
{
    struct Case {
        std::uint8_t status;
        std::uint8_t flags;
        const char* text;
    };
    // Flag 0x80 changes the answer for status 0 alone: with status 3 the recovery text stays. 27
    // is the last status with a text of its own, and 28 falls back to UNKNOWN.
    const Case cases[] = {
        {0, 0x00, "ATTR_VALUE_STATUS_OK"},
        {0, 0x80, "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS"},
        {3, 0x80, "ATTR_VALUE_STATUS_INTERIM_RECOVERY"},
        {17, 0x00, "ATTR_VALUE_STATUS_UNKNOWN"},
        {27, 0x00, "ATTR_VALUE_STATUS_UNSUPPORTED_ON_THIS_CONTROLLER"},
        {28, 0x00, "ATTR_VALUE_STATUS_UNKNOWN"},
    };
    for (const Case& c : cases) {
        // A new buffer for each row keeps the bytes of one case out of the next.
        auto status = Common::copy_ptr<LogicalDriveStatus>::Make();
        status->bytes[0] = c.status;
        // The erase flag is bit 0x80 of byte 538, far from the status in byte 0, so both have to
        // be set for a case.
        status->bytes[538] = c.flags;
        EXPECT_EQ(GetLogicalDriveStatusValue(status), c.text) << int(c.status) << " " << int(c.flags);
    }
    // An empty pointer has no bytes to read and must give the fallback text.
    EXPECT_EQ(GetLogicalDriveStatusValue(Common::copy_ptr<LogicalDriveStatus>()), "ATTR_VALUE_STATUS_UNKNOWN");
}

TEST(PhysicalDriveValueTextsTest, SolidStateDrivesReadAsTheirSsdInterface)
{
    struct Case {
        std::uint8_t deviceType;
        std::uint32_t rpm;
        std::uint8_t extraFlags;
        const char* text;
    };
    // Either sign is enough for a solid state drive: a rotation rate of 1, as in the second row,
    // or flag 0x20 with a rate of 0, as in the third. Types 2 and 4 then read as SAS_SSD, 1 and 3
    // as SATA_SSD. Type 0 keeps PARALLEL even with both signs, and 0xFF stays "not connected".
    const Case cases[] = {
        {2, 7200, 0x00, "ATTR_VALUE_INTERFACE_SAS"},
        {2, 1, 0x00, "ATTR_VALUE_INTERFACE_SAS_SSD"},
        {4, 0, 0x20, "ATTR_VALUE_INTERFACE_SAS_SSD"},
        {1, 0, 0x20, "ATTR_VALUE_INTERFACE_SATA_SSD"},
        {3, 1, 0x00, "ATTR_VALUE_INTERFACE_SATA_SSD"},
        {0, 1, 0x20, "ATTR_VALUE_INTERFACE_PARALLEL"},
        {0xFF, 0, 0x00, "ATTR_VALUE_INTERFACE_PHY_NOT_CONNECTED"},
    };
    for (const Case& c : cases) {
        auto status = PhysicalDriveStatusBuffer::Make();
        status->bytes[120] = c.deviceType;
        // Stores the rate in bytes 116 to 119, lowest byte first: 7200 is 0x1C20, so 0x20 goes to
        // 116, 0x1C to 117 and zero to the other two.
        for (int i = 0; i < 4; ++i)
            status->bytes[116 + i] = static_cast<std::uint8_t>(c.rpm >> (8 * i));
        status->bytes[1222] = c.extraFlags;
        EXPECT_EQ(GetDriveInterfaceValue(status), c.text) << int(c.deviceType);
        // Must hold for each row, including those with 0x20 in byte 1222, so that flag must not be
        // taken for a sign of shingled recording.
        EXPECT_EQ(GetSMRSupportValue(status), "ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_NONE");
    }
    // Constructed without Make, so this is the case of a drive whose status was not read.
    EXPECT_EQ(GetDriveInterfaceValue(PhysicalDriveStatusBuffer()), "ATTR_VALUE_INTERFACE_UNKNOWN");
}


// A controller channel that keeps the addressing of what it is sent.
class AddressRecorder : public BmicTransport {
public:
    AddressRecorder() : BmicTransport("", 32, 1024) {}
    // Returning true makes the caller see a command that went through, though nothing is
    // transferred.
    bool Send(Interface::SysMod::BmicCommand& command) override
    {
        // Copies the values out, so the test can look at them after the command object is gone.
        target = command.Request().target;
        target16 = command.Request().target16;
        return true;
    }
    std::uint32_t target = 0;
    std::uint16_t target16 = 0;
};

TEST(PhysicalDriveIdentifyTest, DriveNumberSplitsIntoTargetWordAndExtension)
{
    struct Case {
        std::uint16_t drive;
        std::uint32_t target;
        std::uint8_t extension;
    };
    // The low byte of the drive number goes to the top byte of the target word, the high byte to
    // the extension. 300 is 0x12C, giving 0x2C000000 and 1. Drives 0 and 256 share target 0 and
    // differ only in the extension.
    const Case cases[] = {{0, 0, 0}, {255, 0xFF000000, 0}, {256, 0, 1}, {300, 0x2C000000, 1}, {0xFFFF, 0xFF000000, 0xFF}};
    for (const Case& c : cases) {
        AddressRecorder controller;
        PhysicalDriveStatusBuffer status;
        // The status starts out empty and the device pointer is null: the call has to supply the
        // buffer itself and work without a device.
        const Core::OperationReturn result = IdentifyPhysicalDrive(Core::DevicePtr(), &controller, c.drive, status);
        EXPECT_TRUE(result.IsSuccess());
        EXPECT_EQ(controller.target, c.target) << c.drive;
        // The extension sits in the upper half of target16; the shift leaves the lower half out of
        // the comparison.
        EXPECT_EQ(controller.target16 >> 8, c.extension) << c.drive;
        // Holds for each drive number, as the buffer size does not depend on the address.
        EXPECT_EQ(status.Size(), 2560u);
    }
}

} // namespace
} // namespace SchemaTest
