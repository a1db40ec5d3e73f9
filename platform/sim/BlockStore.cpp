/*
 * Keeps the contents of simulated disks sparsely: a map from unit name to the 512-byte sectors
 * that hold something other than zeros. Write drops sectors that become all zero, and Read fills
 * in zeros for whatever is absent, so an unknown unit reads as an empty disk. All of this lives in
 * memory; Load and Save move the whole store from and to a single file, and changes are not on
 * disk until Save is called.
 */
#include "platform/sim/BlockStore.h"

#include "common/RegularFile.h"
#include "platform/sim/ByteFields.h"
#include "platform/sim/StateStore.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace Sim {

namespace {

constexpr char kMagic[8] = {'V', 'W', 'S', 'I', 'M', 'B', 'L', 'K'};
constexpr std::uint32_t kVersion = 1;

bool AllZero(std::span<const std::uint8_t> bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
}

} // namespace

BlockStore::BlockStore(std::string file) : file_(std::move(file)) {}

std::string BlockStorePath(const std::string& stateDirectory, const std::string& machineName)
{
    return (std::filesystem::path(stateDirectory) / ("sim-" + machineName + ".blocks")).string();
}

void BlockStore::Read(const std::string& unit, std::uint64_t offset, std::span<std::uint8_t> out) const
{
    // The buffer is cleared first because only stored sectors are copied over it.
    std::fill(out.begin(), out.end(), 0);
    auto found = units_.find(unit);
    if (found == units_.end()) {
        return;
    }
    const auto& sectors = found->second;
    // Only the written sectors inside the range are visited.
    auto it = sectors.lower_bound(offset / 512);
    for (; it != sectors.end() && it->first * 512 < offset + out.size(); ++it) {
        const std::uint64_t sectorStart = it->first * 512;
        for (std::size_t i = 0; i < 512; ++i) {
            const std::uint64_t position = sectorStart + i;
            // Trims the first and last sector to the range. Reading 100 bytes at offset 700 finds
            // sector 1, which starts at 512, and copies its bytes 188 to 287 to out[0] to out[99].
            if (position >= offset && position < offset + out.size()) {
                out[position - offset] = it->second[i];
            }
        }
    }
}

void BlockStore::Copy(const std::string& from, const std::string& to)
{
    if (from == to) {
        return;
    }
    auto found = units_.find(from);
    if (found == units_.end()) {
        // An absent source is an empty disk, so the copy must empty the target too instead of
        // leaving its old contents.
        units_.erase(to);
        return;
    }
    // Inserting `to` leaves `found` valid: map nodes do not move.
    units_[to] = found->second;
}

void BlockStore::Write(const std::string& unit, std::uint64_t offset, std::span<const std::uint8_t> data)
{
    // Creates the unit's entry if there is none; the check after the loop removes it again when
    // nothing but zeros was written.
    auto& sectors = units_[unit];
    std::uint64_t position = offset;
    std::size_t done = 0;
    while (done < data.size()) {
        const std::uint64_t index = position / 512;
        const std::size_t within = static_cast<std::size_t>(position % 512);
        // Each round stays inside one sector. 100 bytes at offset 1000 become 24 bytes at position
        // 488 of sector 1, then 76 bytes at the start of sector 2.
        const std::size_t n = std::min<std::size_t>(512 - within, data.size() - done);
        Sector sector{};
        if (auto it = sectors.find(index); it != sectors.end()) {
            // A partial write must keep the rest of the sector, so the stored bytes are loaded
            // before the new ones go over them.
            sector = it->second;
        }
        std::memcpy(sector.data() + within, data.data() + done, n);
        if (AllZero(sector)) {
            sectors.erase(index);
        } else {
            sectors[index] = sector;
        }
        done += n;
        position += n;
    }
    if (sectors.empty()) {
        units_.erase(unit);
    }
}

void BlockStore::Erase(const std::string& unit)
{
    units_.erase(unit);
}

std::size_t BlockStore::SectorCount() const
{
    // Counts the sectors held in memory, not the size of the disks.
    std::size_t count = 0;
    for (const auto& [unit, sectors] : units_) {
        count += sectors.size();
    }
    return count;
}

bool BlockStore::Save(std::string& error) const
{
    // A store without a file name lives in memory only; saving and loading then succeed without
    // doing anything on disk.
    if (file_.empty()) {
        return true;
    }
    std::string content(kMagic, sizeof(kMagic));
    // Scratch space for one number; its 8 bytes fit the widest field written below.
    std::vector<std::uint8_t> number(8);
    auto append = [&](std::uint64_t value, std::size_t width) {
        Bytes::PutLittle(number, 0, width, value);
        content.append(reinterpret_cast<const char*>(number.data()), width);
    };
    append(kVersion, 4);
    for (const auto& [unit, sectors] : units_) {
        for (const auto& [index, sector] : sectors) {
            // One record per sector: name length (2 bytes), name, sector index (8), contents
            // (512). Load reads the same layout, so a change here needs a change there and a new
            // kVersion.
            append(unit.size(), 2);
            content += unit;
            append(index, 8);
            content.append(reinterpret_cast<const char*>(sector.data()), sector.size());
        }
    }
    return WriteFileAtomically(file_, content, error);
}

bool BlockStore::Load(std::string& error)
{
    // The old contents go before anything is read, so a failed load leaves the store empty.
    units_.clear();
    if (file_.empty()) {
        return true;
    }
    // As the state file: neither a link nor a FIFO is read.
    std::string content;
    if (!Common::ReadRegularFile(file_, content, false)) {
        if (errno == ENOENT) {
            // A missing file is the normal first start and gives empty disks, not an error.
            return true;
        }
        error = "block store " + file_ + " " + Common::RegularFileProblem(errno) +
                "; remove it to start with empty disks";
        return false;
    }
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(content.data()), content.size());
    const std::string bad = "block store " + file_ + " is damaged; remove it to start with empty disks";
    if (bytes.size() < 12 || std::memcmp(bytes.data(), kMagic, 8) != 0 || Bytes::GetLittle(bytes, 8, 4) != kVersion) {
        error = bad;
        return false;
    }
    std::size_t at = 12;
    // Records are gathered in a local map and moved into place at the end, so a damaged file never
    // leaves half its disks loaded.
    decltype(units_) units;
    while (at < bytes.size()) {
        if (bytes.size() - at < 2) {
            error = bad;
            return false;
        }
        const std::size_t nameLength = Bytes::GetLittle(bytes, at, 2);
        // Checks the whole record before any of it is read: with a 3-character name it takes 2 + 3
        // + 8 + 512 = 525 bytes. A file cut off inside a record is reported as damaged.
        if (bytes.size() - at < 2 + nameLength + 8 + 512) {
            error = bad;
            return false;
        }
        const std::string unit(content.data() + at + 2, nameLength);
        const std::uint64_t index = Bytes::GetLittle(bytes, at + 2 + nameLength, 8);
        Sector sector{};
        std::memcpy(sector.data(), bytes.data() + at + 2 + nameLength + 8, 512);
        // Should a sector occur twice, the later record wins.
        units[unit][index] = sector;
        at += 2 + nameLength + 8 + 512;
    }
    units_ = std::move(units);
    return true;
}

} // namespace Sim
