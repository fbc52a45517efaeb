#include "editor/UnsupportedDialog.h"

TUnsupportedDBox* UnsupportedDBox = nullptr;

TUnsupportedDBox::TUnsupportedDBox(QWidget* parent)
    : TMessageDBox(MessageDialogKind::Unsupported, parent) {
    setObjectName("UnsupportedDBox");
}
