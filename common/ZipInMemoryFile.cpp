/*
 * Lets minizip build an archive in a byte buffer instead of a disk file. OpenZip hands minizip a
 * table of callbacks, and the entry functions then drive minizip through its handle, which calls
 * back into Write, Seek and Tell. All callbacks share one position, one size and one buffer in the
 * object, so a single archive can be in progress per object. The buffer holds a complete archive
 * only after CloseZip, and the object has to outlive the handle because the table points back to
 * it.
 */
#include "common/ZipInMemoryFile.h"

#include "common/OutputStream.h"
#include "common/Time.h"

#include <cstring>
#include <new>
#include <zip.h>
#include <zlib.h>

namespace Common {
namespace Compression {

// minizip's callbacks; the opaque pointer is the object, and the stream
// handle it gets back from open is the object too (only its being non-null
// matters to minizip).
struct _ZipInMemoryFile::Callbacks {
    static _ZipInMemoryFile* Self(voidpf opaque, voidpf stream)
    {
        return stream != nullptr ? static_cast<_ZipInMemoryFile*>(opaque) : nullptr;
    }

    // Moves the contents into a new zero-filled block. The capacity must be at least size_, since
    // that many bytes are copied. When memory runs out the old block and its capacity stay as they
    // were.
    static bool Allocate(_ZipInMemoryFile& file, std::size_t capacity)
    {
        unsigned char* bytes = new (std::nothrow) unsigned char[capacity]();
        if (bytes == nullptr)
            return false;
        if (file.size_ != 0)
            std::memcpy(bytes, file.buffer_.get(), file.size_);
        file.buffer_.reset(bytes);
        file.capacity_ = capacity;
        return true;
    }

    // Creating drops the old bytes, while opening an existing archive keeps them and allocates
    // only when there is no buffer. A read-only open fails without a buffer. The file name is
    // ignored.
    static voidpf ZCALLBACK Open(voidpf opaque, const char*, int mode)
    {
        auto* file = static_cast<_ZipInMemoryFile*>(opaque);
        if (file == nullptr)
            return nullptr;
        // The filter keeps both the read and the write bit, so a mode with both set does not count
        // as read-only.
        bool readOnly = (mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) == ZLIB_FILEFUNC_MODE_READ;
        if (!readOnly && (mode & ZLIB_FILEFUNC_MODE_CREATE) != 0) {
            file->buffer_.reset();
            file->capacity_ = 0;
            // Must be zero before Allocate, which would otherwise copy from the buffer just
            // released.
            file->size_ = 0;
            if (!Allocate(*file, GrowthStep))
                return nullptr;
        } else if (!readOnly && (mode & ZLIB_FILEFUNC_MODE_EXISTING) != 0 && !file->buffer_) {
            file->size_ = 0;
            if (!Allocate(*file, GrowthStep))
                return nullptr;
        }
        if (!file->buffer_)
            return nullptr;
        file->position_ = 0;
        file->open_ = true;
        return file;
    }

    static uLong ZCALLBACK Read(voidpf opaque, voidpf stream, void* data, uLong n)
    {
        _ZipInMemoryFile* file = Self(opaque, stream);
        if (file == nullptr || !file->buffer_ || file->position_ < 0)
            return 0;
        auto position = static_cast<std::size_t>(file->position_);
        // Seek may leave the position past the end; such a read returns 0 bytes, as at end of
        // file.
        if (position >= file->size_)
            return 0;
        std::size_t available = file->size_ - position;
        std::size_t count = n < available ? n : available;
        std::memcpy(data, file->buffer_.get() + position, count);
        file->position_ += static_cast<std::int64_t>(count);
        return count;
    }

    // Writes at the current position and grows the buffer when needed. Returning 0 when it cannot
    // grow is how minizip learns of the failure; position and size are then unchanged.
    static uLong ZCALLBACK Write(voidpf opaque, voidpf stream, const void* data, uLong n)
    {
        _ZipInMemoryFile* file = Self(opaque, stream);
        if (file == nullptr || !file->buffer_ || file->position_ < 0)
            return 0;
        auto position = static_cast<std::size_t>(file->position_);
        std::size_t end = position + n;
        if (end > file->capacity_) {
            // Whole steps past the shortfall, and at least half as much
            // again: an archive of megabytes grown step by step would be
            // copied over and over.
            std::size_t growth = ((end - file->capacity_) / GrowthStep + 1) * GrowthStep;
            // Half the capacity, rounded up to whole steps. At capacity 1048576 and one byte
            // short, the shortfall asks for 4096 but half is 524288, so the new capacity is
            // 1572864.
            const std::size_t half = (file->capacity_ / 2 + GrowthStep - 1) / GrowthStep * GrowthStep;
            if (growth < half)
                growth = half;
            if (!Allocate(*file, file->capacity_ + growth))
                return 0;
        }
        // The size only grows here: minizip seeks back to fill in an entry's header after its
        // data, and that overwrite must not shorten the archive.
        if (file->size_ < end)
            file->size_ = end;
        if (n != 0)
            std::memcpy(file->buffer_.get() + position, data, n);
        file->position_ = static_cast<std::int64_t>(end);
        return n;
    }

    static long ZCALLBACK Tell(voidpf opaque, voidpf stream)
    {
        _ZipInMemoryFile* file = Self(opaque, stream);
        if (file == nullptr)
            return -1;
        return static_cast<long>(file->position_);
    }

    static long ZCALLBACK Seek(voidpf opaque, voidpf stream, uLong offset, int origin)
    {
        _ZipInMemoryFile* file = Self(opaque, stream);
        if (file == nullptr)
            return -1;
        // Relative origins take the offset as signed, as a file would.
        auto relative = static_cast<std::int64_t>(static_cast<long>(offset));
        std::int64_t target;
        switch (origin) {
        case ZLIB_FILEFUNC_SEEK_SET:
            target = static_cast<std::int64_t>(offset);
            break;
        case ZLIB_FILEFUNC_SEEK_CUR:
            target = file->position_ + relative;
            break;
        case ZLIB_FILEFUNC_SEEK_END:
            target = static_cast<std::int64_t>(file->size_) + relative;
            break;
        default:
            return -1;
        }
        // Only targets before the start are refused. One past the end is accepted, and a later
        // write there leaves a gap of zeros, because fresh blocks are zero-filled.
        if (target < 0)
            return -1;
        file->position_ = target;
        return 0;
    }

    // Only the open flag changes; the bytes stay so that WriteTo or a reader can use them.
    static int ZCALLBACK Close(voidpf opaque, voidpf stream)
    {
        _ZipInMemoryFile* file = Self(opaque, stream);
        if (file == nullptr)
            return -1;
        file->open_ = false;
        return 0;
    }

    // Keeps no error state; failures show in the short counts and -1 results of the other
    // callbacks.
    static int ZCALLBACK Error(voidpf, voidpf) { return 0; }
};

_ZipInMemoryFile::_ZipInMemoryFile() : capacity_(0), position_(-1), size_(0), open_(false) {}

_ZipInMemoryFile::~_ZipInMemoryFile() = default;

zlib_filefunc_def_s* _ZipInMemoryFile::GetFileFunctions()
{
    // Built on first use and kept, so the returned pointer stays valid for the life of the object.
    if (!functions_) {
        functions_ = std::make_unique<zlib_filefunc_def>();
        functions_->zopen_file = &Callbacks::Open;
        functions_->zread_file = &Callbacks::Read;
        functions_->zwrite_file = &Callbacks::Write;
        functions_->ztell_file = &Callbacks::Tell;
        functions_->zseek_file = &Callbacks::Seek;
        functions_->zclose_file = &Callbacks::Close;
        functions_->zerror_file = &Callbacks::Error;
        functions_->opaque = this;
    }
    return functions_.get();
}

void* _ZipInMemoryFile::OpenZip()
{
    return zipOpen2("", APPEND_STATUS_CREATE, nullptr, GetFileFunctions());
}

OutputStream& _ZipInMemoryFile::WriteTo(OutputStream& stream) const
{
    if (size_ != 0)
        stream.Write(buffer_.get(), size_);
    return stream;
}

bool OpenZipEntry(void* archive, const std::string& name, const std::time_t* stamp)
{
    if (archive == nullptr)
        return false;
    std::time_t when = stamp != nullptr ? *stamp : static_cast<std::time_t>(Common::time::Now());
    std::tm local{};
    // Zip entries carry a local date without a time zone, hence the conversion.
    localtime_r(&when, &local);
    zip_fileinfo info{};
    info.tmz_date.tm_sec = static_cast<uInt>(local.tm_sec);
    info.tmz_date.tm_min = static_cast<uInt>(local.tm_min);
    info.tmz_date.tm_hour = static_cast<uInt>(local.tm_hour);
    info.tmz_date.tm_mday = static_cast<uInt>(local.tm_mday);
    info.tmz_date.tm_mon = static_cast<uInt>(local.tm_mon);
    // minizip accepts years counted from 1900 as well as full years, so 2021 may be passed as 121.
    info.tmz_date.tm_year = static_cast<uInt>(local.tm_year);
    // Zero makes minizip derive the date from tmz_date; any other value would override those
    // fields.
    info.dosDate = 0;
    info.internal_fa = 0;
    info.external_fa = 0;
    return zipOpenNewFileInZip(archive, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                               Z_DEFAULT_COMPRESSION) == ZIP_OK;
}

bool WriteZipEntry(void* archive, const void* data, std::uint32_t length)
{
    // An empty piece succeeds without reaching minizip, so data may be null when length is 0.
    return archive != nullptr && (length == 0 || zipWriteInFileInZip(archive, data, length) == ZIP_OK);
}

bool CloseZipEntry(void* archive)
{
    return archive != nullptr && zipCloseFileInZip(archive) == ZIP_OK;
}

bool AddZipEntry(void* archive, const std::string& name, const std::time_t* stamp, const void* data,
                 std::uint32_t length)
{
    // No entry was opened in this case, so there is none to close.
    if (!OpenZipEntry(archive, name, stamp))
        return false;
    bool written = WriteZipEntry(archive, data, length);
    // The entry is closed even after a failed write, so the handle stays usable.
    bool closed = CloseZipEntry(archive);
    return written && closed;
}

bool CloseZip(void* archive)
{
    if (archive == nullptr)
        return false;
    // minizip releases the handle here, so it must not be used afterwards.
    return zipClose(archive, nullptr) == ZIP_OK;
}

} // namespace Compression

} // namespace Common
