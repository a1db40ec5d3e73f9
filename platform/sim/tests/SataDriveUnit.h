#pragma once
// The first SATA drive behind a host bus adapter of a machine, answering ATA
// commands as the drive itself does. It answers from a copy of the drive, so
// the machine does not change.
#include "platform/sim/AtaDrive.h"
#include "platform/sim/MachineModel.h"

#include <cstddef>

namespace SimTest {

class SataDriveUnit {
public:
    explicit SataDriveUnit(const Sim::MachineDescription& machine)
    {
        for (const auto& adapter : machine.adapters) {
            if (!adapter.hba)
                continue;
            for (const auto& drive : adapter.hba->drives) {
                if (drive.sata && !found_) {
                    drive_ = drive;
                    found_ = true;
                }
            }
        }
        unit_.drive = &drive_;
    }
    // The unit points at its own copy of the drive.
    SataDriveUnit(const SataDriveUnit&) = delete;
    SataDriveUnit& operator=(const SataDriveUnit&) = delete;

    bool Found() const { return found_; }
    const Sim::PhysicalDrive& Drive() const { return drive_; }

    // A command without data out, taking up to `dataInLength` bytes.
    Sim::AtaOutcome Answer(const Sim::AtaRegisters& in, std::size_t dataInLength = 512)
    {
        return Sim::AnswerAta(unit_, in, {}, dataInLength);
    }

private:
    Sim::PhysicalDrive drive_;
    Sim::DiskUnit unit_;
    bool found_ = false;
};

} // namespace SimTest
