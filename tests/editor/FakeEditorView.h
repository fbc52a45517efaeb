// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/EditorView.h"

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

// Records what the flows show and answers their questions from a script.
class FakeEditorView : public EditorView {
  public:
    // Answers to the dialogs that ask (Save, FlagChanged, ChangedOnDisk), in order; the
    // dialogs with only "&OK" answer 1 by themselves.
    std::deque<int> answers;
    // Paths the open dialog returns, in order; nothing means Cancel.
    std::deque<std::optional<std::string>> openDialogAnswers;

    // Every dialog is kept here in the order shown, also those that need no scripted answer.
    std::vector<DialogShowing> shown;
    // One entry for each run of the open dialog, even when the script has run out.
    std::vector<std::string> openDialogFolders;
    std::string pathText;
    bool modified = false;
    std::string note;
    bool listsEnabled = false;
    bool saveEnabled = false;
    // Indexed by the value of FlagList. -1 means that nothing has been selected yet.
    std::array<int, 4> selection{-1, -1, -1, -1};
    // Empty until a list is first coloured, which tells "never set" from any real colour.
    std::array<std::optional<Rgb>, 4> colour;
    int broughtToFront = 0;

    std::vector<MessageDialogKind> Kinds() const {
        std::vector<MessageDialogKind> kinds;
        for (const DialogShowing& showing : shown)
            kinds.push_back(showing.kind);
        return kinds;
    }

    // Records first and answers afterwards, so a dialog without a scripted answer still appears in
    // the list.
    int ShowDialog(const DialogShowing& showing) override {
        shown.push_back(showing);
        if (showing.kind != MessageDialogKind::Save &&
            showing.kind != MessageDialogKind::FlagChanged &&
            showing.kind != MessageDialogKind::ChangedOnDisk)
            return DialogResult::kOk;
        // ADD_FAILURE() marks the test as failed but does not stop it. Cancel then lets the flow
        // finish, whereas front() on an empty deque would be undefined behaviour.
        if (answers.empty()) {
            ADD_FAILURE() << "a question came without a scripted answer";
            return DialogResult::kCancel;
        }
        // Copied before pop_front(), which destroys the element.
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::optional<std::string> RunOpenDialog(const std::string& initialFolder) override {
        openDialogFolders.push_back(initialFolder);
        // An empty script is a failure, while an empty optional within the script is the user's
        // Cancel. Both return nullopt, but only the first is reported.
        if (openDialogAnswers.empty()) {
            ADD_FAILURE() << "the open dialog ran without a scripted answer";
            return std::nullopt;
        }
        auto answer = openDialogAnswers.front();
        openDialogAnswers.pop_front();
        return answer;
    }

    void SetPathText(const std::string& path) override { pathText = path; }
    void SetModified(bool value) override { modified = value; }
    void SetNote(const std::string& text) override { note = text; }
    void EnableFlagLists(bool enabled) override { listsEnabled = enabled; }
    void EnableSave(bool enabled) override { saveEnabled = enabled; }
    void SelectFlag(FlagList list, int index) override {
        // The cast needs FlagList values from 0 to 3, the range of the array.
        selection[static_cast<size_t>(list)] = index;
    }
    void SetListColour(FlagList list, Rgb value) override {
        colour[static_cast<size_t>(list)] = value;
    }
    void BringToFront() override { ++broughtToFront; }
};

} // namespace velmora
