#pragma once
// A firmware image file read whole into memory for the flash command. Image
// files that carry a segment table can be replaced by the segments the
// table lists, joined in table order. The object owns the bytes and must
// outlive the operation that sends them; it does no device I/O.
//
// Layout as far as it is read (little-endian 32-bit numbers): the file's
// total size at byte 56, the number of table entries at 68, and 20-byte
// entries from 76, each with a segment's offset at 4 and its length at 8.
#include "app/cli/engine/StorageCLI.h"

#include <cstdint>
#include <string>
#include <vector>

namespace VWDCML_PRIVATE {

class StorageCLI::FileImage {
public:
    // Why a load left the image empty.
    enum class LoadFailure {
        kNone,
        kUnreadable,
        kEmpty,
        kTooLarge
    };
    // What joining the segments came to; only kJoined changes the image.
    enum class SegmentJoin {
        kJoined,
        kNothingListed,
        kBeyondFile,
        kTooLarge
    };

    // The largest image any flash operation takes; a larger file is refused
    // before anything is allocated.
    static const std::uint32_t kMaxLength;

    // Reads the file at once. A file that cannot be opened, is no regular
    // file, is empty, larger than kMaxLength or reads short leaves the image
    // empty; GetLoadFailure says which.
    explicit FileImage(const std::string& path);
    virtual ~FileImage() = default;
    FileImage(const FileImage&) = delete;
    FileImage& operator=(const FileImage&) = delete;

    virtual bool IsLoaded() const { return !path_.empty() && !bytes_.empty(); }
    // Null for an empty image.
    const std::uint8_t* GetData() const { return bytes_.empty() ? nullptr : bytes_.data(); }
    std::uint32_t GetSize() const { return static_cast<std::uint32_t>(bytes_.size()); }
    LoadFailure GetLoadFailure() const { return failure_; }

    // More than 76 bytes, the total-size field equal to the size, and the
    // table ending before the last byte.
    bool HasSegmentTable() const;
    // Replaces the image by its listed segments in table order (overlaps
    // repeat bytes, gaps are dropped). A table with no entries or only
    // empty ones leaves the image whole; one entry reaching past the total
    // size leaves it whole too and answers kBeyondFile, as do joined
    // segments longer than kMaxLength (kTooLarge).
    SegmentJoin JoinSegments();

private:
    std::string path_;
    std::vector<std::uint8_t> bytes_;
    LoadFailure failure_ = LoadFailure::kNone;
};

} // namespace VWDCML_PRIVATE
