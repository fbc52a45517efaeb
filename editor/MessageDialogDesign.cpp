// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/MessageDialogDesign.h"

#include "platform/PathNames.h"

namespace velmora {

namespace {

// Keeps the table of message dialogs and derives from it the content of one showing. DesignOf maps
// a kind to its constant entry; EditorShowing starts from a copy of that entry's caption and lines
// and adjusts the copy to the open file. SingleFileEditor passes the result to its view and acts
// on the number that comes back, so the results given to the buttons here steer its open and save
// flows.
const DialogButton kOkButton{"&OK", DialogResult::kOk, "okButton"};
const DialogButton kCancelButton{"&Cancel", DialogResult::kCancel, "cancelButton"};

const std::vector<std::string> kChangedLines{"Some flags have been changed.",
                                             "Do you want to save the changes?"};
const std::vector<std::string> kUnchangedLines{"Any flag haven't been changed.",
                                               "Do you want to overwrite?"};

} // namespace

// The entries are built once, at the first call, and the reference returned stays valid until the
// program exits. They copy the constants above, so the first call must not come from another
// file's static initialisation.
const MessageDialogDesign& DesignOf(MessageDialogKind kind) {
    static const MessageDialogDesign kCannotOpen{
        "cannotOpenDialog", "", {"Cannot Open this File."}, {kOkButton}, 0, -1, true, 230, 77};
    static const MessageDialogDesign kUnsupported{"unsupportedDialog",
                                                  "",
                                                  {"This File Format is not Supported."},
                                                  {kOkButton},
                                                  0,
                                                  -1,
                                                  true,
                                                  230,
                                                  78};
    // Save is the one entry that does not beep: it answers the user's own command. Its lines are
    // the wording for changed flags, which EditorShowing replaces for an unmodified file.
    static const MessageDialogDesign kSave{
        "saveDialog", "", kChangedLines, {kOkButton, kCancelButton}, 0, 1, false, 229, 88};
    static const MessageDialogDesign kRewriteFail{"rewriteFailDialog",
                                                  "Rewriting Failure",
                                                  {"Cannot rewrite MPEG/Audio header(s) ."},
                                                  {kOkButton},
                                                  0,
                                                  -1,
                                                  true,
                                                  229,
                                                  78};
    // Esc presses button 2, Cancel, and not No. AskAboutUnsavedChanges goes on without saving
    // after No but stops after Cancel, so pointing the index at No would let Esc discard the
    // changes.
    static const MessageDialogDesign kFlagChanged{"flagChangedDialog",
                                                  "",
                                                  kChangedLines,
                                                  {{"&Yes", DialogResult::kYes, "yesButton"},
                                                   {"&No", DialogResult::kNo, "noButton"},
                                                   kCancelButton},
                                                  0,
                                                  2,
                                                  true,
                                                  256,
                                                  85};
    // The empty first line reserves index 0 for text that differs at each showing and keeps the
    // question at index 1.
    static const MessageDialogDesign kBatchError{
        "batchErrorDialog",
        "",
        {"", "Do you want to continue to rewrite other files?"},
        {{"C&ontinue", DialogResult::kOk, "continueButton"}, kCancelButton},
        0,
        1,
        true,
        270,
        88};
    // Reopen gives kOk, the value ShowSaveFailure tests before it loads the file again; Cancel
    // leaves the pending changes as they are.
    static const MessageDialogDesign kChangedOnDisk{
        "changedOnDiskDialog",
        "",
        {"The file was changed by another program after it was opened.",
         "Open it again to edit it."},
        {{"&Reopen", DialogResult::kOk, "reopenButton"}, kCancelButton},
        0,
        1,
        true,
        400,
        88};
    switch (kind) {
    case MessageDialogKind::CannotOpen:
        return kCannotOpen;
    case MessageDialogKind::Unsupported:
        return kUnsupported;
    case MessageDialogKind::Save:
        return kSave;
    case MessageDialogKind::RewriteFail:
        return kRewriteFail;
    case MessageDialogKind::FlagChanged:
        return kFlagChanged;
    case MessageDialogKind::ChangedOnDisk:
        return kChangedOnDisk;
    case MessageDialogKind::BatchError:
        // Falls to the return after the switch, which also serves a value outside the enumeration.
        break;
    }
    return kBatchError;
}

DialogShowing EditorShowing(MessageDialogKind kind, const std::string& fileName, bool modified) {
    const MessageDialogDesign& design = DesignOf(kind);
    // Copies the caption and lines, so the changes below stay out of the shared table.
    DialogShowing showing{kind, design.caption, design.lines};
    // The caption comes from fileName, so a caller reporting a failed open must show the dialog
    // before it clears the name, as OpenCurrentFile does.
    if (kind != MessageDialogKind::RewriteFail) {
        showing.caption = NameOfFile(fileName);
    }
    if (kind == MessageDialogKind::Save) {
        // With modified false the question is about overwriting, as no flag was picked since the
        // open or the last save.
        showing.lines = modified ? kChangedLines : kUnchangedLines;
    }
    return showing;
}

} // namespace velmora
