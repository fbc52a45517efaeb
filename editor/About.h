// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

// The version information box.
class TAboutBox : public QDialog {
    Q_OBJECT

  public:
    explicit TAboutBox(QWidget* parent = nullptr);

    QFrame* Panel1;
    QLabel* ProductName;
    QLabel* Version;
    QLabel* Copyright;
    QLabel* Comments;
    QLabel* Comments2;
    QPushButton* URLBtn;
    QPushButton* OKButton;

    // Asks the desktop to open the project's home page; the box stays open.
    void URLBtnClick();

  protected:
    void showEvent(QShowEvent* event) override;
};

extern TAboutBox* AboutBox;
