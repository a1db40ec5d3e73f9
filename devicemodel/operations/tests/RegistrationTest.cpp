#include "devicemodel/core/ModRoot.h"
#include "devicemodel/core/OperationRegistry.h"
#include "devicemodel/core/RegistrationTables.h"
#include "devicemodel/operations/DeviceTypeRegistries.h"
#include "devicemodel/operations/Registration.h"
#include "devicemodel/operations/tests/DeviceFixture.h"
#include "devicemodel/operations/tests/RegistrationCases.h"
#include "devicemodel/sysmod/StatusTables.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Operations::Test {

namespace {

using Names = std::vector<std::string>;

const char* const kDeviceTypes[] = {
    "ATTR_VALUE_TYPE_MOD_ROOT",
    "ATTR_VALUE_TYPE_ARRAY_CONTROLLER",
    "ATTR_VALUE_TYPE_EXTERNAL_ARRAY_CONTROLLER",
    "ATTR_VALUE_TYPE_ARRAY",
    "ATTR_VALUE_TYPE_LOGICAL_DRIVE",
    "ATTR_VALUE_TYPE_PHYSICAL_DRIVE",
    "ATTR_VALUE_TYPE_NON_ORRINARRAY_PHYSICAL_DRIVE",
    "ATTR_VALUE_TYPE_DRIVE_CAGE",
    "ATTR_VALUE_TYPE_HBA",
    "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE",
    "ATTR_VALUE_TYPE_TAPE_DRIVE",
    "ATTR_VALUE_TYPE_EXPANDER",
    "ATTR_VALUE_TYPE_SEP",
    "ATTR_VALUE_TYPE_PORT",
    "ATTR_VALUE_TYPE_MIRROR_GROUP",
    "ATTR_VALUE_TYPE_PARITY_GROUP",
    "ATTR_VALUE_TYPE_STORAGE_VOLUME",
    "ATTR_VALUE_TYPE_REMOTE_VOLUME",
};

Names NamesIn(Core::OperationRegistryList& list)
{
    Names names;
    for (const Common::shared_ptr<Core::DeviceOperation>& operation : list)
        names.push_back(operation->GetName());
    return names;
}

Names OperationsOf(const char* deviceType)
{
    return NamesIn(*OperationListOfType(deviceType));
}

Core::DeviceOperation* LastOf(const char* deviceType)
{
    Core::DeviceOperation* last = nullptr;
    for (const Common::shared_ptr<Core::DeviceOperation>& operation : *OperationListOfType(deviceType))
        last = operation.get();
    return last;
}

// The auto-run rows of the type, in table order.
Names AutoRunNames(std::span<const RegistrationCase> cases, const std::string& deviceType)
{
    Names names;
    for (const RegistrationCase& row : cases) {
        if (row.autoRun && row.deviceType == deviceType)
            names.push_back(row.operationName);
    }
    return names;
}

bool IsKnownPair(const char* deviceType, const char* operationName)
{
    return Core::IsSupportedOperation(deviceType, operationName);
}

class Registration : public testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }

    static void Reset()
    {
        Core::ResetRegistrationTablesForTests();
        ResetRegistrationForTests();
        Interface::SysMod::ResetStatusTables();
    }

    static void RegisterEverything()
    {
        RegisterDeviceOperations();
        RegisterDiagnosticOperations();
        RegisterFirmwareOperations();
        RegisterControllerFirmwareFlashOperation();
        RegisterConfigurationOperations();
    }
};

TEST(RegistrationRows, MatchTheirTables)
{
    const struct {
        const char* function;
        std::span<const RegistrationRow> rows;
        std::span<const RegistrationCase> cases;
        std::size_t count;
    } tables[] = {
        {"device", DeviceOperationRows(), DeviceOperationCases(), 76},
        {"diagnostic", DiagnosticOperationRows(), DiagnosticOperationCases(), 24},
        {"firmware", FirmwareOperationRows(), FirmwareOperationCases(), 20},
        {"configuration", ConfigurationOperationRows(), ConfigurationOperationCases(), 120},
    };
    std::set<std::pair<std::string, std::string>> pairs;
    for (const auto& table : tables) {
        SCOPED_TRACE(table.function);
        ASSERT_EQ(table.rows.size(), table.count);
        ASSERT_EQ(table.cases.size(), table.count);
        for (std::size_t i = 0; i < table.count; ++i) {
            SCOPED_TRACE(i + 1);
            EXPECT_STREQ(table.rows[i].deviceType, table.cases[i].deviceType);
            EXPECT_EQ(table.rows[i].newCreator()->Create()->GetName(), table.cases[i].operationName);
            EXPECT_EQ(table.rows[i].autoRun, table.cases[i].autoRun);
            pairs.emplace(table.cases[i].deviceType, table.cases[i].operationName);
        }
    }
    EXPECT_EQ(pairs.size(), 240u);
}

TEST(RegistrationRows, EveryDeviceTypeHasItsClassList)
{
    std::set<Core::OperationRegistryList*> lists;
    for (const char* type : kDeviceTypes) {
        ASSERT_NE(OperationListOfType(type), nullptr) << type;
        lists.insert(OperationListOfType(type));
    }
    EXPECT_EQ(lists.size(), 18u);
    EXPECT_EQ(OperationListOfType("ATTR_VALUE_TYPE_PHY"), nullptr);
    EXPECT_EQ(OperationListOfType("ATTR_VALUE_TYPE_array"), nullptr);
}

TEST_F(Registration, RegistersEveryPairAndType)
{
    RegisterEverything();

    for (const char* type : kDeviceTypes)
        EXPECT_GE(Core::FindRegistryIndex(type), 0) << type;
    for (auto cases : {DeviceOperationCases(), DiagnosticOperationCases(), FirmwareOperationCases(),
                       ConfigurationOperationCases()}) {
        for (const RegistrationCase& row : cases)
            EXPECT_TRUE(IsKnownPair(row.deviceType, row.operationName)) << row.deviceType << " " << row.operationName;
    }
    // Registered for expanders only.
    EXPECT_FALSE(IsKnownPair("ATTR_VALUE_TYPE_SEP", "OPERATION_SEND_SMP_COMMAND"));
}

TEST_F(Registration, AutoRunRowsFillTheClassListsInTableOrder)
{
    RegisterDeviceOperations();

    EXPECT_EQ(OperationsOf("ATTR_VALUE_TYPE_ARRAY_CONTROLLER"),
              (Names{"OPERATION_READ_ARRAY_CONTROLLER_INFO", "OPERATION_READ_ARRAY_CONTROLLER_BOOTABLE_STATUS",
                     "OPERATION_DISCOVER_PORTS", "OPERATION_DISCOVER_ARRAYS", "OPERATION_DISCOVER_STORAGE_ENCLOSURES",
                     "OPERATION_DISCOVER_PHYSICAL_DRIVES", "OPERATION_DISCOVER_TAPE_DRIVES",
                     "OPERATION_DISCOVER_EXTERNAL_ARRAY_CONTROLLERS", "OPERATION_DISCOVER_REMOTE_VOLUMES",
                     "OPERATION_DISCOVER_STORAGE_VOLUMES", "OPERATION_ASSOCIATION_ARRAY_CONTROLLER_PHYSICAL_DRIVE"}));
    EXPECT_EQ(OperationsOf("ATTR_VALUE_TYPE_PHYSICAL_DRIVE"),
              (Names{"OPERATION_READ_PHYSICAL_DRIVE_INFO", "OPERATION_ASSOCIATION_PHYSICAL_DRIVE_PHYSICAL_DRIVE"}));
    EXPECT_EQ(OperationsOf("ATTR_VALUE_TYPE_TAPE_DRIVE"), Names{});
    for (const char* type : kDeviceTypes)
        EXPECT_EQ(OperationsOf(type), AutoRunNames(DeviceOperationCases(), type)) << type;
}

TEST_F(Registration, DevicesDrawOnTheirClassList)
{
    RegisterDeviceOperations();

    for (const FixtureDevice& fixture : OneDeviceOfEveryClass()) {
        auto* registry = dynamic_cast<Core::OperationRegistry*>(fixture.device.get());
        if (registry == nullptr)
            continue;
        SCOPED_TRACE(fixture.device->GetValueFor("ATTR_NAME_TYPE"));
        Names names;
        for (auto entry = registry->OperationsBegin(); entry != registry->OperationsEnd(); ++entry)
            names.push_back((*entry)->GetName());
        // A 4K-native drive has the physical drive's operations.
        std::string type = fixture.servedAs == "PhysicalDrive" ? "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"
                                                                : fixture.device->GetValueFor("ATTR_NAME_TYPE");
        EXPECT_EQ(names, AutoRunNames(DeviceOperationCases(), type));
    }
}

TEST_F(Registration, OnDemandRegistrationsPutNothingInTheLists)
{
    RegisterDiagnosticOperations();
    RegisterFirmwareOperations();
    RegisterConfigurationOperations();

    for (const char* type : kDeviceTypes)
        EXPECT_EQ(OperationsOf(type), Names{}) << type;
    EXPECT_TRUE(IsKnownPair("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "OPERATION_WRITE_ERASE_DRIVE"));
}

TEST_F(Registration, EachFunctionRegistersOnce)
{
    RegisterEverything();
    Core::ResetRegistrationTablesForTests();

    RegisterEverything();
    for (const char* type : kDeviceTypes)
        EXPECT_EQ(Core::FindRegistryIndex(type), -1) << type;
    EXPECT_FALSE(RegisterFlashErrorStatusOnce());
}

TEST_F(Registration, ControllerFlashAloneRegistersItsOneRow)
{
    RegisterControllerFirmwareFlashOperation();

    EXPECT_TRUE(IsKnownPair("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "OPERATION_WRITE_FLASH_ARRAY_CONTROLLER_FIRMWARE"));
    EXPECT_FALSE(IsKnownPair("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "OPERATION_WRITE_FLASH_NVRAM"));
    EXPECT_EQ(Interface::SysMod::FindSenseStatusValue(255, 2, 5, 0x2C, 0x01), std::string("ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR"));

    // The flash status is taken: the full firmware set does not follow.
    RegisterFirmwareOperations();
    EXPECT_FALSE(IsKnownPair("ATTR_VALUE_TYPE_SEP", "OPERATION_WRITE_RESET_SEP"));
}

TEST_F(Registration, AddsTheSenseStatusRows)
{
    using Interface::SysMod::FindSenseStatusValue;
    const struct {
        std::uint8_t additionalSenseCode;
        const char* status;
    } rows[] = {
        {0x24, "ATTR_VALUE_STATUS_INVALID_FIELD_IN_CDB"},
        {0x26, "ATTR_VALUE_STATUS_INVALID_FIELD_IN_PARAMETER_LIST"},
        {0x2C, "ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(FindSenseStatusValue(255, 2, 5, row.additionalSenseCode, 0), nullptr);

    RegisterDeviceOperations();
    RegisterFirmwareOperations();

    for (const auto& row : rows) {
        SCOPED_TRACE(row.status);
        EXPECT_STREQ(FindSenseStatusValue(255, 2, 5, row.additionalSenseCode, 0), row.status);
        EXPECT_STREQ(FindSenseStatusValue(255, 2, 5, row.additionalSenseCode, 0x7F), row.status);
        // Only a refused request with ILLEGAL REQUEST sense reads so.
        EXPECT_EQ(FindSenseStatusValue(255, 2, 6, row.additionalSenseCode, 0), nullptr);
        EXPECT_EQ(FindSenseStatusValue(1, 2, 5, row.additionalSenseCode, 0), nullptr);
    }
}

TEST_F(Registration, EnablingAppendsToTheOneTypeOnce)
{
    RegisterEverything();
    Names controller = OperationsOf("ATTR_VALUE_TYPE_ARRAY_CONTROLLER");

    Core::EnableOperation("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "OPERATION_READ_DEVICE_DIAGNOSTIC_INFO");
    Core::EnableOperation("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "OPERATION_READ_DEVICE_DIAGNOSTIC_INFO");
    controller.push_back("OPERATION_READ_DEVICE_DIAGNOSTIC_INFO");
    EXPECT_EQ(OperationsOf("ATTR_VALUE_TYPE_ARRAY_CONTROLLER"), controller);
    EXPECT_EQ(OperationsOf("ATTR_VALUE_TYPE_EXTERNAL_ARRAY_CONTROLLER"), Names{});

    Core::EnableOperation("ATTR_VALUE_TYPE_SEP", "OPERATION_WRITE_FLASH_SEP_FIRMWARE");
    Core::EnableOperation("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "OPERATION_WRITE_ERASE_DRIVE");
    EXPECT_EQ(OperationsOf("ATTR_VALUE_TYPE_SEP"), Names{"OPERATION_WRITE_FLASH_SEP_FIRMWARE"});
    EXPECT_EQ(OperationsOf("ATTR_VALUE_TYPE_HBA"), AutoRunNames(DeviceOperationCases(), "ATTR_VALUE_TYPE_HBA"));
    EXPECT_EQ(OperationsOf("ATTR_VALUE_TYPE_ARRAY_CONTROLLER"), controller);
    EXPECT_EQ(OperationsOf("ATTR_VALUE_TYPE_PHYSICAL_DRIVE").back(), "OPERATION_WRITE_ERASE_DRIVE");
    EXPECT_EQ(OperationsOf("ATTR_VALUE_TYPE_LOGICAL_DRIVE"), AutoRunNames(DeviceOperationCases(), "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));

    // Each type gets an instance of its own.
    Core::EnableOperation("ATTR_VALUE_TYPE_ARRAY", "OPERATION_READ_DEVICE_DIAGNOSTIC_INFO");
    EXPECT_NE(LastOf("ATTR_VALUE_TYPE_ARRAY"), LastOf("ATTR_VALUE_TYPE_ARRAY_CONTROLLER"));
}

TEST_F(Registration, EnablingAddsNothingBeyondTheRegisteredPairs)
{
    Core::EnableOperation("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "OPERATION_WRITE_UNDO");
    RegisterEverything();
    // Enabled before its row was registered: not remembered.
    EXPECT_EQ(OperationsOf("ATTR_VALUE_TYPE_ARRAY_CONTROLLER"),
              AutoRunNames(DeviceOperationCases(), "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"));

    const std::pair<const char*, const char*> refused[] = {
        {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "OPERATION_READ_ARRAY_CONTROLLER_INFO"}, // already there by auto-run
        {"ATTR_VALUE_TYPE_SEP", "OPERATION_SEND_SMP_COMMAND"},                       // registered on expanders only
        {"ATTR_VALUE_TYPE_MOD_ROOT", "OPERATION_WRITE_ERASE_DRIVE"},
        {"ATTR_VALUE_TYPE_PHY", "OPERATION_DISCOVER_PHYS"},
        {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "OPERATION_NO_SUCH_OPERATION"},
    };
    for (const auto& [type, operation] : refused) {
        Core::EnableOperation(type, operation);
        EXPECT_EQ(OperationsOf("ATTR_VALUE_TYPE_ARRAY_CONTROLLER"),
                  AutoRunNames(DeviceOperationCases(), "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"));
        EXPECT_EQ(OperationsOf("ATTR_VALUE_TYPE_SEP"), Names{});
        EXPECT_EQ(OperationsOf("ATTR_VALUE_TYPE_MOD_ROOT"), AutoRunNames(DeviceOperationCases(), "ATTR_VALUE_TYPE_MOD_ROOT"));
    }

    Core::EnableOperation("ATTR_VALUE_TYPE_EXPANDER", "OPERATION_SEND_SMP_COMMAND");
    EXPECT_EQ(OperationsOf("ATTR_VALUE_TYPE_EXPANDER"), Names{"OPERATION_SEND_SMP_COMMAND"});
}

} // namespace

} // namespace Operations::Test
