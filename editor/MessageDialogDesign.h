// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace velmora {

// The small message dialogs: their fixed texts, buttons and sizes, and
// what each showing puts into them. Plain data, so that both the Qt dialog
// and the flows that choose a dialog read one table.

// Results of a modal dialog, as its buttons give them.
namespace DialogResult {
inline constexpr int kOk = 1; // also "C&ontinue"
inline constexpr int kCancel = 2;
inline constexpr int kYes = 6;
inline constexpr int kNo = 7;
} // namespace DialogResult

enum class MessageDialogKind {
    CannotOpen,
    Unsupported,
    Save,
    RewriteFail,
    FlagChanged,
    BatchError,
    // A save refused because another program changed the file since it was
    // opened: "&Reopen" (OK) loads it again, dropping the pending changes.
    ChangedOnDisk
};

struct DialogButton {
    std::string caption;
    int result = DialogResult::kOk;
    std::string objectName;
};

struct MessageDialogDesign {
    std::string objectName;
    // The caption shown until a showing sets another one.
    std::string caption;
    std::vector<std::string> lines;
    std::vector<DialogButton> buttons; // left to right, also the keyboard order
    int defaultButton = 0;             // index into buttons: Enter presses it
    int cancelButton = -1;             // index into buttons, -1 when Esc presses nothing
    bool beepOnShow = true;
    int clientWidth = 0;
    int clientHeight = 0;
};

const MessageDialogDesign& DesignOf(MessageDialogKind kind);

// Everything one showing of a dialog puts on the screen besides its design.
struct DialogShowing {
    MessageDialogKind kind = MessageDialogKind::CannotOpen;
    std::string caption;
    std::vector<std::string> lines;
};

// A showing of one of the single-file editor's dialogs: the caption is the
// name of fileName where the dialog takes it from the open file, and the Save
// dialog's wording follows modified.
DialogShowing EditorShowing(MessageDialogKind kind, const std::string& fileName, bool modified);

} // namespace velmora
