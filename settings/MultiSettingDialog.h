#pragma once

#include <QDialog>

// Every option of the multiple-file window.
class TMultiSettingDBox : public QDialog {
    Q_OBJECT

  public:
    explicit TMultiSettingDBox(QWidget* parent = nullptr);
};

extern TMultiSettingDBox* MultiSettingDBox;
