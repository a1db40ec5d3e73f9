#include "devicemodel/operations/RegistrationRow.h"

#include "devicemodel/core/RegistrationTables.h"
#include "devicemodel/operations/DeviceTypeRegistries.h"
#include "devicemodel/operations/Registration.h"
#include "devicemodel/sysmod/StatusTables.h"

namespace Operations {

RegistrationFlags& GetRegistrationFlags()
{
    static RegistrationFlags flags;
    return flags;
}

void RegisterRows(std::span<const RegistrationRow> rows)
{
    for (const RegistrationRow& row : rows) {
        // Repeated for every row; a known type keeps its first list.
        Core::RegisterOperationRegistry(row.deviceType, OperationListOfType(row.deviceType));
        Core::RegisterOperationCreator(row.deviceType, row.newCreator(), row.autoRun);
    }
}

void RegisterIllegalRequestStatus(std::uint8_t additionalSenseCode, const char* statusText)
{
    // 255 is a command status of its own here, not the 16-bit wildcard.
    const std::uint16_t commandStatus = 255;
    const std::uint8_t checkCondition = 2;
    const std::uint8_t illegalRequest = 5;
    Interface::SysMod::RegisterSenseStatusValue(commandStatus, checkCondition, illegalRequest, additionalSenseCode,
                                                Interface::SysMod::kAnyByte, statusText);
}

void ResetRegistrationForTests()
{
    GetRegistrationFlags() = RegistrationFlags();
}

} // namespace Operations
