/*
 * Finds the records of an array controller by number and translates RAID levels between their text
 * and the controller's numeric modes. A level the host asks for passes through RaidLevelOnDrives,
 * then DataDriveCount, which tells whether the drives suffice, and EncodeRaidLevel, whose result
 * is stored. DecodeRaidLevel later reads the stored form back, so the encodings here must change
 * together.
 */
#include "platform/sim/MachineModel.h"

#include "platform/sim/ByteFields.h"

namespace Sim {

const PhysicalDrive* ArrayController::FindDrive(std::uint16_t index) const
{
    // The non-const search just reads, so sharing it this way changes nothing.
    return const_cast<ArrayController*>(this)->FindDrive(index);
}

PhysicalDrive* ArrayController::FindDrive(std::uint16_t index)
{
    // Matches the drive's own index, not its place in the vector. The pointer is valid until the
    // vector changes.
    for (auto& drive : drives) {
        if (drive.index == index) {
            return &drive;
        }
    }
    return nullptr;
}

const TapeDrive* ArrayController::FindTape(std::uint16_t index) const
{
    for (const auto& tape : tapes) {
        if (tape.index == index) {
            return &tape;
        }
    }
    return nullptr;
}

LogicalDrive* ArrayController::FindLogicalDrive(std::uint16_t number)
{
    for (auto& drive : logicalDrives) {
        if (drive.number == number) {
            return &drive;
        }
    }
    return nullptr;
}

const LogicalDrive* ArrayController::FindLogicalDrive(std::uint16_t number) const
{
    return const_cast<ArrayController*>(this)->FindLogicalDrive(number);
}

std::vector<std::uint8_t> MakeLogicalDriveId(std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    std::vector<std::uint8_t> id(16, 0);
    Bytes::PutBig(id, 0, 4, 0x600F3A10u);
    Bytes::PutBig(id, 4, 4, a);
    Bytes::PutBig(id, 8, 4, b);
    Bytes::PutBig(id, 12, 4, c);
    return id;
}

bool EncodeRaidLevel(const std::string& level, std::uint16_t drives, std::uint8_t parityGroups, RaidEncoding& out)
{
    // No parity groups count as one, so the consumed drives never come out as 0 for "50" or "60".
    const std::uint16_t groups = parityGroups == 0 ? 1 : parityGroups;
    if (level == "0") {
        out = {0, 2, 0};
    } else if (level == "1") {
        out = {2, 2, 1};
    } else if (level == "10") {
        out = {2, 2, static_cast<std::uint16_t>(drives / 2)};
    } else if (level == "5") {
        out = {3, 2, 1};
    } else if (level == "50") {
        out = {3, 7, groups};
    } else if (level == "6") {
        out = {5, 2, 2};
    } else if (level == "60") {
        out = {5, 7, static_cast<std::uint16_t>(2 * groups)};
    } else if (level == "4") {
        out = {1, 2, 1};
    } else if (level == "51") {
        // Half the drives are mirrors and one more holds parity: eight drives consume five and
        // leave three, as DataDriveCount also finds.
        out = {4, 2, static_cast<std::uint16_t>(drives / 2 + 1)};
    } else if (level == "1KTW") {
        out = {6, 2, 2};
    } else if (level == "10KTW") {
        out = {6, 2, static_cast<std::uint16_t>(drives * 2 / 3)};
    } else {
        return false;
    }
    return true;
}

std::string DecodeRaidLevel(const LogicalDrive& drive)
{
    switch (drive.faultToleranceMode & 0xFF) {
    case 0:
        return "0";
    case 1:
        return "4";
    case 2:
        // The mode is the same for both levels, so the consumed count decides: 1 means "1".
        return drive.drivesConsumed == 1 ? "1" : "10";
    case 3:
        return drive.distributionMode == 2 ? "5" : "50";
    case 4:
        return "51";
    case 5:
        return drive.distributionMode == 2 ? "6" : "60";
    case 6:
        if (drive.distributionMode != 2) {
            return {};
        }
        // "1KTW" consumes two drives, while "10KTW" consumes at least four from six drives on.
        return drive.drivesConsumed < 3 ? "1KTW" : "10KTW";
    default:
        return {};
    }
}

std::string RaidLevelOnDrives(std::uint16_t faultToleranceMode, std::uint8_t distributionMode, std::uint16_t drives)
{
    switch (faultToleranceMode & 0xFF) {
    case 0:
        return "0";
    case 1:
        return "4";
    case 2:
        // The host's block has no reliable consumed count, so the number of drives decides here,
        // unlike in DecodeRaidLevel.
        return drives == 2 ? "1" : "10";
    case 3:
        return distributionMode == 7 ? "50" : "5";
    case 4:
        return "51";
    case 5:
        return distributionMode == 7 ? "60" : "6";
    case 6:
        return drives == 3 ? "1KTW" : "10KTW";
    default:
        return {};
    }
}

std::uint16_t DataDriveCount(const std::string& level, std::uint16_t n, std::uint8_t parityGroups)
{
    const std::uint16_t g = parityGroups;
    if (level == "0") {
        return n;
    }
    if (level == "1") {
        return n == 2 ? 1 : 0;
    }
    if (level == "10") {
        return n >= 4 && n % 2 == 0 ? n / 2 : 0;
    }
    if (level == "5" || level == "4") {
        return n >= 3 ? n - 1 : 0;
    }
    if (level == "6") {
        return n >= 4 ? n - 2 : 0;
    }
    if (level == "50") {
        // Groups must be equal and have at least three drives each. Twelve drives in two groups
        // give ten data drives; zero groups give 0, as the test for two fails before the division.
        return n >= 6 && g >= 2 && n % g == 0 && n / g >= 3 ? n - g : 0;
    }
    if (level == "60") {
        return n >= 8 && g >= 2 && n % g == 0 && n / g >= 4 ? n - 2 * g : 0;
    }
    if (level == "51") {
        return n >= 6 && n % 2 == 0 ? n / 2 - 1 : 0;
    }
    if (level == "1KTW") {
        return n == 3 ? 1 : 0;
    }
    if (level == "10KTW") {
        return n >= 6 && n % 3 == 0 ? n / 3 : 0;
    }
    return 0;
}

} // namespace Sim
