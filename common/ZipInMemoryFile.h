#pragma once
// A zip archive built entirely in memory: minizip's writer writes through
// I/O callbacks over a growing byte buffer, and the finished archive is
// then written to any output stream (a file, an HTTP answer).
//
// Use: OpenZip, AddZipEntry for each member, CloseZip (which writes the
// central directory), then WriteTo. AddZipEntry and CloseZip report
// failures of the zip writer; an archive whose calls did not all succeed is
// incomplete and should not be delivered.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>

struct zlib_filefunc_def_s;

namespace Common {

class OutputStream;

namespace Compression {

class _ZipInMemoryFile {
public:
    static constexpr std::size_t GrowthStep = 4096;

    _ZipInMemoryFile();
    virtual ~_ZipInMemoryFile();
    _ZipInMemoryFile(const _ZipInMemoryFile&) = delete;
    _ZipInMemoryFile& operator=(const _ZipInMemoryFile&) = delete;

    // Starts a new archive written into this object (dropping any earlier
    // bytes). Returns minizip's archive handle, null on failure.
    void* OpenZip();

    // Writes the archive's bytes (nothing when there are none).
    OutputStream& WriteTo(OutputStream& stream) const;

    // minizip's I/O table over this object's bytes (opaque = this object).
    // A reader opened through it (unzOpen2) reads the archive back.
    zlib_filefunc_def_s* GetFileFunctions();

    const unsigned char* GetBytes() const { return buffer_.get(); }
    std::size_t GetSize() const { return size_; }
    std::size_t GetCapacity() const { return capacity_; }
    bool IsOpen() const { return open_; }

private:
    struct Callbacks;
    friend struct Callbacks;

    std::unique_ptr<unsigned char[]> buffer_;
    std::size_t capacity_;
    std::int64_t position_; // -1 until an archive exists
    std::size_t size_;      // highest offset written
    bool open_;
    std::unique_ptr<zlib_filefunc_def_s> functions_;
};

// Adds one member, deflated at zlib's default level and dated with the local
// time of `stamp` (seconds since 1970), or of now when it is null. False when
// the handle is null or the zip writer failed.
bool AddZipEntry(void* archive, const std::string& name, const std::time_t* stamp, const void* data,
                 std::uint32_t length);

// The same in pieces, for a member written as it is made: OpenZipEntry, any
// number of WriteZipEntry, then CloseZipEntry, also after a failed write (so
// that the handle stays usable). The member's bytes do not depend on how they
// were cut into pieces.
bool OpenZipEntry(void* archive, const std::string& name, const std::time_t* stamp);
bool WriteZipEntry(void* archive, const void* data, std::uint32_t length);
bool CloseZipEntry(void* archive);
// Writes the central directory and closes the archive. False when the handle
// is null or the zip writer failed.
bool CloseZip(void* archive);

} // namespace Compression

} // namespace Common
