// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/BatchWindowSettings.h"

#include "SettingsFixtures.h"

#include <gtest/gtest.h>

using namespace velmora;

namespace {

// Checks that the batch window's settings come back from an ini file as they were saved, fall back
// to defaults without one, and are read and written in the order of the table BatchWindowKeys().
// The changed settings built here differ from the defaults that the first test lists, so a field
// lost on the way shows up when ExpectSame compares the loaded with the saved object. Real files
// show what is kept on disk, while MemoryStore records the sequence of keys.
BatchWindowSettings AllChangedBatchWindow() {
    BatchWindowSettings settings;
    settings.place = {-10, 20, 640, 480};
    RewriteChoices& choices = settings.batch.choices;
    choices.firstFrameOnly = false;
    choices.keepTimeStamps = false;
    settings.batch.removeItems = false;
    settings.batch.checkItems = false;
    settings.batch.subFolders = false;
    settings.batch.noErrorPrompt = true;
    choices.setPrivate = true;
    choices.setOriginal = true;
    choices.setCopyrighted = true;
    choices.setEmphasis = true;
    choices.privateIndex = 1;
    choices.originalIndex = -1;
    choices.copyrightedIndex = 7;
    choices.emphasisIndex = 3;
    settings.batch.initialFolder = "/srv/audio files";
    return settings;
}

// Every field through the table, so that a key bound to the wrong field shows.
void ExpectSame(const BatchWindowSettings& a, const BatchWindowSettings& b) {
    EXPECT_EQ(a.place, b.place);
    BatchWindowSettings left = a;
    BatchWindowSettings right = b;
    for (const auto& entry : BatchWindowKeys()) {
        SCOPED_TRACE(entry.key);
        // The accessors in the table return different types, so each is held in a variant; the
        // visit calls the same one on both objects.
        std::visit([&](auto field) { EXPECT_EQ(field(left), field(right)); }, entry.field);
    }
}

TEST(BatchWindowSettings, NoFileGivesEveryDefault) {
    testsupport::TempDir folder;
    IniFile store(folder.Path("velmora.ini"));
    // The second argument becomes the initial folder when the file names none.
    const BatchWindowSettings settings = LoadBatchWindowSettings(store, "/opt/velmora");
    EXPECT_EQ(settings.place, (WindowPlace{200, 200, 470, 200}));
    EXPECT_TRUE(settings.batch.choices.firstFrameOnly);
    EXPECT_TRUE(settings.batch.choices.keepTimeStamps);
    EXPECT_TRUE(settings.batch.removeItems);
    EXPECT_TRUE(settings.batch.checkItems);
    EXPECT_TRUE(settings.batch.subFolders);
    EXPECT_FALSE(settings.batch.noErrorPrompt);
    EXPECT_FALSE(settings.batch.choices.setPrivate || settings.batch.choices.setOriginal ||
                 settings.batch.choices.setCopyrighted || settings.batch.choices.setEmphasis);
    EXPECT_EQ(settings.batch.choices.privateIndex, 0);
    EXPECT_EQ(settings.batch.choices.emphasisIndex, 0);
    EXPECT_EQ(settings.batch.initialFolder, "/opt/velmora");
}

TEST(BatchWindowSettings, EverythingSavedComesBackAndTheSecondCloseWins) {
    testsupport::TempDir folder;
    IniFile store(folder.Path("velmora.ini"));
    // The foreign section and the unknown key must survive both saves.
    WriteText(store.FileName(), "[Form]\nTop=5\n[Multi]\nUnknown=kept\n");
    // Saving the defaults first puts every key into the file, so the second save has to replace
    // values and not merely add them.
    ASSERT_TRUE(SaveBatchWindowSettings(store, BatchWindowSettings{}));
    const BatchWindowSettings second = AllChangedBatchWindow();
    ASSERT_TRUE(SaveBatchWindowSettings(store, second));

    ExpectSame(LoadBatchWindowSettings(store, "/opt"), second);
    EXPECT_EQ(store.ReadInteger("Form", "Top", 0), 5);
    EXPECT_EQ(store.ReadString("Multi", "Unknown", ""), "kept");
}

TEST(BatchWindowSettings, TheKeysFollowTheFilesLayoutAndBothPassesTakeThemInOrder) {
    std::vector<std::string> layout;
    for (const char* key :
         {"Top", "Left", "Width", "Height", "FirstFrameOnly", "NotUpdateTimeStamp", "RemoveItems",
          "CheckItems", "SubDirectories", "NoErrorDbox", "InitialFolder", "Private", "Original",
          "Copyrighted", "Emphasis", "PrivateIndex", "OriginalIndex", "CopyrightedIndex",
          "EmphasisIndex"})
        layout.push_back(std::string("Multi/") + key);
    EXPECT_EQ(KeyNames(BatchWindowKeys()), layout);

    // Saving and loading must each touch every key once, in table order. The next test relies on
    // that order.
    MemoryStore store;
    ASSERT_TRUE(SaveBatchWindowSettings(store, BatchWindowSettings{}));
    EXPECT_EQ(store.written, layout);
    LoadBatchWindowSettings(store, "/");
    EXPECT_EQ(store.reads, layout);
}

TEST(BatchWindowSettings, AFailedWriteEndsTheSaveAndKeepsWhatCameBefore) {
    testsupport::TempDir folder;
    IniFile store(folder.Path("velmora.ini"));
    // Both keys come after InitialFolder in the table, and their values differ from the ones to be
    // saved, so a save that went on after the failure would change them.
    WriteText(store.FileName(), "[Multi]\nPrivate=0\nEmphasisIndex=2\n");
    BatchWindowSettings settings = AllChangedBatchWindow();
    // A value with a line break is refused by the ini file, which makes this the write that fails.
    settings.batch.initialFolder = "/srv/new\nline";
    EXPECT_FALSE(SaveBatchWindowSettings(store, settings));
    // NoErrorDbox stands just before InitialFolder, so it was already written when the save
    // stopped.
    EXPECT_TRUE(store.ReadBool("Multi", "NoErrorDbox", false));
    EXPECT_EQ(store.ReadString("Multi", "InitialFolder", "none"), "none");
    EXPECT_FALSE(store.ReadBool("Multi", "Private", true));
    EXPECT_EQ(store.ReadInteger("Multi", "EmphasisIndex", 0), 2);
}

} // namespace
