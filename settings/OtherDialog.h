#pragma once

#include <QDialog>

// Whether saving puts the file's time stamps back.
class TOtherDBox : public QDialog {
    Q_OBJECT

  public:
    explicit TOtherDBox(QWidget* parent = nullptr);
};

extern TOtherDBox* OtherDBox;
