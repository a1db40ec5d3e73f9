#pragma once
// The registration of every operation class on the device types that offer
// it. Library start-up runs each function once; later calls do nothing.
#include "devicemodel/operations/RegistrationRow.h"

#include <span>

namespace Operations {

// Discovery, association and information reads (the only rows that run by
// themselves), raw pass-through commands, blinking and the root's settings.
void RegisterDeviceOperations();
// Diagnostic reads and a few maintenance writes, all on demand.
void RegisterDiagnosticOperations();
// Firmware updates and firmware maintenance, all on demand.
void RegisterFirmwareOperations();
// The controller firmware update alone; nothing when the firmware operations
// are registered already.
void RegisterControllerFirmwareFlashOperation();
// Adds the status row of a refused flash command on the first call only; true
// then.
bool RegisterFlashErrorStatusOnce();
// Configuration and settings operations, all on demand.
void RegisterConfigurationOperations();

// The rows of each function, in registration order.
std::span<const RegistrationRow> DeviceOperationRows();
std::span<const RegistrationRow> DiagnosticOperationRows();
std::span<const RegistrationRow> FirmwareOperationRows();
std::span<const RegistrationRow> ConfigurationOperationRows();

// Tests: the functions above may run again. The tables they fill are reset
// with Core::ResetRegistrationTablesForTests.
void ResetRegistrationForTests();

} // namespace Operations
