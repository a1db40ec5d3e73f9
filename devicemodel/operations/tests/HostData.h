#pragma once
// What the host stores on a logical drive: a marker written through the
// operating system's disk, and read back from the saved state by a machine
// opened afresh, as the next process would find it.
#include "platform/sim/DeviceIdentity.h"
#include "platform/sim/SimulatedMachine.h"
#include "platform/sim/tests/CissRequest.h"
#include "platform/sim/tests/DeviceRequests.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Operations::Test {

inline constexpr std::size_t kMarkerBlockBytes = 512;

// Writes `text` at the start of block `block` of the disk that shows logical
// drive `number` of the controller at adapter index `adapter`, with
// WRITE(16) through the disk's own path. False when the volume has no disk
// or the write is refused.
inline bool WriteHostMarker(Sim::SimulatedMachine& machine, std::size_t adapter, std::uint16_t number,
                            std::uint64_t block, const std::string& text)
{
    for (const Sim::OsDisk& disk : machine.Os().disks) {
        if (disk.source.kind != Sim::DiskSource::Kind::LogicalDrive || disk.source.adapter != adapter ||
            disk.source.number != number)
            continue;
        std::vector<std::uint8_t> data(kMarkerBlockBytes, 0);
        std::copy(text.begin(), text.end(), data.begin());
        std::vector<std::uint8_t> cdb(16, 0);
        cdb[0] = 0x8A;
        for (int i = 0; i < 8; ++i)
            cdb[2 + i] = static_cast<std::uint8_t>(block >> (56 - 8 * i));
        cdb[13] = 1;
        const SimTest::ScsiAnswer answer =
            SimTest::SendScsi("\\\\.\\PhysicalDrive" + std::to_string(disk.number), cdb, SimTest::kOut, data);
        return answer.io.sent && answer.scsiStatus == 0;
    }
    return false;
}

// The text at the start of block `block` of logical drive `number` (adapter
// index `adapter`) in a machine opened on `stateDirectory`; "no volume"
// when the new machine has none of that number.
inline std::string HostMarkerInNewProcess(const std::string& descriptionPath, const std::string& stateDirectory,
                                          std::size_t adapter, std::uint16_t number, std::uint64_t block)
{
    std::string error;
    const std::unique_ptr<Sim::SimulatedMachine> machine =
        Sim::SimulatedMachine::OpenFile(descriptionPath, stateDirectory, error);
    if (!machine) {
        ADD_FAILURE() << error;
        return {};
    }
    const Sim::MachineDescription state = machine->Snapshot();
    const Sim::Adapter& owner = state.adapters.at(adapter);
    const Sim::LogicalDrive* volume = owner.controller ? owner.controller->FindLogicalDrive(number) : nullptr;
    if (volume == nullptr)
        return "no volume";
    const std::vector<std::uint8_t> bytes = machine->ReadUnit(Sim::IdentifyLogicalDrive(owner, *volume).storeUnit,
                                                              block * kMarkerBlockBytes, kMarkerBlockBytes);
    return std::string(bytes.begin(), std::find(bytes.begin(), bytes.end(), 0));
}

} // namespace Operations::Test
