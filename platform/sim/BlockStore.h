#pragma once
// The contents of the simulated disks, kept sparse: only the 512-byte
// sectors that the host wrote and that hold something other than zeros.
// Each disk (a logical drive, a drive, an NVMe namespace) is a unit with a
// stable name. The store is saved beside the machine's state after every
// write, so what the host wrote is there after a restart.
#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>

namespace Sim {

class BlockStore {
public:
    // `file` empty: kept in memory only.
    explicit BlockStore(std::string file = {});

    // Reads the saved store; a missing file is an empty store. False with
    // `error` for a file that is not a block store.
    bool Load(std::string& error);
    bool Save(std::string& error) const;

    // Bytes from `offset` of a unit: what was written, zeros elsewhere.
    void Read(const std::string& unit, std::uint64_t offset, std::span<std::uint8_t> out) const;
    void Write(const std::string& unit, std::uint64_t offset, std::span<const std::uint8_t> data);
    // Forgets everything a unit holds (a sanitized or deleted disk).
    void Erase(const std::string& unit);
    // Makes `to` hold what `from` holds, and nothing else (a mirror half
    // split off keeps the data of the volume it came from).
    void Copy(const std::string& from, const std::string& to);

    std::size_t SectorCount() const;
    const std::string& File() const { return file_; }

private:
    using Sector = std::array<std::uint8_t, 512>;
    std::string file_;
    std::map<std::string, std::map<std::uint64_t, Sector>> units_;
};

// The file of a machine's block store in the state directory.
std::string BlockStorePath(const std::string& stateDirectory, const std::string& machineName);

} // namespace Sim
