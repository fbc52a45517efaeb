// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/MainWindowSettings.h"

#include "SettingsFixtures.h"
#include "settings/FontSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

using namespace velmora;

namespace {

// Saves and loads the main window's settings and compares the results, with the pixels per inch
// passed in so that font sizes don't depend on the screen. Some tests go through an ini file in a
// temporary folder; others use a MemoryStore, which records the keys read and written and can be
// told to fail after a number of writes. In a band list the place in the vector is the band's
// position, while the stored keys are named by the band's identifier, and much of the checking
// turns on that difference. Each test builds its own store, so none depends on another.
std::vector<BandState> DesignBands() {
    return {{0, true, 566},  {1, true, 566},  {2, true, 114},
            {3, false, 119}, {4, false, 144}, {5, false, 183}};
}

// The values differ from the defaults, so a field dropped by either pass comes back as a default
// and is noticed.
MainWindowSettings AllChangedMainWindow() {
    MainWindowSettings settings;
    // The order is top, left, width, height: the test of the failed write reads -34 back as
    // "Left".
    settings.place = {12, -34, 800, 150};
    settings.firstFrameOnly = false;
    settings.keepTimeStamps = false;
    settings.initialFolder = "/home/user/My Music";
    // The widths 201 to 206 count the positions, so Width2=206 in the file means that band 2
    // stands last.
    settings.bands = {{3, true, 201},  {0, false, 202}, {5, true, 203},
                      {1, false, 204}, {4, true, 205},  {2, false, 206}};
    settings.font = {.charset = 204,
                     .color = 0x00123456,
                     .height = -20,
                     .name = "DejaVu Sans Mono",
                     .pitch = 2,
                     .bold = true,
                     .italic = true,
                     .underline = true,
                     .strikeOut = true};
    // The blanks around the second name have to survive the file, so a store that trims its values
    // fails the round trip.
    settings.recentFiles = {"/home/user/My Music/b.mp3", " /blanks around.mp3 ", "/a.mp3"};
    return settings;
}

std::vector<int> Order(const std::vector<BandState>& bands) {
    std::vector<int> order;
    for (const BandState& band : bands)
        order.push_back(band.id);
    return order;
}

TEST(MainWindowSettings, NoFileGivesEveryDefault) {
    testsupport::TempDir folder;
    IniFile store(folder.Path("velmora.ini"));
    const MainWindowSettings settings = LoadMainWindowSettings(store, "/opt/velmora", 96);

    EXPECT_EQ(settings.place, (WindowPlace{100, 100, 587, 133}));
    EXPECT_TRUE(settings.firstFrameOnly);
    EXPECT_TRUE(settings.keepTimeStamps);
    // The folder handed to the load is the default when the file names none.
    EXPECT_EQ(settings.initialFolder, "/opt/velmora");
    EXPECT_EQ(settings.bands, DesignBands());
    // Ten points at 96 pixels per inch are 10 * 96 / 72 = 13.3 pixels, hence the height of -13.
    const FontRecord arial10{
        .charset = 0, .color = int32_t(0x80000008u), .height = -13, .name = "Arial", .pitch = 0};
    EXPECT_EQ(settings.font, arial10);
    // Loading only reads: it must not leave a file behind.
    EXPECT_FALSE(std::filesystem::exists(store.FileName()));
}

TEST(MainWindowSettings, EverythingSavedComesBack) {
    testsupport::TempDir folder;
    IniFile store(folder.Path("velmora.ini"));
    const MainWindowSettings saved = AllChangedMainWindow();
    ASSERT_TRUE(SaveMainWindowSettings(store, saved, 96));

    const MainWindowSettings loaded = LoadMainWindowSettings(store, "/opt/velmora", 96);
    EXPECT_EQ(loaded.place, saved.place);
    EXPECT_FALSE(loaded.firstFrameOnly);
    EXPECT_FALSE(loaded.keepTimeStamps);
    EXPECT_EQ(loaded.initialFolder, saved.initialFolder);
    EXPECT_EQ(loaded.bands, saved.bands);
    EXPECT_EQ(loaded.font, saved.font);
    EXPECT_EQ(loaded.recentFiles, saved.recentFiles);

    // The round trip would also pass if both directions shared a wrong key name, so the text
    // itself is checked. The color 0x00123456 is 1193046 in decimal, the height -20 gives 20 * 72
    // / 96 = 15 points, and Index3=0 puts band 3 first.
    const std::string text = ReadText(store.FileName());
    for (const char* line : {"Charaset=204", "Color=1193046", "Size=15", "Height=-20",
                             "[Font\\Style]", "Index3=0", "Break5=1", "Width2=206"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
}

// The list is taken by value, so the prefix goes onto a copy: "Form" and "Top" become "Form/Top",
// the form in which the MemoryStore's records are compared.
std::vector<std::string> Keys(const std::string& section, std::vector<std::string> keys) {
    for (auto& key : keys)
        key = section + "/" + key;
    return keys;
}

std::vector<std::string> Joined(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The bands' keys follow their positions, here with the "Emphasis :" band
// (identifier 5) in the third place.
TEST(MainWindowSettings, BothPassesTakeTheKeysInTheOrderOfTheFilesLayout) {
    // Both passes begin with these seven keys and differ in what follows.
    const std::vector<std::string> head =
        Joined({Keys("Form", {"Top", "Left", "Width", "Height"}), Keys("Frame", {"FirstOnly"}),
                Keys("TimeStamp", {"NotUpdate"}), Keys("Folder", {"Init"})});
    EXPECT_EQ(KeyNames(MainWindowKeys()), head);
    const std::vector<std::string> styles =
        Keys("Font\\Style", {"IsBold", "IsItalic", "IsUnderline", "IsStrikeOut"});

    MemoryStore saved;
    MainWindowSettings settings = MainWindowDefaults("/");
    settings.bands = {{0, true, 566}, {1, true, 566},  {5, true, 183},
                      {2, true, 114}, {3, false, 119}, {4, false, 144}};
    ASSERT_TRUE(SaveMainWindowSettings(saved, settings, 96));
    // The save goes through the bands by position and writes the three keys of a band together, so
    // band 5 comes third with Index5, Break5 and Width5.
    EXPECT_EQ(saved.written,
              Joined({head, Keys("Font", {"Charaset", "Name", "Size", "Color", "Pitch", "Height"}),
                      styles,
                      Keys("CoolBar", {"Index0", "Break0", "Width0", "Index1", "Break1", "Width1",
                                       "Index5", "Break5", "Width5", "Index2", "Break2", "Width2",
                                       "Index3", "Break3", "Width3", "Index4", "Break4", "Width4"}),
                      // No recent files: an empty first key ends the list.
                      Keys("Recent", {"File1"})}));

    LoadMainWindowSettings(saved, "/", 96);
    // The load needs all six Index keys, taken by identifier, before it knows which band stands
    // where; only then can it ask for breaks and widths by position. It also reads the font after
    // the bands, while the save writes it before them.
    EXPECT_EQ(saved.reads,
              Joined({head,
                      Keys("CoolBar", {"Index0", "Index1", "Index2", "Index3", "Index4", "Index5",
                                       "Break0", "Width0", "Break1", "Width1", "Break5", "Width5",
                                       "Break2", "Width2", "Break3", "Width3", "Break4", "Width4"}),
                      Keys("Font", {"Charaset", "Color", "Height", "Name", "Size", "Pitch"}),
                      styles, Keys("Recent", {"File1"})}));
}

TEST(MainWindowSettings, FontSizeDecidesTheHeightAtTheScreensPixelsPerInch) {
    MemoryStore store;
    // This height is overruled by the size: 12 points are 12 * 96 / 72 = 16 pixels at 96 pixels
    // per inch, 20 at 120 and 24 at 144.
    store.values[{"Font", "Height"}] = "-30";
    store.values[{"Font", "Size"}] = "12";
    store.values[{"Font", "Charaset"}] = "460"; // 0x1CC: only the low byte counts
    // 258 is 0x102, of which the low byte, 2, is kept.
    store.values[{"Font", "Pitch"}] = "258";
    // This is 0x80000005 read as a signed number, the way a color with its top bit set appears in
    // the file.
    store.values[{"Font", "Color"}] = "-2147483643";
    EXPECT_EQ(LoadPathFieldFont(store, 96).height, -16);
    EXPECT_EQ(LoadPathFieldFont(store, 120).height, -20);
    EXPECT_EQ(LoadPathFieldFont(store, 144).height, -24);
    const FontRecord font = LoadPathFieldFont(store, 96);
    EXPECT_EQ(font.charset, 0xCC);
    EXPECT_EQ(font.pitch, 2);
    EXPECT_EQ(font.color, int32_t(0x80000005u));

    // The size written is worked out from the height: 13 pixels at 96 are 9.75 points.
    MemoryStore out;
    ASSERT_TRUE(SavePathFieldFont(out, FontRecord{}, 96));
    EXPECT_EQ(out.ReadString("Font", "Size", ""), "10");
    EXPECT_EQ(out.ReadString("Font", "Height", ""), "-13");
}

TEST(MainWindowSettings, EveryOneOfThe720BandOrdersComesBack) {
    std::vector<int> order(6);
    // next_permutation goes upwards and returns false after the last order, so it has to start
    // from the sorted 0 to 5; from any other start it would skip orders and the count would fall
    // short of 6! = 720.
    std::iota(order.begin(), order.end(), 0);
    int orders = 0;
    do {
        MainWindowSettings saved;
        // Breaks and widths depend on both the band and the round, so values given to the wrong
        // band are noticed. In round 1, band 2 gets a break, as (2 + 1) % 3 is 0, and the width
        // 100 + 20 + 1 = 121.
        for (int id : order)
            saved.bands.push_back({id, (id + orders) % 3 == 0, 100 + 10 * id + orders});
        MemoryStore store;
        ASSERT_TRUE(SaveMainWindowSettings(store, saved, 96));
        ASSERT_EQ(LoadMainWindowSettings(store, "/", 96).bands, saved.bands) << "order " << orders;
        ++orders;
    } while (std::next_permutation(order.begin(), order.end()));
    EXPECT_EQ(orders, 720);
}

TEST(MainWindowSettings, EmphasisBandMovedToTheFrontOfItsRowThroughARealFile) {
    testsupport::TempDir folder;
    IniFile store(folder.Path("velmora.ini"));
    MainWindowSettings saved;
    saved.bands = {{0, true, 566},  {1, true, 566},  {5, true, 150},
                   {2, false, 114}, {3, false, 119}, {4, false, 144}};
    ASSERT_TRUE(SaveMainWindowSettings(store, saved, 96));
    const MainWindowSettings loaded = LoadMainWindowSettings(store, "/", 96);
    EXPECT_EQ(Order(loaded.bands), (std::vector<int>{0, 1, 5, 2, 3, 4}));
    EXPECT_EQ(loaded.bands, saved.bands);
}

TEST(MainWindowSettings, BandPositionsThatAreNoPermutationKeepTheDesignOrder) {
    // In each case the positions are not 0 to 5 once each: two cases leave the range and three
    // repeat a position. A missing Index key defaults to the band's own identifier, so one stored
    // key can be enough for a repeat.
    const std::vector<std::map<std::string, std::string>> files = {
        {{"Index0", "7"}},
        {{"Index0", "-1"}},
        {{"Index2", "1"}}, // Index1 defaults to 1 too
        {{"Index0", "1"}, {"Index1", "1"}},
        {{"Index0", "abc"}, {"Index1", "0"}}, // abc reads as 0
    };
    for (const auto& keys : files) {
        SCOPED_TRACE(keys.begin()->first + "=" + keys.begin()->second);
        MemoryStore store;
        for (const auto& [key, value] : keys)
            store.values[{"CoolBar", key}] = value;
        // Differs from the default of 119, to show that refusing the order doesn't discard the
        // rest of the group.
        store.values[{"CoolBar", "Width3"}] = "321";
        const MainWindowSettings settings = LoadMainWindowSettings(store, "/", 96);
        EXPECT_EQ(Order(settings.bands), (std::vector<int>{0, 1, 2, 3, 4, 5}));
        // The pass goes on with the rows, widths and the font.
        EXPECT_EQ(settings.bands[3].width, 321);
        EXPECT_EQ(settings.bands[4].width, 144);
        EXPECT_EQ(settings.font.name, "Arial");
    }
}

TEST(MainWindowSettings, MissingBreaksAndWidthsFollowThePositionNotTheBand) {
    MemoryStore store;
    // Indexed by identifier: band 0 goes to position 5 and band 5 to position 0, where it gets
    // that position's default width of 566 and not the 183 of its design place.
    const int positions[] = {5, 4, 3, 2, 1, 0};
    for (int id = 0; id < 6; ++id)
        store.values[{"CoolBar", "Index" + std::to_string(id)}] = std::to_string(positions[id]);
    const std::vector<BandState> expected = {{5, true, 566},  {4, true, 566},  {3, true, 114},
                                             {2, false, 119}, {1, false, 144}, {0, false, 183}};
    EXPECT_EQ(LoadMainWindowSettings(store, "/", 96).bands, expected);
}

// The recent files are read up to the first key that is missing or empty, as
// a shorter list saved over a longer one leaves the file.
TEST(MainWindowSettings, RecentFilesEndAtTheFirstEmptyKey) {
    MemoryStore store;
    MainWindowSettings settings = AllChangedMainWindow();
    ASSERT_TRUE(SaveMainWindowSettings(store, settings, 96));
    // The second save writes File1 and then an empty File2, which ends the list before the File3
    // of the first save.
    settings.recentFiles = {"/c.mp3"};
    ASSERT_TRUE(SaveMainWindowSettings(store, settings, 96));
    EXPECT_EQ(LoadMainWindowSettings(store, "/", 96).recentFiles,
              std::vector<std::string>{"/c.mp3"});
    // A name in File2 doesn't count once File1 is missing, because reading stops there.
    store.values[{"Recent", "File2"}] = "/d.mp3";
    store.values.erase({"Recent", "File1"});
    EXPECT_TRUE(LoadMainWindowSettings(store, "/", 96).recentFiles.empty());
}

TEST(MainWindowSettings, AFailedWriteEndsTheSaveAndKeepsWhatCameBefore) {
    testsupport::TempDir folder;
    IniFile store(folder.Path("velmora.ini"));
    WriteText(store.FileName(), "[Font]\nName=Old Font\n[CoolBar]\nIndex0=0\nWidth0=77\n");
    MainWindowSettings settings = AllChangedMainWindow();
    // The ini file refuses a value with a line break. Folder/Init is the seventh key, so the six
    // before it are stored, while the font and the bands keep what the file already had.
    settings.initialFolder = "/home/user/new\nline";
    EXPECT_FALSE(SaveMainWindowSettings(store, settings, 96));

    EXPECT_EQ(store.ReadInteger("Form", "Left", 0), -34);
    // The fallback is the opposite of the saved value, so a missing key would fail the check.
    EXPECT_FALSE(store.ReadBool("Frame", "FirstOnly", true));
    EXPECT_FALSE(store.ReadBool("TimeStamp", "NotUpdate", true));
    EXPECT_EQ(store.ReadString("Folder", "Init", "none"), "none");
    EXPECT_EQ(store.ReadString("Font", "Name", ""), "Old Font");
    EXPECT_EQ(store.ReadInteger("CoolBar", "Width0", 0), 77);
    // The save would have written 0 here; -1 shows that it never got as far as the bands.
    EXPECT_EQ(store.ReadInteger("CoolBar", "Index3", -1), -1);
}

TEST(MainWindowSettings, EachWriteOfTheSaveCanEndItThere) {
    MemoryStore all;
    ASSERT_TRUE(SaveMainWindowSettings(all, AllChangedMainWindow(), 96));
    // Seven keys for the window and its options, ten for the font, three for each of six bands,
    // and four for the recent files: three names and the empty one that ends the list.
    ASSERT_EQ(all.writes, 7 + 10 + 18 + 4);
    for (int allowed = 0; allowed < all.writes; ++allowed) {
        MemoryStore store;
        store.writesBeforeFailure = allowed;
        EXPECT_FALSE(SaveMainWindowSettings(store, AllChangedMainWindow(), 96));
        // No key is written twice, so the number of stored values equals the writes that
        // succeeded; a larger number would mean that the save went on after the failure.
        EXPECT_EQ(int(store.values.size()), allowed);
    }
}

} // namespace
