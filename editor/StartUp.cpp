// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/StartUp.h"

#include "editor/About.h"
#include "editor/Application.h"
#include "editor/CannotOpenDialog.h"
#include "editor/FlagChangedDialog.h"
#include "editor/MainForm.h"
#include "editor/MultiErrorDialog.h"
#include "editor/SaveDialog.h"
#include "editor/SaveFailDialog.h"
#include "editor/UnsupportedDialog.h"
#include "multiple/AllRewriteDialog.h"
#include "settings/FrameDialog.h"
#include "settings/MultiSettingDialog.h"
#include "settings/OtherDialog.h"

#include <exception>
#include <string>
#include <vector>

// Runs the program from creating its windows to destroying them. RunProgram constructs the
// application object, calls CreateWindows, hands the command line to the main window and stays in
// the event loop until it ends. The windows are reached through global pointers, which are valid
// between CreateWindows and DestroyWindows.
void CreateWindows() {
    Form1 = new TForm1;
    FrameDBox = new TFrameDBox;
    AboutBox = new TAboutBox;
    UnsupportedDBox = new TUnsupportedDBox;
    SaveDBox = new TSaveDBox;
    RewriteFailDBox = new TRewriteFailDBox;
    FlagChangedDBox = new TFlagChangedDBox;
    MultiFileDBox = new TMultiFileDBox;
    MultiErrorDBox = new TMultiErrorDBox;
    OtherDBox = new TOtherDBox;
    CannotOpenDBox = new TCannotOpenDBox;
    MultiSettingDBox = new TMultiSettingDBox;
}

namespace {

// Takes the pointer by reference so that the global itself becomes null. Deleting a null pointer
// does nothing, so a window that was never created is no special case.
template <typename T> void Destroy(T*& window) {
    delete window;
    window = nullptr;
}

} // namespace

void DestroyWindows() {
    Destroy(MultiSettingDBox);
    Destroy(CannotOpenDBox);
    Destroy(OtherDBox);
    Destroy(MultiErrorDBox);
    Destroy(MultiFileDBox);
    Destroy(FlagChangedDBox);
    Destroy(RewriteFailDBox);
    Destroy(SaveDBox);
    Destroy(UnsupportedDBox);
    Destroy(AboutBox);
    Destroy(FrameDBox);
    Destroy(Form1);
}

int RunProgram(int argc, char** argv) {
    // Qt needs the application object before the first widget; as a local here it also outlives
    // DestroyWindows.
    TApplication application(argc, argv);
    try {
        CreateWindows();
        // Raw bytes, so that a path that is not valid UTF-8 still opens.
        Form1->SetCommandLine(std::vector<std::string>(argv + 1, argv + argc));
        Form1->show();
        TApplication::exec();
    } catch (const std::exception& error) {
        // An exception from creating the windows ends up here too, with the later pointers still
        // null.
        ShowException(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        ShowException("Unknown error.");
    }
    // Reached after a normal end and after a reported exception alike.
    DestroyWindows();
    return 0;
}
