#include "settings/MultiSettingDialog.h"

TMultiSettingDBox* MultiSettingDBox = nullptr;

TMultiSettingDBox::TMultiSettingDBox(QWidget* parent) : QDialog(parent) {
    setObjectName("MultiSettingDBox");
    setWindowTitle("Multiple Mode Settings");
}
