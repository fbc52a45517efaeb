// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ByteImage.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

using namespace velmora;

namespace {

using Origin = ByteImage::Origin;

// Checks a byte image of fixed size that is read and written through a cursor, filled either from
// a vector or piece by piece from a source. The cursor may stand outside the image, where reads
// and writes move nothing, and each seek returns the new position, which the tests also use to ask
// where it is. The tests with a source record the pieces requested, so they depend on its block
// size.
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
    // Counted from 15, not from the end at 10, so the position outside was really kept.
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
    // Only bytes 8 and 9 are left, so two of the four are written and the rest is dropped.
    EXPECT_EQ(image.write(in.data(), 4), 2);
    image.seek(-1, Origin::Begin);
    // Three of these four bytes would fall inside the image, but a write that starts before it
    // writes nothing at all.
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
    // 10 plus the maximum would overflow, so the cursor stops at the maximum.
    EXPECT_EQ(image.seek(max, Origin::End), max);
    image.seek(min, Origin::Begin);
    EXPECT_EQ(image.seek(-5, Origin::Current), min);
    std::array<uint8_t, 4> out{};
    EXPECT_EQ(image.read(out.data(), 4), 0);
}

// A file of size bytes, byte i holding i % 251, that counts what is read.
class CountingSource : public ByteImage::Source {
  public:
    bool ReadAt(int64_t offset, uint8_t* data, size_t size) override {
        if (fail) {
            return false;
        }
        // Noted after the failure check, so reads holds successful requests only.
        reads.emplace_back(offset, size);
        for (size_t i = 0; i < size; ++i) {
            data[i] = static_cast<uint8_t>((offset + static_cast<int64_t>(i)) % 251);
        }
        return true;
    }
    std::vector<std::pair<int64_t, size_t>> reads;
    bool fail = false;
};

TEST(ByteImageTest, BytesFromASourceAreReadOnceAndOnlyWhereNeeded) {
    CountingSource source;
    constexpr int32_t size = 1 << 20;
    ByteImage image({}, size, source);
    std::array<uint8_t, 4> out{};

    // The image has 1048576 bytes, so these three lie in the block that starts at 1044480.
    image.seek(-3, Origin::End);
    EXPECT_EQ(image.read(out.data(), 4), 3);
    EXPECT_EQ(out[0], (size - 3) % 251);
    image.seek(5000, Origin::Begin);
    const std::array<uint8_t, 2> in{0xAB, 0xCD};
    EXPECT_EQ(image.write(in.data(), 2), 2);
    // The last block (cut at the end), and the block written into with the
    // one after it: a read takes two blocks where it can.
    EXPECT_EQ(source.reads,
              (std::vector<std::pair<int64_t, size_t>>{{size - 4096, 4096}, {4096, 8192}}));

    // A range over loaded and missing blocks reads only the missing runs, and
    // keeps what was written.
    const std::span<const uint8_t> all = image.bytes();
    ASSERT_EQ(all.size(), static_cast<size_t>(size));
    // Two runs were still missing, the block before 4096 and everything from 12288 up to the last
    // block, so two reads join the first two.
    EXPECT_EQ(source.reads.size(), 4u);
    EXPECT_EQ(all[5000], 0xAB);
    // The byte right behind the two written ones still comes from the source: the write loaded its
    // block first instead of leaving a gap.
    EXPECT_EQ(all[5002], 5002 % 251);
    EXPECT_FALSE(image.Failed());
}

TEST(ByteImageTest, ASourceThatFailsDeliversNothingAndIsTold) {
    CountingSource source;
    source.fail = true;
    ByteImage image({}, 10000, source);
    std::array<uint8_t, 4> out{0xAA, 0xAA, 0xAA, 0xAA};
    image.seek(0, Origin::Begin);
    EXPECT_EQ(image.read(out.data(), 4), 0);
    EXPECT_EQ(out, (std::array<uint8_t, 4>{0xAA, 0xAA, 0xAA, 0xAA}));
    // An empty span is how a failed load shows here. Failed() tells it apart from a range that
    // merely holds nothing.
    EXPECT_TRUE(image.Range(0, 10).empty());
    EXPECT_TRUE(image.Failed());
}

} // namespace
