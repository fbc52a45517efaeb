// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/SingleFileEditor.h"

#include "engine/FrameHeader.h"
#include "platform/PathNames.h"

#include <filesystem>
#include <optional>

namespace velmora {

namespace {

// The path field shows where a file is, whatever folder the program was
// started in: a relative path gets the working folder before it, without
// the "." steps. ".." steps stay, since a link may stand before them.
std::string AbsolutePath(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) {
        return path;
    }
    std::filesystem::path result;
    for (const std::filesystem::path& step : absolute) {
        if (step != ".") {
            result /= step;
        }
    }
    return result.string();
}

} // namespace

EditorState SingleFileEditor::State() const {
    if (fileName_.empty()) {
        return EditorState::NoFile;
    }
    return modified_ ? EditorState::Changed : EditorState::Clean;
}

int SingleFileEditor::Show(MessageDialogKind kind) {
    return view_.ShowDialog(EditorShowing(kind, fileName_, modified_));
}

void SingleFileEditor::ColourAllLists(Rgb colour) {
    for (FlagList list : kAllFlagLists) {
        view_.SetListColour(list, colour);
    }
}

void SingleFileEditor::SetModified(bool modified) {
    modified_ = modified;
    view_.SetModified(modified);
}

void SingleFileEditor::ShowHeaderValues() {
    const FrameHeader::Bytes& h = audioFile_.Header();
    view_.SelectFlag(FlagList::Private, FrameHeader::Private(h));
    view_.SelectFlag(FlagList::Original, FrameHeader::Original(h));
    view_.SelectFlag(FlagList::Copyright, FrameHeader::Copyright(h));
    view_.SelectFlag(FlagList::Emphasis, FrameHeader::Emphasis(h));
}

// The all-frames write copies only the marked fields into the later frames.
// A user who confirms a save of every frame expects every frame to carry the
// four values shown, also those not picked since the open (and after a save,
// which clears the marks).
void SingleFileEditor::MarkEveryShownFlag() {
    const FrameHeader::Bytes shown = audioFile_.Header();
    audioFile_.SetPrivate(FrameHeader::Private(shown));
    audioFile_.SetOriginal(FrameHeader::Original(shown));
    audioFile_.SetCopyright(FrameHeader::Copyright(shown));
    audioFile_.SetEmphasis(FrameHeader::Emphasis(shown));
}

void SingleFileEditor::OpenCurrentFile() {
    view_.SetPathText("");
    view_.EnableFlagLists(false);
    view_.EnableSave(false);

    view_.SetNote("");

    // The dialogs are shown while FileName still names the file, so that
    // their caption tells which file failed. The load is the open test: the
    // file is opened once, for writing where it may be, and its time, its
    // bytes and the save all go through that one descriptor.
    if (!audioFile_.LoadFromFile(fileName_, true)) {
        Show(MessageDialogKind::CannotOpen);
        fileName_.clear();
    } else if (!audioFile_.ReadHeader()) {
        Show(MessageDialogKind::Unsupported);
        fileName_.clear();
    } else {
        view_.SetPathText(fileName_);
        recentFiles.Add(fileName_);
        ShowHeaderValues();
        view_.EnableFlagLists(true);
        view_.EnableSave(true);
    }
    SetModified(false);
    ColourAllLists(kNormalColour);
}

bool SingleFileEditor::SaveCurrentFile() {
    if (!firstFrameOnly) {
        MarkEveryShownFlag();
    }
    if (!(firstFrameOnly ? audioFile_.WriteFirstHeader() : audioFile_.WriteAllHeaders())) {
        return false;
    }
    // The engine writes only into the file it loaded, unchanged since by
    // anyone else, and puts the time back through the same descriptor. The
    // times put back are those of the open, also after an earlier save.
    const AudioFile::SaveResult saved = audioFile_.Save(
        fileName_, keepTimeStamps ? std::optional(audioFile_.LoadedLastWriteTime()) : std::nullopt);
    if (!saved.Saved()) {
        return false;
    }
    // A time that cannot be put back (not the file's owner) fails no save:
    // the flags are written; the window says so without stopping the user.
    view_.SetNote(saved.timeNotKept ? kTimeNotKeptNote + *saved.timeNotKept + ")." : "");
    SetModified(false);
    ColourAllLists(kNormalColour);
    return true;
}

void SingleFileEditor::ShowSaveFailure() {
    // Every later save of this image would be refused the same way: only a
    // new open gets past it.
    if (audioFile_.ErrorReason() != AudioFile::kChangedOnDisk) {
        Show(MessageDialogKind::RewriteFail);
    } else if (Show(MessageDialogKind::ChangedOnDisk) == DialogResult::kOk) {
        OpenCurrentFile();
    }
}

bool SingleFileEditor::AskAboutUnsavedChanges() {
    if (!modified_) {
        return true;
    }
    switch (Show(MessageDialogKind::FlagChanged)) {
    case DialogResult::kYes:
        if (SaveCurrentFile()) {
            return true;
        }
        ShowSaveFailure();
        return false;
    case DialogResult::kNo:
        return true;
    default:
        return false;
    }
}

void SingleFileEditor::OpenChosenFile() {
    if (!AskAboutUnsavedChanges()) {
        return;
    }
    const std::optional<std::string> path = view_.RunOpenDialog(initialFolder);
    if (!path) {
        return;
    }
    fileName_ = *path;
    initialFolder = FolderOfPath(*path);
    OpenCurrentFile();
}

void SingleFileEditor::SaveWithQuestion() {
    if (fileName_.empty()) {
        return;
    }
    if (Show(MessageDialogKind::Save) != DialogResult::kOk) {
        return;
    }
    if (!SaveCurrentFile()) {
        ShowSaveFailure();
    }
}

bool SingleFileEditor::MayClose() {
    return AskAboutUnsavedChanges();
}

void SingleFileEditor::FlagPicked(FlagList list, int index) {
    Rgb colour = kChangedColour;
    switch (list) {
    case FlagList::Private:
        audioFile_.SetPrivate(index);
        colour = kPrivateChangedColour;
        break;
    case FlagList::Original:
        audioFile_.SetOriginal(index);
        break;
    case FlagList::Copyright:
        audioFile_.SetCopyright(index);
        break;
    case FlagList::Emphasis:
        audioFile_.SetEmphasis(index);
        break;
    }
    SetModified(true);
    view_.SetListColour(list, colour);
}

void SingleFileEditor::OpenRecentFile(const std::string& path) {
    if (!AskAboutUnsavedChanges()) {
        return;
    }
    // Whole already, unless the settings file was edited by hand.
    fileName_ = AbsolutePath(path);
    OpenCurrentFile();
}

void SingleFileEditor::DropFiles(const std::vector<std::string>& paths) {
    if (paths.empty() || !AskAboutUnsavedChanges()) {
        return;
    }
    view_.BringToFront();
    fileName_ = AbsolutePath(paths.front());
    OpenCurrentFile();
}

void SingleFileEditor::OpenFromCommandLine(const std::vector<std::string>& arguments) {
    if (arguments.size() != 1) {
        return;
    }
    // A missing file gets the Open command's message, so that a mistyped
    // name is not taken for an empty start; a folder opens nothing.
    std::error_code error;
    if (std::filesystem::is_directory(arguments.front(), error)) {
        return;
    }
    fileName_ = AbsolutePath(arguments.front());
    OpenCurrentFile();
}

} // namespace velmora
