#include "editor/SaveDialog.h"

TSaveDBox* SaveDBox = nullptr;

TSaveDBox::TSaveDBox(QWidget* parent) : TMessageDBox(MessageDialogKind::Save, parent) {
    setObjectName("SaveDBox");
}
