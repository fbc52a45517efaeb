#include "editor/CannotOpenDialog.h"

TCannotOpenDBox* CannotOpenDBox = nullptr;

TCannotOpenDBox::TCannotOpenDBox(QWidget* parent)
    : TMessageDBox(MessageDialogKind::CannotOpen, parent) {
    setObjectName("CannotOpenDBox");
}
