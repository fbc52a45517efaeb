#include "settings/OtherDialog.h"

TOtherDBox* OtherDBox = nullptr;

TOtherDBox::TOtherDBox(QWidget* parent) : QDialog(parent) {
    setObjectName("OtherDBox");
    setWindowTitle("Other Setting");
}
