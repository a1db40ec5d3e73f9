// Reading a firmware image file: what is refused, with which reason, and
// that a refusal leaves the caller's image alone.
#include "devicemodel/operations/flash/FirmwareImageFile.h"
#include "devicemodel/core/OperationReturn.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace Operations::Test {
namespace {

namespace fs = std::filesystem;

// Checks ReadFirmwareImageFile against real files in a temporary folder that is made and removed
// around each test. Refusals must return false, put a status, a reason and, where there is one, an
// errno into the result, and leave the image untouched; a file exactly at the limit must be read
// whole.
class FirmwareImageFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Process id and test name keep tests that run at the same time out of each other's
        // folders.
        folder_ = fs::temp_directory_path() / ("vw-image-file-" + std::to_string(::getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string Write(const char* name, std::size_t bytes)
    {
        const fs::path path = folder_ / name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the path is handed out.
        std::ofstream(path, std::ios::binary) << std::string(bytes, 'x');
        return path.string();
    }

    fs::path folder_;
};

TEST_F(FirmwareImageFile, RefusalsNameTheReasonAndKeepTheImage)
{
    const std::string fifo = (folder_ / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The reader gets a limit of 100 bytes, so the 101 of "big.bin" are one too many.
    const struct {
        const char* name;
        std::string path;
        const char* reason;
        int error; // -1: no error number given
    } cases[] = {
        {"empty", Write("empty.bin", 0), "ATTR_VALUE_OPERATION_FAILURE_REASON_FILE_EMPTY", -1},
        {"missing", (folder_ / "missing.bin").string(), "ATTR_VALUE_OPERATION_FAILURE_REASON_FILE_READ_ERROR", ENOENT},
        {"folder", folder_.string(), "ATTR_VALUE_OPERATION_FAILURE_REASON_FILE_READ_ERROR", EISDIR},
        // A pipe would block the read or give anything at all.
        {"fifo", fifo, "ATTR_VALUE_OPERATION_FAILURE_REASON_FILE_READ_ERROR", EINVAL},
        {"oversized", Write("big.bin", 101), "ATTR_VALUE_OPERATION_FAILURE_REASON_FILE_READ_ERROR", EFBIG},
    };
    for (const auto& c : cases) {
        // The image starts with known bytes and the result as a success, so the checks can tell an
        // untouched image and a result that was really overwritten.
        std::vector<std::uint8_t> image{1, 2, 3};
        Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
        EXPECT_FALSE(ReadFirmwareImageFile(c.path, 100, image, result)) << c.name;
        EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_FAILURE") << c.name;
        EXPECT_EQ(result.GetValueFor("ATTR_NAME_OPERATION_FAILURE_REASON"), c.reason) << c.name;
        if (c.error < 0)
            EXPECT_FALSE(result.HasAttribute("ATTR_NAME_OPERATION_FAILURE_REASON_ERRNO")) << c.name;
        else
            EXPECT_EQ(result.GetValueFor("ATTR_NAME_OPERATION_FAILURE_REASON_ERRNO"), std::to_string(c.error))
                << c.name;
        EXPECT_EQ(image, (std::vector<std::uint8_t>{1, 2, 3})) << c.name;
    }
}

TEST_F(FirmwareImageFile, AFileUpToTheLimitIsReadWhole)
{
    std::vector<std::uint8_t> image;
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    // 100 bytes against a limit of 100: the limit itself is still allowed.
    ASSERT_TRUE(ReadFirmwareImageFile(Write("image.bin", 100), 100, image, result));
    EXPECT_TRUE(result.IsSuccess());
    EXPECT_EQ(image, std::vector<std::uint8_t>(100, 'x'));
}

} // namespace
} // namespace Operations::Test
