// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/MultiSettingsPass.h"

#include "SettingsFixtures.h"

#include <gtest/gtest.h>

namespace {

// Checks the settings of the multiple-file window, which are kept together with the window's
// position in the one group "Multi". A save takes the position from a placement object and the
// rest from MultiSettings; a load fills both again and uses defaults for missing keys.
// FakePlacement takes the place of a window, so none has to be open. Both directions go through
// the keys in one fixed order, and a failed write ends the save at that key.
MultiSettings AllChanged() {
    MultiSettings settings;
    settings.FirstFrameOnly = false;
    settings.NotUpdateTimeStamp = false;
    settings.RemoveItems = false;
    settings.CheckItems = false;
    settings.SubDirectories = false;
    settings.NoErrorDbox = true;
    settings.Private = true;
    settings.Original = true;
    settings.Copyrighted = true;
    settings.Emphasis = true;
    // The pass carries indexes as they are: -1 and 7 have to come back unchanged, without being
    // limited to the items of a list.
    settings.PrivateIndex = 1;
    settings.OriginalIndex = -1;
    settings.CopyrightedIndex = 7;
    settings.EmphasisIndex = 3;
    settings.InitialFolder = "/srv/audio files";
    return settings;
}

// These checks don't stop at the first difference, so one run names each field that is wrong. A
// field added to MultiSettings needs its own line here, or its loss goes unnoticed.
void ExpectSame(const MultiSettings& a, const MultiSettings& b) {
    EXPECT_EQ(a.FirstFrameOnly, b.FirstFrameOnly);
    EXPECT_EQ(a.NotUpdateTimeStamp, b.NotUpdateTimeStamp);
    EXPECT_EQ(a.RemoveItems, b.RemoveItems);
    EXPECT_EQ(a.CheckItems, b.CheckItems);
    EXPECT_EQ(a.SubDirectories, b.SubDirectories);
    EXPECT_EQ(a.NoErrorDbox, b.NoErrorDbox);
    EXPECT_EQ(a.Private, b.Private);
    EXPECT_EQ(a.Original, b.Original);
    EXPECT_EQ(a.Copyrighted, b.Copyrighted);
    EXPECT_EQ(a.Emphasis, b.Emphasis);
    EXPECT_EQ(a.PrivateIndex, b.PrivateIndex);
    EXPECT_EQ(a.OriginalIndex, b.OriginalIndex);
    EXPECT_EQ(a.CopyrightedIndex, b.CopyrightedIndex);
    EXPECT_EQ(a.EmphasisIndex, b.EmphasisIndex);
    EXPECT_EQ(a.InitialFolder, b.InitialFolder);
}

TEST(MultiSettingsPass, NoFileGivesEveryDefault) {
    testsupport::TempDir folder;
    TIniFile store(folder.Path("velmora.ini"));
    FakePlacement window;
    MultiSettings settings;
    LoadMultiSettings(store, "/opt/velmora", window, settings);
    EXPECT_EQ(window.place.Top, 200);
    EXPECT_EQ(window.place.Left, 200);
    EXPECT_EQ(window.place.Width, 470);
    EXPECT_EQ(window.place.Height, 200);

    // Only the five options that default to on and the folder are set here; the other fields are
    // expected to equal those of a fresh MultiSettings.
    MultiSettings defaults;
    defaults.FirstFrameOnly = true;
    defaults.NotUpdateTimeStamp = true;
    defaults.RemoveItems = true;
    defaults.CheckItems = true;
    defaults.SubDirectories = true;
    defaults.InitialFolder = "/opt/velmora";
    ExpectSame(settings, defaults);
}

TEST(MultiSettingsPass, EverythingSavedComesBackAndTheSecondCloseWins) {
    testsupport::TempDir folder;
    TIniFile store(folder.Path("velmora.ini"));
    // Neither entry belongs to this pass: one has a known key name in another group, the other an
    // unknown key in its own group. Both have to outlive two saves.
    WriteText(store.FileName(), "[Form]\nTop=5\n[Multi]\nUnknown=kept\n");
    FakePlacement window;
    window.place = {-10, 20, 640, 480};
    MultiSettings first;
    ASSERT_TRUE(SaveMultiSettings(store, window, first));
    const MultiSettings second = AllChanged();
    ASSERT_TRUE(SaveMultiSettings(store, window, second));

    // A fresh window and fresh settings, so the values compared can only come from the load.
    FakePlacement loadedWindow;
    MultiSettings loaded;
    LoadMultiSettings(store, "/opt", loadedWindow, loaded);
    ExpectSame(loaded, second);
    EXPECT_EQ(loadedWindow.place.Top, -10);
    EXPECT_EQ(loadedWindow.place.Left, 20);
    EXPECT_EQ(loadedWindow.place.Width, 640);
    EXPECT_EQ(loadedWindow.place.Height, 480);
    EXPECT_EQ(store.ReadInteger("Form", "Top", 0), 5);
    EXPECT_EQ(store.ReadString("Multi", "Unknown", ""), "kept");
}

TEST(MultiSettingsPass, BothPassesTakeTheKeysInTheOrderOfTheFilesLayout) {
    std::vector<std::string> keys;
    for (const char* key :
         {"Top", "Left", "Width", "Height", "FirstFrameOnly", "NotUpdateTimeStamp", "RemoveItems",
          "CheckItems", "SubDirectories", "NoErrorDbox", "InitialFolder", "Private", "Original",
          "Copyrighted", "Emphasis", "PrivateIndex", "OriginalIndex", "CopyrightedIndex",
          "EmphasisIndex"})
        keys.push_back(std::string("Multi/") + key);
    MemoryStore store;
    FakePlacement window;
    MultiSettings settings;
    ASSERT_TRUE(SaveMultiSettings(store, window, settings));
    EXPECT_EQ(store.written, keys);
    // The save's list is expected again: unlike the main window's bands, nothing here makes the
    // load depend on a value read earlier.
    LoadMultiSettings(store, "/", window, settings);
    EXPECT_EQ(store.reads, keys);
}

TEST(MultiSettingsPass, AFailedWriteEndsTheSaveAndKeepsWhatCameBefore) {
    testsupport::TempDir folder;
    TIniFile store(folder.Path("velmora.ini"));
    WriteText(store.FileName(), "[Multi]\nPrivate=0\nEmphasisIndex=2\n");
    FakePlacement window;
    MultiSettings settings = AllChanged();
    // The line break makes the write of InitialFolder fail. That key lies between NoErrorDbox and
    // Private, so NoErrorDbox is stored, while Private and EmphasisIndex keep the file's 0 and 2
    // instead of becoming 1 and 3.
    settings.InitialFolder = "/srv/new\nline";
    EXPECT_FALSE(SaveMultiSettings(store, window, settings));
    EXPECT_TRUE(store.ReadBool("Multi", "NoErrorDbox", false));
    EXPECT_EQ(store.ReadString("Multi", "InitialFolder", "none"), "none");
    EXPECT_FALSE(store.ReadBool("Multi", "Private", true));
    EXPECT_EQ(store.ReadInteger("Multi", "EmphasisIndex", 0), 2);
}

} // namespace
