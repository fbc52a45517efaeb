#include "editor/MultiErrorDialog.h"

TMultiErrorDBox* MultiErrorDBox = nullptr;

TMultiErrorDBox::TMultiErrorDBox(QWidget* parent)
    : TMessageDBox(MessageDialogKind::MultiError, parent) {
    setObjectName("MultiErrorDBox");
}
