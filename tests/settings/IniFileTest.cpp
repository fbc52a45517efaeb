// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/IniFile.h"

#include "SettingsFixtures.h"

#include <gtest/gtest.h>

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

using namespace velmora;

namespace {

// Checks the ini file's number parsing, its reads, and writes that change one key and keep the
// rest of the text. A read that finds no usable value returns the caller's default. A write
// reaches the disk before it returns, so the tests compare the file's text straight after it; a
// refused write returns false and leaves the file as it was. Each test that needs files works in
// its own temporary folder.
TEST(IniInteger, DecimalAndHexadecimalOnlyWithinThe32BitRange) {
    // No value stands both for text that is no number and for one out of range: 0x80000008 is
    // 2147483656, above 2147483647, and must not wrap to a negative. A single sign is allowed
    // before decimal digits, but none with hexadecimal ones.
    const struct {
        const char* text;
        std::optional<int32_t> value;
    } cases[] = {
        {"587", 587},
        {"-13", -13},
        {"+5", 5},
        {" 42 ", 42},
        {"0x1F", 31},
        {"0X7fffffff", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"2147483647", INT32_MAX},
        {"2147483648", std::nullopt},
        {"0x80000008", std::nullopt},
        {"-2147483649", std::nullopt},
        {"12abc", std::nullopt},
        {"yes", std::nullopt},
        {"", std::nullopt},
        {"0x", std::nullopt},
        {"-0x10", std::nullopt},
        {"0x-5", std::nullopt},
        {"+-5", std::nullopt},
        {"1 2", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseIniInteger(c.text), c.value);
    }
}

TEST(IniFile, MissingFileSectionKeyOrNumberReadAsTheDefault) {
    testsupport::TempDir folder;
    IniFile missing(folder.Path("none.ini"));
    EXPECT_EQ(missing.ReadInteger("Form", "Top", 100), 100);
    EXPECT_EQ(missing.ReadString("Font", "Name", "Arial"), "Arial");
    EXPECT_TRUE(missing.ReadBool("Frame", "FirstOnly", true));

    const std::string path = folder.Path("v.ini");
    WriteText(path, "[Frame]\nA=2\nB=-1\nC=yes\nD=\nE=0\nHex=0x1F\nBad=12abc\n");
    IniFile ini(path);
    // Any number but 0 counts as true, so 2 and -1 both do.
    EXPECT_TRUE(ini.ReadBool("Frame", "A", false));
    EXPECT_TRUE(ini.ReadBool("Frame", "B", false));
    // "yes" is not a number, so the default decides; asking with both defaults shows that.
    EXPECT_FALSE(ini.ReadBool("Frame", "C", false));
    EXPECT_TRUE(ini.ReadBool("Frame", "C", true));
    EXPECT_TRUE(ini.ReadBool("Frame", "D", true));
    EXPECT_FALSE(ini.ReadBool("Frame", "E", true));
    EXPECT_EQ(ini.ReadInteger("Frame", "Hex", 0), 31);
    EXPECT_EQ(ini.ReadInteger("Frame", "Bad", 7), 7);
    EXPECT_EQ(ini.ReadInteger("Frame", "Missing", 9), 9);
    EXPECT_EQ(ini.ReadInteger("Other", "A", 9), 9);
    // An empty value is a value for a string.
    EXPECT_EQ(ini.ReadString("Frame", "D", "x"), "");
}

TEST(IniFile, NamesMatchIgnoringCaseAndTheFirstOfDuplicatesWins) {
    testsupport::TempDir folder;
    const std::string path = folder.Path("v.ini");
    WriteText(path, "[FORM]\ntop = 5\nTOP=6\n[Font\\Style]\nIsBold=1\n[form]\nLeft=9\n");
    IniFile ini(path);
    EXPECT_EQ(ini.ReadInteger("Form", "Top", 0), 5);
    // Left stands only in the second [form] section, and a repeated section is not searched.
    EXPECT_EQ(ini.ReadInteger("Form", "Left", 0), 0);
    // The backslash is an ordinary part of the section name, not a level: "Style" alone finds
    // nothing.
    EXPECT_TRUE(ini.ReadBool("font\\style", "isbold", false));
    EXPECT_FALSE(ini.ReadBool("Style", "IsBold", false));

    // The write goes to the same duplicate that a read finds. Everything up to the equals sign
    // stays, so "top = 5" becomes "top =587".
    ASSERT_TRUE(ini.WriteInteger("Form", "Top", 587));
    EXPECT_EQ(ReadText(path), "[FORM]\ntop =587\nTOP=6\n[Font\\Style]\nIsBold=1\n[form]\nLeft=9\n");
}

TEST(IniFile, WriteChangesOneKeyAndKeepsEveryOtherByte) {
    testsupport::TempDir folder;
    const std::string path = folder.Path("v.ini");
    const std::string before = "; kept comment\r\n"
                               "[Form]\r\n"
                               "Top=1\r\n"
                               "Unknown = keep me \r\n"
                               "\r\n"
                               "[Someone Else]\r\n"
                               "Top=2\r\n"
                               "odd line without equals\r\n";
    WriteText(path, before);
    IniFile ini(path);

    ASSERT_TRUE(ini.WriteInteger("Form", "Top", -13));
    std::string expected = before;
    // find() stops at the first "Top=1", the one in [Form]; the key of the same name in the other
    // section must not change.
    expected.replace(expected.find("Top=1"), 5, "Top=-13");
    EXPECT_EQ(ReadText(path), expected);

    // A new key goes to the end of its section, before the blank line; a new
    // section goes to the end, in the file's own line breaks.
    ASSERT_TRUE(ini.WriteInteger("Form", "Left", 100));
    ASSERT_TRUE(ini.WriteString("Font\\Style", "IsBold", "1"));
    // The first doubled line break ends the Unknown line and then the blank one; going two
    // characters on puts the new key between them.
    expected.insert(expected.find("\r\n\r\n") + 2, "Left=100\r\n");
    expected += "[Font\\Style]\r\nIsBold=1\r\n";
    EXPECT_EQ(ReadText(path), expected);
    EXPECT_EQ(ini.ReadString("Someone Else", "Top", ""), "2");
    // The space at the end stays in the file, but a read trims it.
    EXPECT_EQ(ini.ReadString("Form", "Unknown", ""), "keep me");
}

TEST(IniFile, AByteOrderMarkIsNoPartOfTheFirstSection) {
    testsupport::TempDir folder;
    const std::string path = folder.Path("v.ini");
    WriteText(path, "\xEF\xBB\xBF[Form]\nTop=5\n");
    IniFile ini(path);
    // If the mark were taken as text, the first line would not be recognised as a section and the
    // default 0 would come back.
    EXPECT_EQ(ini.ReadInteger("Form", "Top", 0), 5);
    ASSERT_TRUE(ini.WriteInteger("Form", "Top", 6));
    EXPECT_EQ(ReadText(path), "\xEF\xBB\xBF[Form]\nTop=6\n");
}

TEST(IniFile, WritesCreateTheFileAndEndAnUnfinishedLastLine) {
    testsupport::TempDir folder;
    // The folder "sub" does not exist either; the first write creates it along with the file.
    IniFile fresh(folder.Path("sub/new.ini"));
    ASSERT_TRUE(fresh.WriteBool("Frame", "FirstOnly", false));
    ASSERT_TRUE(fresh.WriteInteger("Frame", "Other", 3));
    EXPECT_EQ(ReadText(fresh.FileName()), "[Frame]\nFirstOnly=0\nOther=3\n");

    const std::string path = folder.Path("v.ini");
    // The last line has no line break. The write must add one first, or the new key would run on
    // into the value of x.
    WriteText(path, "[A]\nx=1");
    IniFile ini(path);
    ASSERT_TRUE(ini.WriteInteger("A", "y", 2));
    EXPECT_EQ(ReadText(path), "[A]\nx=1\ny=2\n");
}

TEST(IniFile, StringsReadBackExactly) {
    testsupport::TempDir folder;
    IniFile ini(folder.Path("v.ini"));
    // These values would be changed by a plain write and read, for instance by the trimming of
    // outer spaces, or might be mistaken for syntax. One of them is not valid UTF-8.
    const std::string values[] = {
        "/home/user/My Music",
        " leading and trailing ",
        "\"quoted\"",
        "a=b;c",
        "[not a section]",
        "\xE9t\xE9",
        "",
        "\t",
        "\"",
    };
    for (const auto& value : values) {
        SCOPED_TRACE(value);
        // Each value replaces the one before under the same key, so a remnant of a longer value
        // would show too.
        ASSERT_TRUE(ini.WriteString("Folder", "Init", value));
        EXPECT_EQ(ini.ReadString("Folder", "Init", "default"), value);
    }
    EXPECT_EQ(ini.ReadString("Folder", "Other", "default"), "default");
}

TEST(IniFile, ValuesAndNamesThatWouldBreakTheFileAreFailedWrites) {
    testsupport::TempDir folder;
    const std::string path = folder.Path("v.ini");
    const std::string before = "[Folder]\nInit=/music\n";
    WriteText(path, before);
    IniFile ini(path);
    // Written as it stands, this value would continue as a section and a key of its own.
    EXPECT_FALSE(ini.WriteString("Folder", "Init", "/tmp/evil\n[Form]\nTop=-9999"));
    EXPECT_FALSE(ini.WriteString("Folder", "Init", "/tmp/a\rb"));
    // The explicit length of 8 keeps the zero byte and the "b" after it; a plain literal would end
    // at the zero.
    EXPECT_FALSE(ini.WriteString("Folder", "Init", std::string("/tmp/a\0b", 8)));
    // An equals sign in a key would move the point where the value begins: the line would read
    // back as "Key" with the value "Injected=1".
    EXPECT_FALSE(ini.WriteString("Folder", "Key=Injected", "1"));
    EXPECT_FALSE(ini.WriteString("Folder", "", "1"));
    EXPECT_FALSE(ini.WriteString("Folder]\n[Form", "Top", "1"));
    EXPECT_EQ(ReadText(path), before);

    IniFile missing(folder.Path("missing.ini"));
    EXPECT_FALSE(missing.WriteString("Folder", "Init", "a\nb"));
    // A refused value must not leave an empty file behind either.
    EXPECT_FALSE(std::filesystem::exists(missing.FileName()));
}

TEST(IniFile, AFileThatIsNoRegularFileReadsAsDefaultsAndTakesNoWrite) {
    testsupport::TempDir folder;
    IniFile onFolder(folder.Root());
    EXPECT_EQ(onFolder.ReadInteger("Form", "Top", 100), 100);
    EXPECT_FALSE(onFolder.WriteInteger("Form", "Top", 1));

    // An ordinary open of a FIFO for reading waits until a writer appears, so a reader that did
    // not look at the file type first would hang here.
    const std::string fifo = folder.Path("fifo.ini");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    IniFile onFifo(fifo);
    EXPECT_EQ(onFifo.ReadInteger("Form", "Top", 100), 100);
    EXPECT_FALSE(onFifo.WriteInteger("Form", "Top", 1));
}

TEST(IniFile, AWriteKeepsTheFilesPermissions) {
    testsupport::TempDir folder;
    const std::string path = folder.Path("v.ini");
    WriteText(path, "[A]\nx=1\n");
    // Set by chmod, which the process's umask does not affect, so the mode to compare with is
    // exact.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    IniFile ini(path);
    ASSERT_TRUE(ini.WriteInteger("A", "x", 2));
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mask leaves the permission bits and drops the file type that st_mode also holds.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    // No temporary file stays behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Root()), {}), 1);
}

TEST(IniFile, AFolderThatCannotBeWrittenFailsTheWriteAndKeepsTheOldFile) {
    testsupport::TempDir folder;
    const std::string kept = folder.Path("kept.ini");
    // Written before the lock, since no file can be created in the folder afterwards.
    WriteText(kept, "[A]\nx=1\n");
    UnwritableFolder locked(folder.Root());
    if (!locked.Usable())
        GTEST_SKIP() << locked.Reason();

    // A new file needs an entry in the locked folder, so this write has to fail and leave nothing.
    IniFile missing(folder.Path("new.ini"));
    EXPECT_FALSE(missing.WriteInteger("Form", "Top", 1));
    EXPECT_FALSE(std::filesystem::exists(missing.FileName()));

    // A writable file in such a folder is rewritten in place.
    IniFile existing(kept);
    EXPECT_TRUE(existing.WriteInteger("A", "x", 2));
    EXPECT_EQ(ReadText(kept), "[A]\nx=2\n");
}

} // namespace
