// SPDX-License-Identifier: GPL-3.0-or-later
// show --format: every code, the escapes, odd names and the usage errors.
#include "CliTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

using namespace velmora;

namespace fs = std::filesystem;
using namespace testsupport;
using namespace clitest;

namespace {

using ShowFormatTest = CliFixture;

// Builds small MPEG files frame by frame, runs show --format on them and compares what is printed
// with text written out in full. Standard output, standard error and the exit status are looked at
// apart: 0 when the files were read, 1 when one failed, 2 when the arguments are wrong. The
// backslashes below are doubled for C++, so the program sees 100%%\t.\\\n and prints 100%, a tab,
// a dot, one backslash and a line end.
const std::string kEveryCode = "%f|%p %o %c %e|%P %O %C %E|%v %L %r %q %Q|%t|100%%\\t.\\\\\\n";

TEST_F(ShowFormatTest, EveryCodeStandsForItsFieldAndNothingIsAdded) {
    // An Info tag frame whose flags differ from the audio frames' after it.
    FrameSpec tagSpec = Frame(0);
    FrameSpec audio = WithFlags(1, 1, 1, 1);
    ByteVector tag = MakeFrame(tagSpec);
    // The tag name sits after the 4-byte header and the 32 bytes of side information of an MPEG-1
    // stereo frame. At another offset the frame would count as audio and %t would not print Info.
    std::memcpy(tag.data() + 4 + 32, "Info", 4);
    const std::string tagged =
        dir_.Write("tagged.mp3", StreamBuilder().Raw(tag).Frames(audio, 2).Bytes());
    // MPEG-2 Layer II, 64 kbit/s, 22050 Hz, emphasis CCITT, no tag frame.
    FrameSpec mpeg2 = WithFlags(0, 0, 0, 3);
    mpeg2.version = MpegVersion::Mpeg2;
    mpeg2.layer = 2;
    mpeg2.bitrateIndex = 8;
    const std::string layer2 = dir_.Write("layer2.mp2", StreamBuilder().Frames(mpeg2, 2).Bytes());
    FrameSpec free = Frame();
    // Index 0 means free format: the header names no bitrate, so the frame length cannot be worked
    // out from it and is set by hand.
    free.bitrateIndex = 0;
    free.length = 400;
    const std::string freeFormat = dir_.Write("free.mp3", StreamBuilder().Frames(free, 2).Bytes());

    const ProcessResult run =
        Cli({"show", "-q", "--format", kEveryCode, tagged, layer2, freeFormat});

    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // Lower-case codes print the flags of the first audio frame, upper-case ones those of the
    // file's first frame. They differ only in the tagged file; without a tag frame both are the
    // same frame.
    EXPECT_EQ(
        run.out,
        tagged + "|Yes Yes Yes 50/15 microsec|No No No None|1 III 128 44.1 44100|Info|100%\t.\\\n" +
            layer2 +
            "|No No No CCITT j.17|No No No CCITT j.17|2 II 64 22.05 22050|none|100%\t.\\\n" +
            freeFormat + "|No Yes No None|No Yes No None|1 III free 44.1 44100|none|100%\t.\\\n");
    EXPECT_EQ(Cli({"show", "--format", "%v", layer2}).out, "2") << "no line end is added";
}

TEST_F(ShowFormatTest, OddNamesPrintQuotedWithLowerFAndExactlyWithUpperF) {
    fs::create_directories(dir_.Path("folder"));
    // In name order. A % or a backslash in a name is printed as it is, never
    // read as a code or an escape.
    const std::vector<std::string> names{"-dash.mp3",         "50%c\\n%%.mp3",  "back\\slash.mp3",
                                         "bytes\xff\xfe.mp3", "two\n\\n%e.mp3", "with space.mp3"};
    for (const std::string& name : names) {
        Plain("folder/" + name);
    }
    const std::string folder = dir_.Path("folder");
    // Only the name with a real line end is quoted, as $'...' around the whole path. Spaces,
    // backslashes and bytes that are not UTF-8 do not bring quotes.
    const ProcessResult quoted = Cli({"show", "--format", "%f %c\\n", folder});
    // A NUL ends each name, since a name may itself hold a line end.
    const ProcessResult exact = Cli({"show", "--format", "%F\\0", folder});
    // The shell gets the folder as $0 and the program as $1, so neither has to be quoted inside
    // the script. After the cd the file is a bare name starting with a dash, which must be taken
    // as a file and printed as given.
    const ProcessResult named =
        RunProcess({"sh", "-c", "cd \"$0\" && exec \"$1\" show --format '%f\\n' -dash.mp3", folder,
                    VELMORA_CLI});

    EXPECT_EQ(quoted.exitStatus, 0) << quoted.err;
    EXPECT_EQ(quoted.out, folder + "/-dash.mp3 No\n" + folder + "/50%c\\n%%.mp3 No\n" + folder +
                              "/back\\slash.mp3 No\n" + folder + "/bytes\xff\xfe.mp3 No\n" + "$'" +
                              folder + "/two\\n\\\\n%e.mp3' No\n" + folder +
                              "/with space.mp3 No\n");
    std::string expected;
    for (const std::string& name : names) {
        // Added as a character: the string literal "\0" would add nothing.
        expected += folder + "/" + name + '\0';
    }
    EXPECT_EQ(exact.out, expected);
    EXPECT_EQ(named.out, "-dash.mp3\n") << named.err;
}

TEST_F(ShowFormatTest, SkippedFilesPrintNothingAndFailuresGoToStandardError) {
    fs::create_directories(dir_.Path("album"));
    const std::string song = Plain("album/song.mp3");
    // The name says MP3 but the content is text, so the folder search finds it and the reader
    // skips it.
    dir_.Write("album/notes.mp3", StreamBuilder().Text("notes").Bytes());
    const std::string missing = dir_.Path("missing.mp3");

    const ProcessResult run = Cli({"show", "--format", "%f\\n", dir_.Path("album"), missing});

    EXPECT_EQ(run.out, song + "\n");
    // The three files are the song (read), the notes (skipped) and the missing one (failed). Only
    // the failure gets a line of its own.
    EXPECT_EQ(Lines(run.err),
              (std::vector<std::string>{"velmora-cli: " + missing +
                                            ": cannot open: No such file or directory",
                                        "velmora-cli: 3 files: 1 read, 1 skipped, 1 failed"}));
    EXPECT_EQ(run.exitStatus, 1);
}

TEST_F(ShowFormatTest, AnUnknownCodeOrEscapeIsAUsageError) {
    const std::string path = Plain("song.mp3");
    struct Case {
        std::vector<std::string> args;
        std::string complaint;
    };
    // The second case is one character of two bytes in UTF-8; the complaint must name it whole,
    // not cut after its first byte.
    const Case cases[] = {
        {{"--format", "%x"}, "--format: unknown code %x; the codes are %f %F"},
        {{"--format", "%\xc3\xa9"}, "--format: unknown code %\xc3\xa9;"},
        {{"--format", "50%"}, "--format: a lone % at the end; write %% for a percent sign"},
        {{"--format", "a\\"}, "--format: a lone \\ at the end; write \\\\ for a backslash"},
        {{"--format", "\\r"}, "--format: unknown escape \\r; the escapes are \\n \\t \\0 \\\\"},
        {{"--format", "%f", "--json"}, "--json excludes --format"},
        {{"--format", "%f", "--format", "%c"}, "--format is given more than once"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"show"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // The file is a good one, so the format options alone can cause the error, and the empty
        // output shows they are checked before anything is printed.
        args.push_back(path);
        const ProcessResult run = Cli(args);
        EXPECT_EQ(run.exitStatus, 2) << c.complaint;
        EXPECT_NE(run.err.find(c.complaint), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

} // namespace
