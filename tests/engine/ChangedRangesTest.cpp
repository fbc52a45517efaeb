// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ChangedRanges.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace velmora;

namespace {

// A put back gives every byte what the file held before its first change,
// whatever order the changes came in and however they overlap, and leaves
// the bytes no change touched as they are.
TEST(ChangedRangesTest, PutBackGivesEachByteWhatTheFileHeldBeforeItsFirstChange) {
    std::vector<uint8_t> file(64);
    for (size_t i = 0; i < file.size(); ++i) {
        file[i] = static_cast<uint8_t>(i);
    }
    std::vector<uint8_t> image = file;
    ChangedRanges changes;
    auto change = [&](int32_t offset, size_t length) {
        changes.Note(offset, std::span(image).subspan(static_cast<size_t>(offset), length));
        for (size_t k = 0; k < length; ++k) {
            image[static_cast<size_t>(offset) + k] ^= 0xFF;
        }
    };
    change(4, 4);
    change(40, 2); // a checksum field, after the walk
    change(20, 4);
    change(6, 4); // overlaps the first, written again
    change(4, 2);
    change(22, 4);

    std::vector<uint8_t> put;
    for (const ChangedRanges::Write& write : changes.Writes(1, 1024)) {
        std::vector<uint8_t> bytes(image.begin() + write.begin, image.begin() + write.end);
        changes.PutOriginals(write.begin, bytes);
        for (size_t k = 0; k < bytes.size(); ++k) {
            EXPECT_EQ(bytes[k], file[static_cast<size_t>(write.begin) + k]) << write.begin + k;
        }
        put.push_back(static_cast<uint8_t>(write.begin));
    }
    EXPECT_EQ(put, (std::vector<uint8_t>{4, 20, 40}));

    // A range that begins inside a change takes only its own bytes.
    std::vector<uint8_t> middle(image.begin() + 7, image.begin() + 9);
    changes.PutOriginals(7, middle);
    EXPECT_EQ(middle, (std::vector<uint8_t>{7, 8}));
    // After a new change the order is made again.
    change(30, 1);
    std::vector<uint8_t> late{image[30]};
    changes.PutOriginals(30, late);
    EXPECT_EQ(late[0], 30);
}

} // namespace
