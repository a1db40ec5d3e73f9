/*
 * Counts the copies of given texts in another process's memory. The maps file supplies the address
 * ranges, ReadWritableMapping picks those worth reading, and each is then read through the mem
 * file in overlapping pieces and searched for every text. The process is not stopped meanwhile, so
 * a count reflects each piece at the moment it was read.
 */
#include "programs/arvo/tests/ProcessMemory.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace ArvoTest {

namespace {

constexpr std::size_t kPieceBytes = 1u << 20;
constexpr unsigned long long kLargestMapping = 16ull << 30;

// The range is half open: end is the first address after the mapping.
struct Mapping {
    unsigned long long begin = 0;
    unsigned long long end = 0;
    std::string place;
};

// "begin-end perms offset device inode [name]": writable and readable only.
bool ReadWritableMapping(const std::string& line, Mapping& mapping)
{
    std::istringstream fields(line);
    std::string range, permissions, offset, device, inode;
    // The name is not required here, since anonymous mappings have none. Permissions look like
    // "rw-p", so the first two characters decide.
    if (!(fields >> range >> permissions >> offset >> device >> inode) || permissions.size() < 2 ||
        permissions[0] != 'r' || permissions[1] != 'w')
        return false;
    const std::size_t dash = range.find('-');
    if (dash == std::string::npos)
        return false;
    mapping.begin = std::stoull(range.substr(0, dash), nullptr, 16);
    mapping.end = std::stoull(range.substr(dash + 1), nullptr, 16);
    // The caller reuses one Mapping for all lines, and getline leaves the text untouched when
    // nothing follows the inode; without this the previous name would stay.
    mapping.place.clear();
    std::getline(fields >> std::ws, mapping.place);
    if (mapping.place.empty())
        mapping.place = range;
    // The order matters: the unsigned subtraction is only meaningful once end is known to be
    // larger.
    return mapping.end > mapping.begin && mapping.end - mapping.begin <= kLargestMapping;
}

} // namespace

bool FindInProcessMemory(pid_t pid, const std::vector<std::string>& texts, std::vector<MemoryFinding>& findings)
{
    // Sized before anything can fail, so findings match texts by index even when the result is
    // false.
    findings.assign(texts.size(), {});
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    const int memory = ::open(("/proc/" + std::to_string(pid) + "/mem").c_str(), O_RDONLY | O_CLOEXEC);
    if (!maps || memory < 0) {
        if (memory >= 0)
            ::close(memory);
        return false;
    }
    // Starts at 1 so that longest - 1 below cannot wrap when there are no texts. With a longest
    // text of 10 bytes the buffer holds 1048585 bytes, and a copy starting at the piece's last
    // offset, 1048575, still fits.
    std::size_t longest = 1;
    for (const std::string& text : texts)
        longest = std::max(longest, text.size());
    // Each piece is read with the start of the next, so that a copy across
    // the seam is found, and counted only where it starts.
    std::vector<char> piece(kPieceBytes + longest - 1);
    Mapping mapping;
    for (std::string line; std::getline(maps, line);) {
        if (!ReadWritableMapping(line, mapping))
            continue;
        // Steps by the piece size, not by the buffer size; the difference is the overlap.
        for (unsigned long long at = mapping.begin; at < mapping.end; at += kPieceBytes) {
            const std::size_t wanted = static_cast<std::size_t>(std::min<unsigned long long>(piece.size(), mapping.end - at));
            const ssize_t got = ::pread(memory, piece.data(), wanted, static_cast<off_t>(at));
            // A mapping of a device, or one unmapped meanwhile, reads as an
            // error: there is nothing of the program's there.
            if (got <= 0)
                continue;
            const std::size_t length = static_cast<std::size_t>(got);
            for (std::size_t i = 0; i < texts.size(); ++i) {
                const std::string& text = texts[i];
                const char* from = piece.data();
                const char* end = piece.data() + length;
                while (const void* found = ::memmem(from, static_cast<std::size_t>(end - from), text.data(), text.size())) {
                    const char* hit = static_cast<const char*>(found);
                    // Such a hit lies in the overlap and is counted by the next piece, which
                    // begins there.
                    if (static_cast<std::size_t>(hit - piece.data()) >= kPieceBytes)
                        break;
                    if (findings[i].copies++ == 0)
                        findings[i].firstPlace = mapping.place;
                    // Moves on by one byte only, so overlapping copies count too: "aa" is found
                    // twice in "aaa".
                    from = hit + 1;
                }
            }
        }
    }
    ::close(memory);
    return true;
}

} // namespace ArvoTest
