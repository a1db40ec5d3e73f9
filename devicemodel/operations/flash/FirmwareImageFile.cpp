#include "devicemodel/operations/flash/FirmwareImageFile.h"

#include "devicemodel/core/OperationReturn.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace Operations {

namespace {

bool FileReadError(int error, Core::OperationReturn& result)
{
    result.SetAttribute(Core::NamedAttribute("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILURE"));
    result.SetAttribute(Core::NamedAttribute("ATTR_NAME_OPERATION_FAILURE_REASON",
                                             "ATTR_VALUE_OPERATION_FAILURE_REASON_FILE_READ_ERROR"));
    result.SetAttribute(Core::NamedAttribute("ATTR_NAME_OPERATION_FAILURE_REASON_ERRNO", error));
    return false;
}

bool EmptyFile(Core::OperationReturn& result)
{
    result.SetAttribute(Core::NamedAttribute("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILURE"));
    result.SetAttribute(
        Core::NamedAttribute("ATTR_NAME_OPERATION_FAILURE_REASON", "ATTR_VALUE_OPERATION_FAILURE_REASON_FILE_EMPTY"));
    return false;
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

} // namespace

bool ReadFirmwareImageFile(const std::string& path, std::size_t maxLength, std::vector<std::uint8_t>& image,
                           Core::OperationReturn& result)
{
    // A device or a pipe would read as anything at all; only a file's bytes
    // are an image.
    std::error_code ignored;
    const std::filesystem::file_status status = std::filesystem::status(path, ignored);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        return FileReadError(std::filesystem::is_directory(status) ? EISDIR : EINVAL, result);
    errno = 0;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return FileReadError(errno, result);
    if (std::fseek(file.get(), 0, SEEK_END) != 0)
        return FileReadError(errno, result);
    const long size = std::ftell(file.get());
    if (size < 0)
        return FileReadError(errno, result);
    // Nothing failed, so there is no error number to give: say what is wrong.
    if (size == 0)
        return EmptyFile(result);
    if (static_cast<unsigned long>(size) > maxLength)
        return FileReadError(EFBIG, result);
    if (std::fseek(file.get(), 0, SEEK_SET) != 0)
        return FileReadError(errno, result);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    const std::size_t read = std::fread(bytes.data(), 1, bytes.size(), file.get());
    // A file that shrank since its size was taken would send a cut image.
    if (read != bytes.size())
        return FileReadError(errno != 0 ? errno : EIO, result);
    image = std::move(bytes);
    return true;
}

bool WriteBytesToFile(const std::string& path, std::span<const std::uint8_t> bytes)
{
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
    // Closing flushes: a full disk shows only here.
    return std::fclose(file.release()) == 0 && written;
}

} // namespace Operations
