// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace velmora {

// The version information box.
class AboutBox : public QDialog {
    Q_OBJECT

  public:
    explicit AboutBox(QWidget* parent = nullptr);

    QFrame* panel;
    QLabel* productName;
    QLabel* version;
    QLabel* copyright;
    QLabel* damageNotice;
    QLabel* riskNotice;
    QPushButton* webSiteButton;
    QPushButton* okButton;

    // Asks the desktop to open the home page (the manual), or the manual in
    // the sources when run from a build tree; the box stays open.
    void onWebSiteClicked();

  protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace velmora
