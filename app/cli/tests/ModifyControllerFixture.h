#pragma once
// The modify command on the controllers of modify_controller_machine.json:
// rapid rebuild, cache and surface scan settings (slot 0), an all-read cache
// on firmware build 100 (slot 1), an HBA-capable controller without volumes
// (slot 2), RAID and mixed ports (slots 4 and 5) and manual rebuilds with a
// volume ready for recovery (slot 6). Drive failure is a diagnostic
// operation, offered as the command-line program offers it.
#include "app/cli/engine/StorageCLI.h"
#include "app/cli/tests/ConfigCommandFixture.h"
#include "app/startup/LibraryStartup.h"
#include "devicemodel/schema/CapabilityMaskSwitches.h"
#include "platform/sim/CommandLog.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace CliTest {

class ModifyControllerFixture : public ConfigCommandFixture {
protected:
    void SetUp() override
    {
        ConfigCommandFixture::SetUp();
        StartOn("app/cli/tests/data/modify_controller_machine.json");
        VWDCOMMON::EnableDiagnosticOperations();
    }
    // readpdctrlinfo switches a process-wide mask; later tests start without.
    void TearDown() override
    {
        ConfigCommandFixture::TearDown();
        Schema::ResetCapabilityMaskSwitchesForTests();
    }

    // The value of a controller's own attribute as a new process reads it.
    std::string ControllerValue(const std::string& slot, const std::string& name)
    {
        const std::string part = Operations::Test::ControllerInDump(TreeDump(), slot);
        const std::string key = "<Attribute " + name + "=\"";
        const std::size_t at = part.find(key);
        if (at == std::string::npos)
            return std::string();
        const std::size_t begin = at + key.size();
        return part.substr(begin, part.find('"', begin) - begin);
    }

    // The controller commands the adapter received since the log was
    // cleared, as "opcode" or "opcode w" for writes, in order.
    std::vector<std::string> ControllerCommands(const std::string& adapter)
    {
        std::vector<std::string> commands;
        for (const Sim::CommandRecord& record : sim_->machine().Log().Entries()) {
            if (record.kind != Sim::RequestKind::Bmic || record.adapter != adapter)
                continue;
            char text[8];
            std::snprintf(text, sizeof text, "%02X%s", record.opcode, record.write ? " w" : "");
            commands.push_back(text);
        }
        return commands;
    }
    std::vector<std::string> Writes(const std::string& adapter)
    {
        std::vector<std::string> writes;
        for (const std::string& command : ControllerCommands(adapter))
            if (command.size() > 2)
                writes.push_back(command.substr(0, 2));
        return writes;
    }
    void ClearLog() { sim_->machine().Log().Clear(); }
    // The first bytes the last write of the opcode carried; empty when none
    // was sent.
    std::vector<std::uint8_t> LastWriteHead(const std::string& adapter, std::uint8_t opcode)
    {
        std::vector<std::uint8_t> head;
        for (const Sim::CommandRecord& record : sim_->machine().Log().Bmic(opcode))
            if (record.adapter == adapter && record.write)
                head = record.dataHead;
        return head;
    }

    // Every file the machine saved its state to, one after another.
    std::string SavedState()
    {
        std::string text;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(state_))
            if (entry.is_regular_file())
                text += SimTest::ReadFile(entry.path().string());
        return text;
    }

    // One group of the modify command run directly on the first device of
    // the target line, with the parameters exactly as given: the command
    // line itself lower-cases what it reads.
    using Group = void (VWDCML_PRIVATE::StorageCLI::*)(const std::string&, bool);
    Turn RunGroup(const std::string& targetLine, std::vector<std::pair<std::string, std::string>> parameters,
                  Group group)
    {
        return RunOn(targetLine, "modify", [=](const VWDCML_PRIVATE::CLIPrinter& printer, const auto& device) {
            VWDCML_PRIVATE::StorageUTILS utilities(printer);
            utilities.devices.PushBack(device);
            for (const auto& [name, value] : parameters)
                utilities.parameters.PushBack(VWDCML_PRIVATE::ParameterList::value_type(name, value));
            VWDCML_PRIVATE::StorageCLI cli(printer, &utilities);
            (cli.*group)(parameters.front().first, false);
        });
    }
};

} // namespace CliTest
