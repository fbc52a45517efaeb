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

    QFrame* panel() const { return panel_; }
    QLabel* productName() const { return productName_; }
    QLabel* version() const { return version_; }
    QLabel* copyright() const { return copyright_; }
    QLabel* damageNotice() const { return damageNotice_; }
    QLabel* riskNotice() const { return riskNotice_; }
    QPushButton* webSiteButton() const { return webSiteButton_; }
    QPushButton* okButton() const { return okButton_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    // Asks the desktop to open the home page (the manual), or the manual in
    // the sources when run from a build tree; the box stays open.
    void onWebSiteClicked();

    QFrame* panel_;
    QLabel* productName_;
    QLabel* version_;
    QLabel* copyright_;
    QLabel* damageNotice_;
    QLabel* riskNotice_;
    QPushButton* webSiteButton_;
    QPushButton* okButton_;
};

} // namespace velmora
