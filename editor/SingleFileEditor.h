// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/EditorView.h"
#include "editor/RecentFiles.h"
#include "engine/AudioFile.h"

#include <optional>
#include <string>
#include <vector>

namespace velmora {

enum class EditorState { NoFile, Clean, Changed };

// The open, edit and save cycle of the main window for one file at a time,
// with the unsaved-changes question that guards opening, dropping and closing.
class SingleFileEditor {
  public:
    explicit SingleFileEditor(EditorView& view) : view_(view) {}

    // Settings read at the moment a flow runs; loaded and stored with the
    // main window's settings and changed by the settings dialogs.
    bool firstFrameOnly = false;
    // Every save puts the file's time stamps back as they were at the open.
    bool keepTimeStamps = false;
    // Where the open dialog starts; the folder of every file chosen there.
    std::string initialFolder;
    // Every file opened, by whatever way, for File > Open Recent.
    RecentFiles recentFiles;

    // The lists' background: white, or the mark of a pending change.
    static constexpr Rgb kChangedColour{255, 255, 0};
    static constexpr Rgb kNormalColour{255, 255, 255};
    static constexpr Rgb kPrivateChangedColour{255, 0, 0};
    // The note after a save whose time could not be put back; the system's
    // reason and ")." follow.
    static constexpr const char* kTimeNotKeptNote =
        "Saved, but the last-write time could not be put back (";

    const std::string& FileName() const { return fileName_; }
    bool Modified() const { return modified_; }
    EditorState State() const;

    // Opens FileName and shows its flags, or reports why it cannot; a failure
    // leaves no file open.
    void OpenCurrentFile();
    // Writes the pending changes and the file; true on success.
    bool SaveCurrentFile();
    // Asks whether to save pending changes; true when the caller may go on.
    bool AskAboutUnsavedChanges();

    // The Open command: the question, the open dialog, then the file chosen.
    void OpenChosenFile();
    // The Save command: the question, then the save.
    void SaveWithQuestion();
    // True when the window may close.
    bool MayClose();
    // The user picked item index in a list, also when it equals the file's value.
    void FlagPicked(FlagList list, int index);
    // File > Open Recent: the question, then the file, as a drop opens it.
    void OpenRecentFile(const std::string& path);
    // Paths dropped on the window; the first one is opened, whole.
    void DropFiles(const std::vector<std::string>& paths);
    // The arguments after the program's name: exactly one that names no
    // folder is opened as the Open command opens it, so a missing file, a
    // FIFO or a device gets the same message; anything else opens nothing
    // and shows nothing.
    void OpenFromCommandLine(const std::vector<std::string>& arguments);

  private:
    int Show(MessageDialogKind kind);
    // Tells why the last save failed; offers to open the file again when
    // another program changed it.
    void ShowSaveFailure();
    // Modified, as the view shows it too.
    void SetModified(bool modified);
    void ShowHeaderValues();
    void MarkEveryShownFlag();
    void ColourAllLists(Rgb colour);

    EditorView& view_;
    AudioFile audioFile_;
    std::string fileName_;
    bool modified_ = false;
};

} // namespace velmora
