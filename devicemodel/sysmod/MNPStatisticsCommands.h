#pragma once
// The drive's monitor-and-performance statistics as the controller keeps
// them: one drive and a 16-bit selector per command. The selector's low
// byte picks the copy (0 since the factory, 1 since the last reset), its
// high byte what is done to it (2 reads it).
#include "devicemodel/sysmod/ControllerCommand.h"

#include <cstdint>

namespace Interface::SysMod {

// The 32-bit target of a statistics command: the drive's low byte on top,
// then the selector's low byte, then its high byte, then zero.
constexpr std::uint32_t MNPStatisticsTarget(std::uint16_t driveIndex, std::uint16_t selector) {
    return PhysicalDriveTarget(driveIndex) | static_cast<std::uint32_t>(selector & 0xFF) << 16 |
           static_cast<std::uint32_t>(selector >> 8) << 8;
}

inline constexpr std::uint16_t kMNPSinceFactory = 0x0200;
inline constexpr std::uint16_t kMNPSinceReset = 0x0201;

class SenseMNPStatistics : public SensePhysicalDriveCommand<SenseMNPStatisticsTrait, 0> {
public:
    SenseMNPStatistics(std::uint16_t driveIndex, std::uint16_t selector)
        : SensePhysicalDriveCommand<SenseMNPStatisticsTrait, 0>(driveIndex), driveIndex_(driveIndex),
          selector_(selector) {}

    std::uint16_t GetSelector() const { return selector_; }
    // Takes effect at the next send.
    void SetSelector(std::uint16_t selector) { selector_ = selector; }

    // The target is rebuilt on every attempt, so a changed selector counts.
    bool Execute(BMICDevice& transport) override {
        SetTarget(MNPStatisticsTarget(driveIndex_, selector_));
        return SensePhysicalDriveCommand<SenseMNPStatisticsTrait, 0>::Execute(transport);
    }

private:
    std::uint16_t driveIndex_;
    std::uint16_t selector_;
};

// A write of one drive's statistics: the buffer as given, sent to the
// drive and selector of the constructor.
template <class Trait>
class MNPStatisticsWrite : public SetPhysicalDriveCommand<Trait, 0> {
public:
    MNPStatisticsWrite(std::uint16_t driveIndex, std::uint16_t selector)
        : SetPhysicalDriveCommand<Trait, 0>(typename Trait::Structure{}, driveIndex) {
        this->SetTarget(MNPStatisticsTarget(driveIndex, selector));
    }
};

// 0xA0 data out: resets (selector 0x8400) or erases (0x1000) the statistics.
using ResetMNPStatistics = MNPStatisticsWrite<ResetMNPStatisticsTrait>;
// 0xF3: writes one copy of SENSE_MNP_STATISTICS back.
using SetMNPStatistics = MNPStatisticsWrite<SetMNPStatisticsTrait>;

} // namespace Interface::SysMod
