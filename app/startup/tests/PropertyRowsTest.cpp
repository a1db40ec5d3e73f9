// The row helpers of the property lists and the REST names of row keys.
#include "app/startup/PropertyRows.h"
#include "app/startup/tests/StatusTestDevice.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace StartupTest {
namespace {

using VWDCOMMON::PropertyRows;

// Reduces rows to key and value in list order, so that they can be compared with literals; the
// flags are dropped here and have a test of their own.
std::vector<std::pair<std::string, std::string>> Pairs(const PropertyRows& rows)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const auto& entry : rows)
        pairs.emplace_back(entry.second.key, entry.second.value);
    return pairs;
}

TEST(PropertyRows, PropertyNamesFromKeys)
{
    // The case with an embedded NUL passes its length, 16, because a string built from the bare
    // literal would end at the NUL and the cut would not be tested. For a prefix in the middle,
    // PORT_STR_COUNT loses STR_ and becomes PortCount.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"ATTR_NAME_CONTROLLER_STATUS", "ControllerStatus"},
        {"STR_NEGOTIATED_PCIE_DATA_RATE", "NegotiatedPcieDataRate"},
        {"GUI_NAME_SUPPORTED_POWER_MODES", "SupportedPowerModes"},
        {"STR_ENCRYPTION_ENABLED", "EncryptionEnabled"},
        {"ATTR_NAME_BACKPLANE_1_SERIAL_NUMBER", "Backplane1SerialNumber"},
        // A digit after an underscore passes; the letters after it are lowered.
        {"ATTR_NAME_EXINFO_HAS_56DAY_WARNING", "ExinfoHas56dayWarning"},
        // Cut at the first character that is not printable ASCII.
        {"ATTR_NAME_SLOT\tEXTRA", "Slot"},
        {std::string("ATTR_NAME_SLOT\0X", 16), "Slot"},
        // The prefixes go wherever they stand.
        {"ATTR_NAME_PORT_STR_COUNT", "PortCount"},
        {"GUI_NAME_ATTR_NAME_X", "X"},
        {"", ""},
    };
    for (const auto& [key, name] : cases)
        EXPECT_EQ(VWDCOMMON::AttributeKeyToPropertyName(key), name) << key;
}

TEST(PropertyRows, ShowConditionDecidesWhichRowsAreListed)
{
    Common::shared_ptr<StatusTestDevice> device = MakeDevice(nullptr);
    device->Set("ATTR_NAME_SLOT", "3");
    device->Set("ATTR_NAME_STORED_NA", "NA");

    struct Case {
        const char* show;
        std::vector<std::pair<std::string, std::string>> rows;
    };
    // With "true", attributes that are missing or stored as NA are listed as NA. With "RIS" or
    // "OPL" both are skipped, yet STR_V stays: AddValueProperty lists the NA it is handed. With
    // "false" nothing is added.
    const std::vector<Case> cases = {
        {"true",
         {{"ATTR_NAME_SLOT", "3"}, {"ATTR_NAME_MISSING", "NA"}, {"ATTR_NAME_STORED_NA", "NA"}, {"STR_V", "NA"}}},
        {"RIS", {{"ATTR_NAME_SLOT", "3"}, {"STR_V", "NA"}}},
        {"OPL", {{"ATTR_NAME_SLOT", "3"}, {"STR_V", "NA"}}},
        {"false", {}},
    };
    for (const Case& c : cases) {
        // A new list per case, so rows from one condition cannot reach the next.
        PropertyRows rows;
        VWDCOMMON::AddAttributeProperty("ATTR_NAME_SLOT", device, rows, c.show);
        VWDCOMMON::AddAttributeProperty("ATTR_NAME_MISSING", device, rows, c.show);
        VWDCOMMON::AddAttributeProperty("ATTR_NAME_STORED_NA", device, rows, c.show);
        VWDCOMMON::AddValueProperty("STR_V", "NA", rows, c.show);
        EXPECT_EQ(Pairs(rows), c.rows) << c.show;
    }
}

TEST(PropertyRows, RowFlagsAndTheEncryptionKey)
{
    Common::shared_ptr<StatusTestDevice> device = MakeDevice(nullptr);
    device->Set("ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE");
    PropertyRows rows;
    // Only the encryption attribute is set on the device. The other four are added as well because
    // the condition is "true", so their flags are seen to depend on the name and not on a value.
    for (const char* name : {"ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_NAME_IS_BOOT_CONTROLLER", "ATTR_NAME_MNP_DELAY",
                             "ATTR_NAME_SURFACE_ANALYSIS_DELAY", "ATTR_NAME_SLOT"})
        VWDCOMMON::AddAttributeProperty(name, device, rows, "true");
    // The same key as the third row, but added as a plain value: this row gets neither flag.
    VWDCOMMON::AddValueProperty("ATTR_NAME_MNP_DELAY", "1", rows, "true");

    // Fatal, since the checks below index rows 0 to 5.
    ASSERT_EQ(rows.Size(), 6u);
    EXPECT_EQ(rows[0].key, "STR_ENCRYPTION_ENABLED");
    EXPECT_EQ(rows[0].value, "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE");
    // One pair per row in the order added: isSetting, then needsCustomRendering. The boot
    // controller row is a setting without custom rendering; the two delays have both.
    const std::vector<std::pair<bool, bool>> flags = {{false, false}, {true, false},  {true, true},
                                                      {true, true},   {false, false}, {false, false}};
    for (unsigned i = 0; i < flags.size(); ++i) {
        EXPECT_EQ(rows[i].isSetting, flags[i].first) << i;
        EXPECT_EQ(rows[i].needsCustomRendering, flags[i].second) << i;
    }
}

} // namespace
} // namespace StartupTest
