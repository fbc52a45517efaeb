#pragma once

#include <QDialog>

// Whether saving rewrites the first frame header only or every one.
class TFrameDBox : public QDialog {
    Q_OBJECT

  public:
    explicit TFrameDBox(QWidget* parent = nullptr);
};

extern TFrameDBox* FrameDBox;
