// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/TagFrame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace velmora;

namespace {

// A zeroed frame of 417 bytes with the given header, and id written at idAt.
std::vector<uint8_t> Frame(uint8_t b1, uint8_t b3, int idAt, const char* id) {
    // The size stays 417 whatever the header says; callers pass the end of the frame themselves. A
    // null id leaves the frame without a tag.
    std::vector<uint8_t> f(417, 0);
    f[0] = 0xFF;
    f[1] = b1;
    f[2] = 0x90;
    f[3] = b3;
    if (id != nullptr) {
        std::memcpy(f.data() + idAt, id, 4);
    }
    return f;
}

struct Case {
    const char* what;
    // b1 sets version, layer and protection: 0xFB is unprotected MPEG-1 Layer III, 0xFA the same
    // with a CRC. The top two bits of b3 are the channel mode: 0x44 is joint stereo, 0xC4 mono.
    uint8_t b1, b3;
    int idAt;
    const char* id;
    TagFrameKind expected;
};

TEST(TagFrameTest, FindsTagsWhereEncodersPutThem) {
    // The offset is 4 header bytes plus the side information: 32 bytes for MPEG-1 stereo (36), 17
    // for MPEG-1 mono or MPEG-2 stereo (21), 9 for MPEG-2.5 mono (13). A CRC adds 2, hence 38.
    const Case cases[] = {
        {"MPEG-1 stereo Info", 0xFB, 0x44, 36, "Info", TagFrameKind::Info},
        {"MPEG-1 mono Xing", 0xFB, 0xC4, 21, "Xing", TagFrameKind::Xing},
        {"MPEG-2 stereo Xing", 0xF3, 0x44, 21, "Xing", TagFrameKind::Xing},
        {"MPEG-2.5 mono Info", 0xE3, 0xC4, 13, "Info", TagFrameKind::Info},
        {"protected, tag as if unprotected", 0xFA, 0x44, 36, "Info", TagFrameKind::Info},
        {"protected, tag after the CRC", 0xFA, 0x44, 38, "Xing", TagFrameKind::Xing},
        {"VBRI 32 bytes after the header", 0xFB, 0xC4, 36, "VBRI", TagFrameKind::VBRI},
        {"unprotected, tag 2 bytes late", 0xFB, 0x44, 38, "Info", TagFrameKind::None},
        {"mono offset in a stereo frame", 0xFB, 0x44, 21, "Info", TagFrameKind::None},
        {"Layer II frame", 0xFD, 0x44, 36, "Info", TagFrameKind::None},
        {"no tag", 0xFB, 0x44, 36, nullptr, TagFrameKind::None},
    };
    for (const Case& c : cases) {
        const auto f = Frame(c.b1, c.b3, c.idAt, c.id);
        EXPECT_EQ(FindTagFrame(f, 0, static_cast<int32_t>(f.size())), c.expected) << c.what;
    }
}

TEST(TagFrameTest, TagMustLieInsideFrameAndImage) {
    std::vector<uint8_t> image(10, 0);
    const auto f = Frame(0xFB, 0x44, 36, "Info");
    image.insert(image.end(), f.begin(), f.end());
    // Start and end are positions in the image, and so is the result: 10 + 36 = 46. The id fills
    // bytes 46 to 49, so an end at 49 cuts off its last letter.
    const auto loc = LocateTagFrame(image, 10, 10 + 417);
    EXPECT_EQ(loc.kind, TagFrameKind::Info);
    EXPECT_EQ(loc.tagOffset, 46);
    EXPECT_EQ(FindTagFrame(image, 10, 10 + 39), TagFrameKind::None); // frame ends mid-id
    EXPECT_EQ(FindTagFrame(std::span(image).first(49), 10, 427), TagFrameKind::None); // image cut
    EXPECT_EQ(FindTagFrame(image, 500, 900), TagFrameKind::None);
    EXPECT_EQ(FindTagFrame(image, -4, 427), TagFrameKind::None);
}

TEST(TagFrameTest, Names) {
    EXPECT_STREQ(TagFrameName(TagFrameKind::Info), "Info");
    EXPECT_STREQ(TagFrameName(TagFrameKind::Xing), "Xing");
    EXPECT_STREQ(TagFrameName(TagFrameKind::VBRI), "VBRI");
    // None has no name, so callers must test for null before they use the text.
    EXPECT_EQ(TagFrameName(TagFrameKind::None), nullptr);
}

} // namespace
