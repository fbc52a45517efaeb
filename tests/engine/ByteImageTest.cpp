// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ByteImage.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>

namespace {

using Origin = ByteImage::Origin;

ByteImage Ten() {
    return ByteImage({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
}

TEST(ByteImageTest, SeekIsNotClampedAndReadsOutsideDeliverNothing) {
    ByteImage image = Ten();
    std::array<uint8_t, 4> out{0xAA, 0xAA, 0xAA, 0xAA};

    EXPECT_EQ(image.seek(-3, Origin::Begin), -3);
    EXPECT_EQ(image.read(out.data(), 4), 0);
    EXPECT_EQ(image.seek(0, Origin::Current), -3) << "a read outside leaves the cursor";

    EXPECT_EQ(image.seek(5, Origin::End), 15);
    EXPECT_EQ(image.read(out.data(), 4), 0);
    EXPECT_EQ(image.seek(-10, Origin::Current), 5);

    EXPECT_EQ(image.seek(0, Origin::End), 10);
    EXPECT_EQ(image.read(out.data(), 1), 0) << "the cursor at the size is outside";
    EXPECT_EQ(out, (std::array<uint8_t, 4>{0xAA, 0xAA, 0xAA, 0xAA}));
}

TEST(ByteImageTest, ReadAtTheEndDeliversWhatIsThere) {
    ByteImage image = Ten();
    std::array<uint8_t, 4> out{};
    image.seek(-2, Origin::End);
    EXPECT_EQ(image.read(out.data(), 4), 2);
    EXPECT_EQ(out[0], 8);
    EXPECT_EQ(out[1], 9);
    EXPECT_EQ(image.seek(0, Origin::Current), 10);
}

TEST(ByteImageTest, WritesNeverReachOutsideOrGrowTheImage) {
    ByteImage image = Ten();
    const std::array<uint8_t, 4> in{0xF0, 0xF1, 0xF2, 0xF3};
    image.seek(8, Origin::Begin);
    EXPECT_EQ(image.write(in.data(), 4), 2);
    image.seek(-1, Origin::Begin);
    EXPECT_EQ(image.write(in.data(), 4), 0);
    image.seek(1, Origin::Begin);
    EXPECT_EQ(image.write(in.data(), 1), 1);

    EXPECT_EQ(image.size(), 10);
    const std::array<uint8_t, 10> expected{0, 0xF0, 2, 3, 4, 5, 6, 7, 0xF0, 0xF1};
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), image.bytes().begin()));
}

TEST(ByteImageTest, CursorStopsAtTheLimitsOfItsRange) {
    ByteImage image = Ten();
    constexpr int32_t max = std::numeric_limits<int32_t>::max();
    constexpr int32_t min = std::numeric_limits<int32_t>::min();
    image.seek(max, Origin::Begin);
    EXPECT_EQ(image.seek(max, Origin::Current), max);
    EXPECT_EQ(image.seek(max, Origin::End), max);
    image.seek(min, Origin::Begin);
    EXPECT_EQ(image.seek(-5, Origin::Current), min);
    std::array<uint8_t, 4> out{};
    EXPECT_EQ(image.read(out.data(), 4), 0);
}

} // namespace
