#include "devicemodel/operations/Registration.h"

#include "devicemodel/operations/flash/FlashOperations.h"

namespace Operations {

namespace {

// The first row alone is the controller firmware update.
const RegistrationRow kFirmwareOperationRows[] = {
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<WriteFlashArrayControllerFirmware>, false},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<WriteFlashNVRAM>, false},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<ReadNVRAM>, false},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<WriteFlashFBWC>, false},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<WriteFlashSEPFirmware>, false},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<WriteToggleActiveRomImage>, false},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<WriteSoftResetArrayController>, false},
    {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<WriteBackgroundActivity>, false},
    {"ATTR_VALUE_TYPE_HBA", NewCreator<WriteFlashSEPFirmware>, false},
    {"ATTR_VALUE_TYPE_SEP", NewCreator<WriteFlashSEPFirmware>, false},
    {"ATTR_VALUE_TYPE_SEP", NewCreator<WriteFlashSESFirmware>, false},
    {"ATTR_VALUE_TYPE_SEP", NewCreator<WriteResetSEP>, false},
    {"ATTR_VALUE_TYPE_SEP", NewCreator<WriteBackgroundActivity>, false},
    {"ATTR_VALUE_TYPE_PHYSICAL_DRIVE", NewCreator<WriteFlashDriveOrrinCarrier>, false},
    {"ATTR_VALUE_TYPE_PHYSICAL_DRIVE", NewCreator<WriteFlashPhysicalDrive>, false},
    {"ATTR_VALUE_TYPE_TAPE_DRIVE", NewCreator<WriteFlashTapeDrive>, false},
    {"ATTR_VALUE_TYPE_PHYSICAL_DRIVE", NewCreator<SenseDeferredUpdate>, false},
    {"ATTR_VALUE_TYPE_PHYSICAL_DRIVE", NewCreator<PhysicalDriveWriteDeferredUpdate>, false},
    {"ATTR_VALUE_TYPE_NON_ORRINARRAY_PHYSICAL_DRIVE", NewCreator<WriteBackgroundActivity>, false},
    {"ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", NewCreator<WriteFlashBackplanePIC>, false},
};

constexpr const char* kFlashErrorStatus = "ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR";
// A controller refuses a flash command with COMMAND SEQUENCE ERROR.
constexpr std::uint8_t kCommandSequenceError = 0x2C;

} // namespace

std::span<const RegistrationRow> FirmwareOperationRows()
{
    return kFirmwareOperationRows;
}

bool RegisterFlashErrorStatusOnce()
{
    bool& registered = GetRegistrationFlags().flashErrorStatus;
    if (registered)
        return false;
    registered = true;
    RegisterIllegalRequestStatus(kCommandSequenceError, kFlashErrorStatus);
    return true;
}

void RegisterFirmwareOperations()
{
    if (!RegisterFlashErrorStatusOnce())
        return;
    RegisterRows(kFirmwareOperationRows);
    // Again, so that the row stands after every row added meanwhile.
    RegisterIllegalRequestStatus(kCommandSequenceError, kFlashErrorStatus);
}

void RegisterControllerFirmwareFlashOperation()
{
    if (!RegisterFlashErrorStatusOnce())
        return;
    RegisterRows(std::span<const RegistrationRow>(kFirmwareOperationRows).first(1));
}

} // namespace Operations
