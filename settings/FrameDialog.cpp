#include "settings/FrameDialog.h"

TFrameDBox* FrameDBox = nullptr;

TFrameDBox::TFrameDBox(QWidget* parent) : QDialog(parent) {
    setObjectName("FrameDBox");
    setWindowTitle("Frame Setting");
}
