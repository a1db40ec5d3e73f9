#pragma once
// The record that stands in a diagnostic tree for a structure whose sense
// command failed.

#include "devicemodel/core/AttributeComposite.h"

#include <cstdint>

// The status values of a failed command.
struct CommandErrorStatus {
    std::int32_t lowLevelStatus = 0;
    std::uint16_t commandStatus = 0;
    std::uint8_t scsiStatus = 0;
    std::uint8_t senseKey = 0;
    std::uint8_t asc = 0;
    std::uint8_t ascq = 0;
};

// Adds to the parent a group "ATTR_NAME_STRUCTURE" (holding "ATTR_NAME_NAME" =
// the structure name and, when given, "ATTR_NAME_VARIATION") with one
// "ATTR_NAME_ERROR" group for a low-level failure, or five for a command that
// reached the device (command status, SCSI status, sense key, ASC, ASCQ).
// The structure name and variation must outlive the tree: their pointers are
// kept. Nothing happens for an empty parent.
void DumpCommandErrorStatus(const CommandErrorStatus& status, const char* structureName,
                            Core::SharedAttributeComposite parent, const char* variation = nullptr);

// The same for any command object that carries its status (the SCSIStatus of
// a command object).
template <class Command>
    requires requires(const Command& command) {
        command.GetLowLevelStatus();
        command.GetCommandStatus();
        command.GetScsiStatus();
        command.GetSenseKey();
        command.GetASC();
        command.GetASCQ();
    }
void DumpCommandErrorStatus(const Command& command, const char* structureName, Core::SharedAttributeComposite parent,
                            const char* variation = nullptr)
{
    CommandErrorStatus status;
    status.lowLevelStatus = static_cast<std::int32_t>(command.GetLowLevelStatus());
    status.commandStatus = static_cast<std::uint16_t>(command.GetCommandStatus());
    status.scsiStatus = static_cast<std::uint8_t>(command.GetScsiStatus());
    status.senseKey = static_cast<std::uint8_t>(command.GetSenseKey());
    status.asc = static_cast<std::uint8_t>(command.GetASC());
    status.ascq = static_cast<std::uint8_t>(command.GetASCQ());
    DumpCommandErrorStatus(status, structureName, std::move(parent), variation);
}
