// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/MessageDesigns.h"

#include "platform/PathNames.h"

namespace {

// Describes the message dialogs as fixed data and works out what one showing of them says.
// DesignOf returns the entry for a kind by reference, and EditorShowing copies that entry's
// caption and lines, then replaces them where the open file or its modified state decides the
// text. The shared buttons and lines are copied into the entries when DesignOf first runs, so that
// call must come after this file's constants have been constructed.
const DialogButton OkButton{"&OK", DialogResult::OK, "OKBtn"};
const DialogButton CancelButton{"&Cancel", DialogResult::Cancel, "CancelBtn"};

const std::vector<std::string> ChangedLines{"Some flags have been changed.",
                                            "Do you want to save the changes?"};
const std::vector<std::string> UnchangedLines{"Any flag haven't been changed.",
                                              "Do you want to overwrite?"};

} // namespace

const MessageDialogDesign& DesignOf(MessageDialogKind kind) {
    // Static, so the entry lives until the program exits and a dialog may keep a reference to it.
    // The two numbers after the buttons are indexes into them, default then cancel; -1 means no
    // cancel button.
    static const MessageDialogDesign cannotOpen{
        "", {"Cannot Open this File."}, {OkButton}, 0, -1, true, 230, 77};
    static const MessageDialogDesign unsupported{
        "", {"This File Format is not Supported."}, {OkButton}, 0, -1, true, 230, 78};
    static const MessageDialogDesign save{
        "", ChangedLines, {OkButton, CancelButton}, 0, 1, false, 229, 88};
    static const MessageDialogDesign rewriteFail{"Rewriting Failure",
                                                 {"Cannot rewrite MPEG/Audio header(s) ."},
                                                 {OkButton},
                                                 0,
                                                 -1,
                                                 true,
                                                 229,
                                                 78};
    static const MessageDialogDesign flagChanged{
        "",
        ChangedLines,
        {{"&Yes", DialogResult::Yes, "YesBtn"}, {"&No", DialogResult::No, "NoBtn"}, CancelButton},
        0,
        2,
        true,
        256,
        85};
    // The empty first line still gets a label, so the failure text can be set at index 0 without
    // replacing the question at index 1.
    static const MessageDialogDesign multiError{
        "",
        {"", "Do you want to continue to rewrite other files?"},
        {{"C&ontinue", DialogResult::OK, "ContinueBtn"}, CancelButton},
        0,
        1,
        true,
        270,
        88};
    switch (kind) {
    case MessageDialogKind::CannotOpen:
        return cannotOpen;
    case MessageDialogKind::Unsupported:
        return unsupported;
    case MessageDialogKind::Save:
        return save;
    case MessageDialogKind::RewriteFail:
        return rewriteFail;
    case MessageDialogKind::FlagChanged:
        return flagChanged;
    case MessageDialogKind::MultiError:
        // Leaves through the return below, so a value outside the enumeration also gets a design.
        break;
    }
    return multiError;
}

DialogShowing EditorShowing(MessageDialogKind kind, const std::string& fileName, bool modified) {
    const MessageDialogDesign& design = DesignOf(kind);
    DialogShowing showing{kind, design.caption, design.lines};
    // A rewrite failure keeps its own caption; the other kinds have an empty one to fill.
    if (kind != MessageDialogKind::RewriteFail)
        showing.caption = NameOfFile(fileName);
    // The design holds just the wording for changed flags, so an unmodified file needs the
    // overwrite question put in here.
    if (kind == MessageDialogKind::Save)
        showing.lines = modified ? ChangedLines : UnchangedLines;
    return showing;
}
