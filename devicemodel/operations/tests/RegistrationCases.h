#pragma once
// The rows each registration function must register, in order.
#include <span>

namespace Operations::Test {

struct RegistrationCase {
    const char* deviceType;
    const char* operationName;
    bool autoRun;
};

std::span<const RegistrationCase> DeviceOperationCases();
std::span<const RegistrationCase> DiagnosticOperationCases();
std::span<const RegistrationCase> FirmwareOperationCases();
std::span<const RegistrationCase> ConfigurationOperationCases();

} // namespace Operations::Test
