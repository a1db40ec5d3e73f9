// Serial numbers, ports and temperatures from the subsystem answer, and the
// surface-analysis and MNP delays, on hand-built answers.
#include "devicemodel/operations/read/tests/AnswerFixtures.h"

#include <string>

namespace ReadTest {
namespace {

using Operations::Answers::SubsystemParameters;

// The argument is turned into text and joined to the prefix: FAMILY(DUNMERE) becomes
// "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_DUNMERE".
#define FAMILY(x) "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_" #x

SubsystemParameters Subsystem(Fields fields, const char* chassisSerial = "")
{
    auto answer = Answer<Interface::SysMod::SenseSubsystemInformationTrait>("SUBSYSTEM_PARAMETERS", fields);
    // Fields holds integers only, so the serial number is written afterwards as text into the same
    // bytes.
    Structures::WriteFieldText("SUBSYSTEM_PARAMETERS", "sChassisSerialNumber", answer.ByteSpan(), chassisSerial);
    return answer;
}

class SubsystemAttributes : public PublisherTable {
protected:
    // The newer information layout (bit 5 of bMoreControllerFlags) or not.
    void Renew(bool newerLayout, const char* family)
    {
        PublisherTable::Renew();
        // PublishSubsystemInformation gets no identify answer of its own, so the controller has to
        // learn its layout here before anything is published. The value 0x20 is 1 << 5, the layout
        // bit.
        Controller().UpdateFromIdentify(Identify({{"bMoreControllerFlags", newerLayout ? 0x20u : 0u}}));
        Set("ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY", family);
    }
};

TEST_F(SubsystemAttributes, PortNameAndHostSerialNumber)
{
    Renew(true, FAMILY(DUNMERE));
    // A port name of zero bytes and a serial number of 32 blanks both count as missing, and
    // neither attribute is created.
    Operations::PublishSubsystemInformation(Controller(), Subsystem({}, std::string(32, ' ').c_str()));
    EXPECT_FALSE(Has("ATTR_NAME_WWN_PORT"));
    EXPECT_FALSE(Has("ATTR_NAME_HOST_SERIAL_NUMBER"));

    const std::uint8_t name[] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    // Three letters and 29 blanks make up 32 characters. The expected value is this whole string,
    // so the padding is published along with the serial number.
    const std::string serial = "ABC" + std::string(29, ' ');
    auto subsystem = Subsystem({}, serial.c_str());
    Structures::WriteFieldBytes("SUBSYSTEM_PARAMETERS", "bPortName", subsystem.ByteSpan(), name);
    Operations::PublishSubsystemInformation(Controller(), subsystem);
    // The eight bytes become sixteen upper-case hexadecimal digits, in the order in which they are
    // stored.
    EXPECT_EQ(Value("ATTR_NAME_WWN_PORT"), "0123456789ABCDEF");
    EXPECT_EQ(Value("ATTR_NAME_HOST_SERIAL_NUMBER"), serial);

    // The older layout has no port name to give.
    Renew(false, FAMILY(DUNMERE));
    Operations::PublishSubsystemInformation(Controller(), subsystem);
    EXPECT_FALSE(Has("ATTR_NAME_WWN_PORT"));
    EXPECT_EQ(Value("ATTR_NAME_HOST_SERIAL_NUMBER"), serial);
}

TEST_F(SubsystemAttributes, PortCountsAndTemperaturesByFamily)
{
    struct Row {
        bool newerLayout;
        const char* family;
        const char* ports;  // "" when absent
        bool controller, cacheModule, supercap;
    };
    // The total number of ports is kept in 8 bits: 200 internal and 100 external ports make 300,
    // and 300 - 256 = 44. The last row repeats the family of the first with the older layout and
    // gets none of these values, so the layout decides before the family does.
    const Row rows[] = {
        {true, FAMILY(BRANNOCK), "44", true, true, true},
        {true, FAMILY(CORVELL), "44", true, false, false},
        {true, FAMILY(VARROW), "44", true, true, false},
        {true, FAMILY(DUNMERE), "44", false, false, false},
        {false, FAMILY(BRANNOCK), "", false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.family);
        Renew(row.newerLayout, row.family);
        Operations::PublishSubsystemInformation(
            Controller(), Subsystem({{"bInternalPortCount", 200},
                                     {"bExternalPortCount", 100},
                                     {"bControllerTemperature", 51},
                                     {"bCacheModuleTemperature", 42},
                                     {"bSupercapTemperature", 33}}));
        EXPECT_EQ(Value("ATTR_NAME_PORTS"), row.ports);
        // The internal count depends on the layout alone; the family plays no part in it.
        EXPECT_EQ(Has("ATTR_NAME_PORTS_INTERNAL"), row.newerLayout);
        // Value gives an empty text for an absent attribute, so one comparison covers both the
        // published and the missing case.
        EXPECT_EQ(Value("ATTR_NAME_CONTROLLER_TEMPERATURE"), row.controller ? "51" : "");
        EXPECT_EQ(Value("ATTR_NAME_CACHE_MODULE_TEMPERATURE"), row.cacheModule ? "42" : "");
        EXPECT_EQ(Value("ATTR_NAME_SUPERCAP_TEMPERATURE"), row.supercap ? "33" : "");
    }
    // A zero temperature keeps the one read before.
    Renew(true, FAMILY(FELDSPAR));
    Operations::PublishSubsystemInformation(Controller(), Subsystem({{"bControllerTemperature", 51}}));
    // There is no Renew between the two calls, so the 51 can only come from the first one.
    Operations::PublishSubsystemInformation(Controller(), Subsystem({{"bControllerTemperature", 0}}));
    EXPECT_EQ(Value("ATTR_NAME_CONTROLLER_TEMPERATURE"), "51");
    // The host-bus-adapter texts are set even when empty.
    ASSERT_TRUE(Has("ATTR_NAME_FELDSPAR_HBA_FIRMWARE_REV"));
    EXPECT_EQ(Value("ATTR_NAME_FELDSPAR_HBA_MODE_OPTION_ROM_REV"), "");
}

// Adds nothing to the base fixture; it gives these tests a suite name of their own.
class SurfaceAttributes : public PublisherTable {};

TEST_F(SurfaceAttributes, DelayAndParallelScans)
{
    struct Row {
        std::uint16_t delay;
        std::uint32_t fixedLength;
        std::uint8_t maxScans, currentScans;
        const char* extended;
        const char* delayText;
        const char* aggressive;
        const char* parallel;
    };
    // Parallel scans need both a structure of at least 1448 bytes and a limit above 1: the second
    // row is one byte short despite its limit of 4, and the third is long enough but has a limit
    // of 1. The plain delay is coarser than the extended one, as 1 becomes 0 and 15 becomes 1.
    // Aggressive mode is on for delay 1, but not for 0 or 15.
    const Row rows[] = {
        {1, 1448, 4, 2, "1", "0", "TRUE", "TRUE"},
        {15, 1447, 4, 2, "15", "1", "FALSE", "FALSE"},
        {0, 1448, 1, 1, "0", "0", "FALSE", "FALSE"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.extended);
        Renew();
        Operations::PublishSurfaceAnalysis(
            Controller(), Identify({}),
            Answer<Interface::SysMod::SenseSurfaceStatusTrait>("SURFACE_STATUS",
                                                               {{"wSurfaceDelay", row.delay},
                                                                {"dwFixedStructureLength", row.fixedLength},
                                                                {"bMaxParallelScanLimit", row.maxScans},
                                                                {"bCurrentParallelScanLimit", row.currentScans}}));
        EXPECT_EQ(Value("ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED"), row.extended);
        EXPECT_EQ(Value("ATTR_NAME_SURFACE_ANALYSIS_DELAY"), row.delayText);
        EXPECT_EQ(Value("ATTR_NAME_SURFACE_ANALYSIS_MODE_AGGRESSIVE"),
                  std::string("ATTR_VALUE_SURFACE_ANALYSIS_MODE_AGGRESSIVE_") + row.aggressive);
        EXPECT_EQ(Value("ATTR_NAME_PARALLEL_SURFACE_SCAN_SUPPORTED"),
                  std::string("ATTR_VALUE_PARALLEL_SURFACE_SCAN_SUPPORTED_") + row.parallel);
        // The first letter tells TRUE from FALSE. Where parallel scans are not supported, both
        // counts are absent, although the answer carries limits.
        EXPECT_EQ(Value("ATTR_NAME_CURRENT_PARALLEL_SURFACE_SCAN_COUNT"), row.parallel[0] == 'T' ? "2" : "");
        EXPECT_EQ(Value("ATTR_NAME_MAX_PARALLEL_SURFACE_SCAN_COUNT"), row.parallel[0] == 'T' ? "4" : "");
    }

    // The alternate algorithm removes four and leaves the other two as they were.
    Operations::PublishSurfaceAnalysis(Controller(), Identify({{"dwYetMoreControllerFlags", 1u << 11}}),
                                       Answer<Interface::SysMod::SenseSurfaceStatusTrait>(
                                           "SURFACE_STATUS", {{"wSurfaceDelay", 99}}));
    EXPECT_FALSE(Has("ATTR_NAME_SURFACE_ANALYSIS_DELAY"));
    EXPECT_FALSE(Has("ATTR_NAME_PARALLEL_SURFACE_SCAN_SUPPORTED"));
    // The 0 is left from the last row of the table, as there was no Renew since. Had the delay
    // been published again, it would follow the 99 of this answer.
    EXPECT_EQ(Value("ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED"), "0");
}

TEST_F(SurfaceAttributes, MnpDelayNeedsVodAndTakes60WithoutLogicalDrives)
{
    const auto mnp = Answer<Interface::SysMod::SenseMNPStatusTrait>("MNP_STATUS", {{"wMNPDelay", 10}});
    // An old value is put in place so that its removal shows: without VOD support the delay is
    // taken away, not just left unset.
    Set("ATTR_NAME_MNP_DELAY", "5");
    Operations::PublishMNPDelay(Controller(), Identify({{"bConfiguredLogicalDrives", 1}}), mnp);
    EXPECT_FALSE(Has("ATTR_NAME_MNP_DELAY"));
    Set("ATTR_NAME_VOD_SUPPORTED", "ATTR_VALUE_VOD_SUPPORTED_TRUE");
    Operations::PublishMNPDelay(Controller(), Identify({{"bConfiguredLogicalDrives", 1}}), mnp);
    EXPECT_EQ(Value("ATTR_NAME_MNP_DELAY"), "10");
    // An identify answer without fields has zero configured logical drives, and 60 then replaces
    // the 10 from the status answer.
    Operations::PublishMNPDelay(Controller(), Identify({}), mnp);
    EXPECT_EQ(Value("ATTR_NAME_MNP_DELAY"), "60");
}

#undef FAMILY

} // namespace
} // namespace ReadTest
