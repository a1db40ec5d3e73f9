#include "devicemodel/sysmod/PerformanceSampleLayout.h"

#include <gtest/gtest.h>

#include <vector>

#include "devicemodel/sysmod/ByteOrder.h"

namespace {

using namespace Interface::SysMod;

std::vector<std::uint8_t> Sample(std::uint32_t version, std::uint32_t volumeData, std::uint32_t physicalData) {
    std::vector<std::uint8_t> sample(5464, 0);
    auto put = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            sample[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    put(4, version);
    put(80, volumeData);
    put(84, physicalData);
    return sample;
}

TEST(PerformanceSampleLayoutTest, LayoutByVersion) {
    struct Case {
        std::uint32_t version;
        bool extended;
        PMSLayout expected;
    };
    const Case cases[] = {
        {100, false, {64, 52, 32, 0, 88, 64 * 32 + 88}},
        {101, false, {64, 52, 56, 12, 88, 64 * 32 + 88}},
        {104, true, {64, 52, 56, 20, 88, 64 * 32 + 88}},
        {105, true, {64, 52, 56, 20, 1000, 3000}},
        {107, false, {64, 52, 64, 24, 88, 64 * 32 + 88}},
        {108, false, {96, 52, 84, 24, 88, 96 * 32 + 88}},
        {109, false, {96, 52, 84, 28, 88, 96 * 32 + 88}},
        {110, false, {320, 52, 320, 28, 88, 320 * 32 + 88}},
        {110, true, {320, 52, 320, 28, 1000, 3000}},
    };
    for (const Case& c : cases) {
        const auto sample = Sample(c.version, 1000, 3000);
        const PMSLayout got = ComputePMSLayout(sample.data(), sample.size(), c.extended, 32, 128);
        EXPECT_EQ(got.volumeStride, c.expected.volumeStride) << c.version;
        EXPECT_EQ(got.physicalStride, c.expected.physicalStride) << c.version;
        EXPECT_EQ(got.volumeValidBytes, c.expected.volumeValidBytes) << c.version;
        EXPECT_EQ(got.physicalValidBytes, c.expected.physicalValidBytes) << c.version;
        EXPECT_EQ(got.volumeOffset, c.expected.volumeOffset) << c.version;
        EXPECT_EQ(got.physicalOffset, c.expected.physicalOffset) << c.version;
    }
}

TEST(PerformanceSampleLayoutTest, ShortSampleReadsNothingBeyondIt) {
    const auto sample = Sample(110, 1000, 3000);
    // Only the version is inside: the offsets read as 0.
    const PMSLayout got = ComputePMSLayout(sample.data(), 8, true, 4, 4);
    EXPECT_EQ(got.volumeOffset, 0u);
    EXPECT_EQ(got.physicalOffset, 0u);
}

TEST(ByteOrderTest, SwapsAndLoads) {
    EXPECT_EQ(ByteSwap64(0x0102030405060708ull), 0x0807060504030201ull);
    const std::uint8_t bytes[] = {0x12, 0x34, 0x56, 0x78};
    EXPECT_EQ(LoadBigEndian(bytes, 3), 0x123456u);
    EXPECT_EQ(LoadLittleEndian32(bytes), 0x78563412u);
}

} // namespace
