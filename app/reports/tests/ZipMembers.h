#pragma once
// Reads an archive's bytes back: each member's name and content, in order.
// Every member is read to its end, so a wrong CRC fails the test.
#include <gtest/gtest.h>
#include <unzip.h>
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace ZipTest {

using Members = std::vector<std::pair<std::string, std::string>>;

inline Members ReadMembers(const std::string& archive)
{
    char path[] = "/tmp/vw-zip-XXXXXX";
    const int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    if (fd < 0)
        return {};
    close(fd);
    std::ofstream(path, std::ios::binary) << archive;
    Members members;
    unzFile reader = unzOpen(path);
    EXPECT_NE(reader, nullptr);
    for (int status = reader ? unzGoToFirstFile(reader) : UNZ_END_OF_LIST_OF_FILE; status == UNZ_OK;
         status = unzGoToNextFile(reader)) {
        unz_file_info info;
        char name[256] = {};
        EXPECT_EQ(unzGetCurrentFileInfo(reader, &info, name, sizeof name, nullptr, 0, nullptr, 0), UNZ_OK);
        EXPECT_EQ(unzOpenCurrentFile(reader), UNZ_OK);
        std::string bytes(info.uncompressed_size, '\0');
        const int read = bytes.empty() ? 0 : unzReadCurrentFile(reader, &bytes[0], static_cast<unsigned>(bytes.size()));
        EXPECT_EQ(read, static_cast<int>(bytes.size()));
        EXPECT_EQ(unzCloseCurrentFile(reader), UNZ_OK);
        members.emplace_back(name, bytes);
    }
    if (reader)
        unzClose(reader);
    std::remove(path);
    return members;
}

inline std::vector<std::string> Names(const Members& members)
{
    std::vector<std::string> names;
    for (const auto& member : members)
        names.push_back(member.first);
    return names;
}

// The checksum file that should close a report archive: one line per other
// member, in order, with its length and zlib's Adler-32 of its bytes.
inline std::string ExpectedChecksums(const Members& members)
{
    std::string lines;
    for (std::size_t i = 0; i + 1 < members.size(); ++i) {
        const std::string& data = members[i].second;
        const uLong adler = adler32(adler32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(data.data()),
                                    static_cast<uInt>(data.size()));
        char line[300];
        std::snprintf(line, sizeof line, "%s:%08X:%08lX;\r\n", members[i].first.c_str(),
                      static_cast<unsigned>(data.size()), adler);
        lines += line;
    }
    return lines;
}

} // namespace ZipTest
