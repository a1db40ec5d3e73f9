#include "devicemodel/schema/PairedDriveWords.h"

#include "devicemodel/structures/StructureFieldAccess.h"

namespace Schema {

namespace {

constexpr std::uint64_t kDirectPairedDriveWords = 256;

} // namespace

PairedDriveWords::PairedDriveWords(Interface::SysMod::BMICDevice& transport, const PairInfoBuffer& answer)
    : answer_(answer)
{
    const std::uint64_t extendedOffset =
        Structures::ReadField("MIRROR_DRIVE_PAIR_INFO", "wOffsetToExtendedPairedDrive", answer.ByteSpan()).value_or(0);
    if (extendedOffset == 0)
        return;
    DriveMaps::PairedDrive entries(transport, answer);
    if (!entries.IsExtendedLayout())
        return;
    if (entries.LiesWithin(answer))
        extended_.emplace(entries);
    else
        outside_ = true;
}

std::optional<std::uint16_t> PairedDriveWords::Get(std::uint64_t drive) const
{
    if (outside_)
        return std::nullopt;
    if (extended_) {
        if (drive >= extended_->GetEntryCount())
            return std::nullopt;
        return ReadWord(extended_->GetWordItem(drive));
    }
    if (drive >= kDirectPairedDriveWords || drive * 2 + 2 > answer_.Size())
        return std::nullopt;
    return ReadWord(answer_.Bytes() + drive * 2);
}

} // namespace Schema
