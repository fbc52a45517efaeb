// SPDX-License-Identifier: GPL-3.0-or-later
// Files from real encoders, rewritten by the engine and checked by decoders
// and tag readers that verify the CRCs themselves. Each test skips when a tool
// it needs is missing.
#include "engine/AudioFile.h"
#include "engine/FrameCrc.h"
#include "engine/LameTag.h"
#include "tests/support/StreamBuilder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace velmora;

namespace {

using testsupport::ByteVector;
using testsupport::TempDir;

// The name goes to the shell unquoted, so it must be a plain word. A shell that cannot be started
// also counts as a missing tool.
bool Have(const std::string& tool) {
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs a shell command and returns what it printed on both streams.
std::string Output(const std::string& command) {
    std::string text;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    // A pipe that cannot be opened gives an empty text. The exit status of the command is dropped
    // as well, so callers judge by the text alone.
    if (pipe == nullptr) {
        return text;
    }
    std::array<char, 4096> buffer{};
    size_t n = 0;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        // The buffer has no terminating zero, so exactly the n bytes just read are appended.
        text.append(buffer.data(), n);
    }
    pclose(pipe);
    return text;
}

// Keeps the shell from splitting or expanding a path. The path itself must hold no single quote,
// which would end the quoting early.
std::string Quoted(const std::string& path) {
    return "'" + path + "'";
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Two seconds of a sine tone as a WAV file.
std::string SineWave(const TempDir& dir, int rate, int channels) {
    const std::string path = dir.Path("sine.wav");
    const std::string command =
        "ffmpeg -v error -y -f lavfi -i sine=frequency=440:duration=2 -ar " + std::to_string(rate) +
        " -ac " + std::to_string(channels) + " " + Quoted(path);
    // An empty path reports the failure; Encode tests for it before it runs the encoder.
    return std::system(command.c_str()) == 0 ? path : std::string{};
}

struct Encoding {
    const char* what;
    const char* tool;
    int rate;
    int channels;
    // Placed before the file names. In both encoders -p adds a CRC to the frames, which the tests
    // on protected frames depend on.
    const char* options;
};

// Other tests pick entries by index (0, 1 and 4), so a new entry belongs at the end, or those
// indexes must move with it.
const Encoding kEncodings[] = {
    {"lame MPEG-1 joint stereo", "lame", 44100, 2, "--quiet -p"},
    {"lame MPEG-2 stereo", "lame", 22050, 2, "--quiet -p -m s"},
    {"lame MPEG-2.5 mono", "lame", 8000, 1, "--quiet -p -m m"},
    {"twolame stereo", "twolame", 44100, 2, "--quiet -p -m s -b 192"},
    {"twolame joint stereo", "twolame", 48000, 2, "--quiet -p -m j -b 128"},
    {"twolame mono, 32 kHz low rate", "twolame", 32000, 1, "--quiet -p -m m -b 48"},
    {"twolame MPEG-2 joint stereo", "twolame", 24000, 2, "--quiet -p -m j -b 64"},
};

// Encodes the tone; empty when a tool fails.
std::string Encode(const TempDir& dir, const Encoding& e, const std::string& extraOptions = {}) {
    const std::string wave = SineWave(dir, e.rate, e.channels);
    // The first letter of the tool picks the extension: lame gives encoded.mp3, twolame gives
    // encoded.mp2.
    const std::string out = dir.Path(std::string("encoded.") + (e.tool[0] == 'l' ? "mp3" : "mp2"));
    const std::string command = std::string(e.tool) + " " + e.options + " " + extraOptions + " " +
                                Quoted(wave) + " " + Quoted(out) + " >/dev/null 2>&1";
    return !wave.empty() && std::system(command.c_str()) == 0 ? out : std::string{};
}

using Change = std::function<bool(AudioFile&)>;

// Loads the file, applies the change, writes the first or every header and saves.
void Rewrite(const std::string& path, const Change& change, bool allFrames) {
    // The header must be read before the change runs, since the changes work out their new value
    // from it. A failed ASSERT returns from this function only; the calling test goes on.
    AudioFile engine;
    ASSERT_TRUE(engine.LoadFromFile(path));
    ASSERT_TRUE(engine.ReadHeader());
    ASSERT_TRUE(change(engine));
    ASSERT_TRUE(allFrames ? engine.WriteAllHeaders() : engine.WriteFirstHeader());
    ASSERT_TRUE(engine.Save(path).Saved());
}

struct FlagChange {
    const char* what;
    Change change;
};

// Each flag turned to a value its first frame does not hold.
const std::vector<FlagChange>& FlagChanges() {
    // Static, so that references to a change stay valid after the call. Subtracting from 1 flips a
    // single bit; subtracting from 3 maps emphasis 0 to 3 and 1 to 2, and as 3 is odd the result
    // can never equal the old value.
    static const std::vector<FlagChange> changes{
        {"private",
         [](AudioFile& e) { return e.SetPrivate(1 - FrameHeader::Private(e.Header())); }},
        {"original",
         [](AudioFile& e) { return e.SetOriginal(1 - FrameHeader::Original(e.Header())); }},
        {"copyright",
         [](AudioFile& e) { return e.SetCopyright(1 - FrameHeader::Copyright(e.Header())); }},
        {"emphasis",
         [](AudioFile& e) { return e.SetEmphasis(3 - FrameHeader::Emphasis(e.Header())); }},
    };
    return changes;
}

// Has the signature of a Change, so it can be passed to Rewrite like a single flag. It stops at
// the first flag the engine refuses.
bool ChangeAll(AudioFile& e) {
    for (const FlagChange& flag : FlagChanges()) {
        if (!flag.change(e)) {
            return false;
        }
    }
    return true;
}

// For every protected frame of the file, stored CRC XOR computed CRC (0 when
// the CRC holds), in stream order.
std::vector<uint16_t> CrcErrors(const std::string& path) {
    AudioFile engine;
    std::vector<uint16_t> errors;
    // A file that cannot be read yields an empty list, the same as one without protected frames,
    // so callers check the size or compare with a known list.
    if (!engine.LoadFromFile(path) || !engine.ReadHeader()) {
        return errors;
    }
    const std::span<const uint8_t> image = engine.ImageBytes();
    const size_t end = static_cast<size_t>(engine.FirstFrameOffset() + engine.AudioLength());
    // Four bytes must remain before the end of the audio, or the header would be read past it.
    for (size_t at = static_cast<size_t>(engine.FirstFrameOffset()); at + 4 <= end;) {
        const FrameHeader::Bytes h{image[at], image[at + 1], image[at + 2], image[at + 3]};
        const int32_t length = FrameHeader::FrameLength(h);
        // A length of 0 must end the walk, because the position would not move on. A frame
        // reaching past the end of the audio is left out too.
        if (!FrameHeader::HasSync(h) || length == 0 || at + length > end) {
            break;
        }
        const std::span<const uint8_t> frame = image.subspan(at, static_cast<size_t>(length));
        const int32_t covered = FrameCrc::CoveredBits(frame);
        // Frames without a CRC, or with no bits to cover, add no entry. An index into the result
        // therefore counts protected frames, not all frames.
        if (FrameHeader::Protected(h) && covered > 0) {
            errors.push_back(FrameCrc::Stored(frame) ^ FrameCrc::Compute(frame, covered));
        }
        at += static_cast<size_t>(length);
    }
    return errors;
}

// Decodes the file into nothing. With crccheck the decoder compares the CRCs, and the error log
// level leaves just its complaints in the text.
std::string FfmpegCrcCheck(const std::string& path) {
    return Output("ffmpeg -v error -err_detect crccheck -i " + Quoted(path) + " -f null -");
}

// The CRC of a frame covers the last two header bytes, where all four flags lie, so each change
// would break it unless the engine adjusts the CRC as well.
TEST(RealEncoderCrcTest, ProtectedFramesStayValidAfterEveryFlagChange) {
    if (!Have("ffmpeg") || !Have("lame") || !Have("twolame")) {
        GTEST_SKIP() << "ffmpeg, lame and twolame are needed";
    }
    for (const Encoding& e : kEncodings) {
        SCOPED_TRACE(e.what);
        TempDir dir;
        const std::string encoded = Encode(dir, e);
        ASSERT_FALSE(encoded.empty());
        const ByteVector original = testsupport::ReadFile(encoded);
        const std::vector<uint16_t> before = CrcErrors(encoded);
        // Without this check, an encoder that wrote no CRCs would let the comparisons below pass
        // on empty lists.
        ASSERT_GT(before.size(), 10u) << "the encoder wrote no protected frames";
        ASSERT_EQ(before, std::vector<uint16_t>(before.size(), 0));

        struct Write {
            std::string what;
            const Change& change;
            bool allFrames;
        };
        std::vector<Write> writes;
        for (const FlagChange& flag : FlagChanges()) {
            writes.push_back({std::string(flag.what) + ", every frame", flag.change, true});
        }
        // Write keeps a reference, so the function object needs a name here; a temporary made
        // inside push_back would be gone before the loop uses it.
        const Change all = ChangeAll;
        writes.push_back({"every flag, first frame", all, false});
        for (const Write& w : writes) {
            SCOPED_TRACE(w.what);
            // Each rewrite starts from the encoder's own bytes, so the changes do not add up from
            // one round to the next.
            const std::string path = dir.Write("rewritten", original);
            Rewrite(path, w.change, w.allFrames);
            // Shows that the rewrite did change the file; equal CRC results would prove nothing
            // otherwise.
            ASSERT_NE(testsupport::ReadFile(path), original);
            EXPECT_EQ(CrcErrors(path), before);
            EXPECT_FALSE(Contains(FfmpegCrcCheck(path), "CRC mismatch"));
        }
    }
}

// A CRC that was wrong before a rewrite must be off by the same bits afterwards: the rewrite may
// neither repair it nor add to the error.
TEST(RealEncoderCrcTest, WrongCrcStaysExactlyAsWrong) {
    if (!Have("ffmpeg") || !Have("lame") || !Have("twolame")) {
        GTEST_SKIP() << "ffmpeg, lame and twolame are needed";
    }
    for (const Encoding& e : {kEncodings[0], kEncodings[4]}) {
        SCOPED_TRACE(e.what);
        TempDir dir;
        const std::string encoded = Encode(dir, e);
        ASSERT_FALSE(encoded.empty());
        // Spoil the CRC of the sixth protected frame.
        ByteVector bytes = testsupport::ReadFile(encoded);
        std::vector<uint16_t> expected = CrcErrors(encoded);
        // These files start with a frame at byte 0, so adding up five frame lengths leads to the
        // sixth frame.
        size_t at = 0;
        for (int i = 0; i < 5; ++i) {
            const FrameHeader::Bytes h{bytes[at], bytes[at + 1], bytes[at + 2], bytes[at + 3]};
            at += static_cast<size_t>(FrameHeader::FrameLength(h));
        }
        // The CRC is the two bytes after the four header bytes. Flipping the lowest bit of both
        // turns the difference from 0 into 0x0101, whichever byte comes first.
        bytes[at + 4] ^= 0x01;
        bytes[at + 5] ^= 0x01;
        expected[5] = 0x0101;
        const std::string path = dir.Write("spoiled", bytes);
        Rewrite(path, ChangeAll, true);
        EXPECT_EQ(CrcErrors(path), expected);
        EXPECT_TRUE(Contains(FfmpegCrcCheck(path), "CRC mismatch"));
    }
}

TEST(RealEncoderCrcTest, LameTagAndMusicCrcsStayValid) {
    if (!Have("ffmpeg") || !Have("lame") || !Have("eyeD3") || !Have("mp3guessenc")) {
        GTEST_SKIP() << "ffmpeg, lame, eyeD3 and mp3guessenc are needed";
    }
    struct Case {
        const char* what;
        Encoding encoding;
        const char* extraOptions;
        // eyeD3 checks the tag CRC over 190 bytes, the right count for MPEG-1 stereo alone.
        bool eyeD3Checks;
    };
    const Case cases[] = {
        {"protected MPEG-1", kEncodings[0], "", true},
        {"protected MPEG-2", kEncodings[1], "", false},
        {"unprotected, between ID3v2 and ID3v1 tags",
         {"lame", "lame", 44100, 2, "--quiet"},
         "--tt Title --ta Artist --add-id3v2",
         true},
    };
    const auto eyeD3Warns = [](const std::string& path) {
        return Contains(Output("eyeD3 -l warning " + Quoted(path)), "Lame tag CRC check failed");
    };
    struct Verdict {
        bool tagCrc = false;
        bool musicCrc = false;
    };
    const auto guessenc = [](const std::string& path) {
        const std::string out = Output("mp3guessenc -r " + Quoted(path));
        // The verdict on the tag is taken from its own line, since "passed" may also stand in the
        // line about the music. Without such a line the text is empty and the tag counts as
        // failed.
        const size_t line = out.find("Tag verification");
        const std::string tagLine = line == std::string::npos
                                        ? std::string{}
                                        : out.substr(line, out.find('\n', line) - line);
        return Verdict{Contains(tagLine, "passed"), Contains(out, "Music CRC verification passed")};
    };
    // Checks the tag with the engine's own code, for files where mp3guessenc cannot find it. A
    // file that does not load or has no tag gives false.
    const auto ownTagCrcHolds = [](const std::string& path) {
        const ByteVector bytes = testsupport::ReadFile(path);
        AudioFile engine;
        if (!engine.LoadFromFile(path) || !engine.ReadHeader()) {
            return false;
        }
        const auto layout = LameTag::Find(bytes, engine.FirstFrameOffset(),
                                          engine.FirstFrameOffset() + engine.AudioLength());
        return layout &&
               LameTag::TagCrc(bytes, *layout) == LameTag::StoredField(bytes, layout->tagCrcOffset);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string encoded = Encode(dir, c.encoding, c.extraOptions);
        ASSERT_FALSE(encoded.empty());
        const ByteVector original = testsupport::ReadFile(encoded);
        const Verdict fresh = guessenc(encoded);
        // The checkers must accept the fresh file first, or a later complaint could not be blamed
        // on the rewrite.
        ASSERT_TRUE(fresh.tagCrc && fresh.musicCrc);
        ASSERT_TRUE(!c.eyeD3Checks || !eyeD3Warns(encoded));
        if (&c == &cases[0]) {
            // The checkers do see a tag or music byte changed behind the CRCs' back.
            ByteVector spoiled = original;
            spoiled[60] ^= 0x01;   // in the tag's table of contents
            spoiled[1000] ^= 0x08; // in the music
            const std::string path = dir.Write("spoiled.mp3", spoiled);
            const Verdict bad = guessenc(path);
            ASSERT_FALSE(bad.tagCrc || bad.musicCrc);
            ASSERT_TRUE(eyeD3Warns(path));
        }

        // Setting the same flag in every frame keeps the first header like the others, so
        // mp3guessenc still finds the tag. The music CRC has to follow too, because the headers of
        // the music frames change.
        const std::string every = dir.Write("every.mp3", original);
        Rewrite(
            every, [](AudioFile& e) { return e.SetCopyright(1); }, true);
        const Verdict rewritten = guessenc(every);
        EXPECT_TRUE(rewritten.tagCrc);
        EXPECT_TRUE(rewritten.musicCrc);
        EXPECT_TRUE(!c.eyeD3Checks || !eyeD3Warns(every));

        // A first header unlike the others hides the tag from mp3guessenc.
        const std::string first = dir.Write("first.mp3", original);
        Rewrite(first, ChangeAll, false);
        EXPECT_TRUE(ownTagCrcHolds(first));
        EXPECT_TRUE(!c.eyeD3Checks || !eyeD3Warns(first));
    }
}

} // namespace
