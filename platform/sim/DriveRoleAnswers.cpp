/*
 * Translates the roles of a logical drive's members into controller answer bytes and to and from
 * the JSON description. The answer maps are indexed by physical drive number, while mirror and
 * parity membership follows from a drive's position in dataDrives, so the order of that list
 * matters. Reading roles checks them against the controller's drives and the volume's own data and
 * spare lists, which must therefore be filled in first.
 */
#include "platform/sim/DriveRoleAnswers.h"

#include "platform/sim/VolumeRedundancy.h"

#include <algorithm>

namespace Sim {

namespace {

bool Contains(const std::vector<std::uint16_t>& drives, std::uint16_t drive)
{
    return std::find(drives.begin(), drives.end(), drive) != drives.end();
}

// Stores a little-endian word: index 3 with 0x0102 puts 02 in byte 6 and 01 in byte 7. An index
// past the end is dropped, so callers can pass drive numbers unchecked.
void PutWord(std::span<std::uint8_t> bytes, std::size_t index, std::uint16_t value)
{
    if (index * 2 + 1 < bytes.size()) {
        bytes[index * 2] = static_cast<std::uint8_t>(value & 0xFF);
        bytes[index * 2 + 1] = static_cast<std::uint8_t>(value >> 8);
    }
}

} // namespace

std::vector<std::uint16_t> ActiveSpareDrives(const LogicalDrive* ld)
{
    std::vector<std::uint16_t> spares;
    if (ld != nullptr) {
        for (const auto& [spare, replaced] : ld->activeSpares) {
            spares.push_back(spare);
        }
    }
    return spares;
}

void WriteSpareToReplaceEntries(StructureBlock& block, const ArrayController& controller, const LogicalDrive* ld)
{
    if (ld == nullptr) {
        return;
    }
    // The two map forms exclude each other: a controller with extended maps gets 16-bit entries
    // only, and the byte maps stay untouched.
    if (controller.ExtendedPhysicalMaps()) {
        const std::size_t offset = block.Get("wOffsetToExtendedSpareToReplaceMap");
        const std::size_t size = std::size_t(controller.maxPhysicalDrives) * 2;
        // An offset of 0 means that no extended map was placed. The whole map must fit in the
        // block, or nothing is written.
        if (offset == 0 || offset + size > block.Bytes().size()) {
            return;
        }
        auto entries = block.Area(offset, size);
        // The spare's number picks the word and the replaced drive is its value: spare 130
        // standing in for drive 7 puts 7 in bytes 260-261 of the map.
        for (const auto& [spare, replaced] : ld->activeSpares) {
            PutWord(entries, spare, replaced);
        }
        return;
    }
    // The same entry goes into both byte maps, each checked against its own size, so a spare too
    // high for the small map can still appear in the big one.
    auto small = block.Field("bSpareToReplaceMap");
    auto big = block.Field("pbBigSpareToReplaceMap");
    for (const auto& [spare, replaced] : ld->activeSpares) {
        if (spare < small.size()) {
            small[spare] = static_cast<std::uint8_t>(replaced);
        }
        if (spare < big.size()) {
            big[spare] = static_cast<std::uint8_t>(replaced);
        }
    }
}

LogicalDrive OriginalConfiguration(const LogicalDrive& ld)
{
    LogicalDrive original = ld;
    original.dataDrives = ld.originalDrives;
    // The active spares name members of the current layout, and the copy stands for a layout that
    // is not being transformed, so both lists are emptied. The other fields, the RAID level among
    // them, are carried over unchanged.
    original.originalDrives.clear();
    original.activeSpares.clear();
    return original;
}

void WriteMirrorPairWords(std::span<std::uint8_t> words, const LogicalDrive& ld)
{
    const std::string level = DecodeRaidLevel(ld);
    const std::size_t n = ld.dataDrives.size();
    if (level == "1" || level == "10") {
        // The first half of the drives mirrors the second.
        const std::size_t half = n / 2;
        // With drives 4, 5, 6, 7 the half is 2, so 4 and 6 name each other, as do 5 and 7. Looping
        // to half * 2 leaves out an odd last drive, and with fewer than two drives the modulo by
        // zero is never reached.
        for (std::size_t i = 0; i < half * 2; ++i) {
            PutWord(words, ld.dataDrives[i], ld.dataDrives[(i + half) % (half * 2)]);
        }
    } else if (level == "1KTW" || level == "10KTW") {
        // Every three drives in a row make one mirror set.
        for (std::size_t i = 0; i < n; ++i) {
            // Six drives get the set numbers 0, 0, 0, 1, 1, 1.
            PutWord(words, ld.dataDrives[i], static_cast<std::uint16_t>(i / 3));
        }
    } else if (level == "50" || level == "60") {
        const std::size_t groups = ld.parityGroups == 0 ? 1 : ld.parityGroups;
        // At least 1, so that fewer drives than groups cannot cause a division by zero. Eight
        // drives in two groups give 4 per group, and the fifth drive gets 0xFF01.
        const std::size_t perGroup = std::max<std::size_t>(1, n / groups);
        for (std::size_t i = 0; i < n; ++i) {
            // The high byte is not part of the group number.
            PutWord(words, ld.dataDrives[i], static_cast<std::uint16_t>(0xFF00 | (i / perGroup)));
        }
    }
}

// Entries are appended to `ld`, so its role lists should start empty. A failed check can leave it
// partly filled.
void ReadLogicalDriveRoles(const nlohmann::json& object, const std::string& path, const ArrayController& controller,
                           LogicalDrive& ld)
{
    if (Json::Has(object, "originalDrives")) {
        const nlohmann::json& drives = Json::GetArray(object, path, "originalDrives");
        for (std::size_t i = 0; i < drives.size(); ++i) {
            const std::string itemPath = Json::Index(Json::Join(path, "originalDrives"), i);
            // The order of the tests matters: type first, then range, then the lookup. Without the
            // range test 65537 would be narrowed to 1 and could match a real drive.
            if (!drives[i].is_number_unsigned() || drives[i].get<std::uint64_t>() > 0xFFFF ||
                controller.FindDrive(drives[i].get<std::uint16_t>()) == nullptr) {
                Json::Fail(itemPath, "expected the index of a physical drive");
            }
            const auto drive = drives[i].get<std::uint16_t>();
            if (Contains(ld.originalDrives, drive)) {
                Json::Fail(itemPath, "drive " + std::to_string(drive) + " is listed twice");
            }
            ld.originalDrives.push_back(drive);
        }
    }
    if (Json::Has(object, "originalRaid")) {
        const std::string raid = Json::RequireString(object, path, "originalRaid");
        const auto groups = static_cast<std::uint8_t>(Json::GetUInt(object, path, "originalParityGroups", 0, 16, 0));
        // Without a list of original drives the transformation keeps its drives, so the former
        // level is checked against the current member count.
        const auto drives =
            static_cast<std::uint16_t>(ld.originalDrives.empty() ? ld.dataDrives.size() : ld.originalDrives.size());
        RaidEncoding encoding{};
        // Both tests must pass: the level has to be encodable for this number of drives and
        // groups, and it has to leave at least one drive's worth of data.
        if (!EncodeRaidLevel(raid, drives, groups, encoding) || DataDriveCount(raid, drives, groups) == 0) {
            Json::Fail(Json::Join(path, "originalRaid"),
                       "RAID " + raid + " is not possible on the " + std::to_string(drives) + " original drives");
        }
        ld.originalLevel =
            FormerLevel{encoding.faultToleranceMode, encoding.distributionMode, encoding.drivesConsumed, groups};
    }
    if (Json::Has(object, "activeSpares")) {
        const nlohmann::json& pairs = Json::GetArray(object, path, "activeSpares");
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            const std::string itemPath = Json::Index(Json::Join(path, "activeSpares"), i);
            Json::ExpectObject(pairs[i], itemPath, {"spare", "replaces"});
            const auto spare = static_cast<std::uint16_t>(Json::RequireUInt(pairs[i], itemPath, "spare", 0, 0xFFFF));
            const auto replaced =
                static_cast<std::uint16_t>(Json::RequireUInt(pairs[i], itemPath, "replaces", 0, 0xFFFF));
            // The pair must fit the current layout: the spare comes from the volume's spare list,
            // and the drive it replaces is still listed as a data drive.
            if (!Contains(ld.spares, spare)) {
                Json::Fail(Json::Join(itemPath, "spare"), "drive " + std::to_string(spare) + " is no spare of it");
            }
            if (!Contains(ld.dataDrives, replaced)) {
                Json::Fail(Json::Join(itemPath, "replaces"),
                           "drive " + std::to_string(replaced) + " is no data drive of it");
            }
            ld.activeSpares.emplace_back(spare, replaced);
        }
    }
}

// Writes the keys that ReadLogicalDriveRoles reads and leaves out empty roles, so an ordinary
// volume gains no keys.
void WriteLogicalDriveRoles(const LogicalDrive& ld, nlohmann::json& object)
{
    if (!ld.originalDrives.empty()) {
        object["originalDrives"] = ld.originalDrives;
    }
    if (ld.originalLevel) {
        // The former level is kept in encoded form, so a logical drive with the former layout is
        // built for DecodeRaidLevel to turn back into a name.
        const LogicalDrive former = FormerLayout(ld);
        object["originalRaid"] = DecodeRaidLevel(former);
        object["originalParityGroups"] = former.parityGroups;
    }
    if (!ld.activeSpares.empty()) {
        object["activeSpares"] = nlohmann::json::array();
        for (const auto& [spare, replaced] : ld.activeSpares) {
            object["activeSpares"].push_back({{"spare", spare}, {"replaces", replaced}});
        }
    }
}

} // namespace Sim
