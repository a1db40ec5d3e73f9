#pragma once
// One row of a registration table: an operation class offered on a device
// type, from the start (auto-run) or once a front end enables it.
#include "common/SharedPtr.h"
#include "devicemodel/core/DeviceOperationCreator.h"

#include <cstdint>
#include <span>

namespace Operations {

using CreatorFactory = Common::shared_ptr<Core::DeviceOperationCreatorBase> (*)();

template <class Op>
Common::shared_ptr<Core::DeviceOperationCreatorBase> NewCreator()
{
    return Common::shared_ptr<Core::DeviceOperationCreatorBase>(new Core::DeviceOperationCreator<Op>);
}

struct RegistrationRow {
    const char* deviceType;
    CreatorFactory newCreator;
    bool autoRun;
};

// One-shot guards of the registration functions: each runs once per process.
struct RegistrationFlags {
    bool deviceOperations = false;
    bool diagnosticOperations = false;
    bool flashErrorStatus = false;
    bool configurationOperations = false;
};
RegistrationFlags& GetRegistrationFlags();

// Registers the rows in order: the device type with its class's operation
// list, then a new creator of the row's class.
void RegisterRows(std::span<const RegistrationRow> rows);

// Adds a row to the sense-status translation: a command refused with CHECK
// CONDITION, sense key ILLEGAL REQUEST and the given additional sense code,
// whatever its qualifier, reads as the status text.
void RegisterIllegalRequestStatus(std::uint8_t additionalSenseCode, const char* statusText);

} // namespace Operations
