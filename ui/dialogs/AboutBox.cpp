// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/AboutBox.h"

#include "dialogs/DialogFrame.h"
#include "dialogs/HomePage.h"
#include "dialogs/ManualAddress.h"
#include "widgets/WindowPlacement.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QUrl>
#include <QVBoxLayout>

namespace velmora {

namespace {

// Builds a dialog with a framed panel of text lines beside a column of two buttons. The
// constructor creates and wires the controls once; each showing that the program itself causes
// then centres the window and puts the focus on OK. WebSite opens an address and leaves the dialog
// up, while OK ends it with result 1.
QLabel* NamedLabel(const char* name, const char* text) {
    auto* label = new QLabel(text);
    label->setObjectName(name);
    return label;
}

} // namespace

AboutBox::AboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    // A lowered outer edge around a raised inner one: an etched groove.
    panel_ = new QFrame;
    panel_->setObjectName("panel");
    panel_->setFrameStyle(QFrame::Box | QFrame::Sunken);

    productName_ = NamedLabel("productName", "Velmora");
    version_ = NamedLabel("version", "Version " VELMORA_VERSION);
    copyright_ = NamedLabel("copyright", "Made by the Velmora developers.");
    damageNotice_ = NamedLabel("damageNotice", "This program may damage your files.");
    riskNotice_ = NamedLabel("riskNotice", "Use it at your own risk.");

    auto* firstLine = new QHBoxLayout;
    firstLine->addWidget(productName_);
    firstLine->addSpacing(12);
    firstLine->addWidget(version_);
    firstLine->addStretch();
    // Installed on panel_, this layout makes the labels children of the frame, which then deletes
    // them.
    auto* lines = new QVBoxLayout(panel_);
    lines->setContentsMargins(10, 6, 6, 6);
    lines->setSpacing(2);
    lines->addLayout(firstLine);
    lines->addWidget(copyright_);
    lines->addWidget(damageNotice_);
    lines->addWidget(riskNotice_);

    QDialogButtonBox* buttons = ButtonsInOrder(Qt::Vertical);
    webSiteButton_ = AddButton(*buttons, "webSiteButton", "&WebSite", QDialogButtonBox::ActionRole);
    // Push buttons in a dialog are auto-default, so Enter would press this one while it has the
    // focus. With that off, Enter goes to the default button, OK, and Space still presses WebSite.
    webSiteButton_->setAutoDefault(false);
    okButton_ = AddButton(*buttons, "okButton", "&OK", QDialogButtonBox::AcceptRole);
    okButton_->setDefault(true);
    connect(webSiteButton_, &QPushButton::clicked, this, &AboutBox::onWebSiteClicked);
    connect(okButton_, &QPushButton::clicked, this, [this] { done(1); });

    // The buttons stand at the bottom of their column.
    auto* buttonColumn = new QVBoxLayout;
    buttonColumn->addStretch();
    buttonColumn->addWidget(buttons);

    auto* contents = new QHBoxLayout;
    contents->setContentsMargins(8, 8, 7, 8);
    contents->setSpacing(8);
    contents->addWidget(panel_, 1);
    contents->addLayout(buttonColumn);
    ApplyDialogFrame(*this, "aboutBox", "Version information", QSize(360, 114), contents);
}

void AboutBox::onWebSiteClicked() {
    QDesktopServices::openUrl(
        ManualAddress(QUrl(QString::fromUtf8(kHomePageUrl)), QString::fromUtf8(kSourceManualPath)));
}

void AboutBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, as when a minimised window is restored;
    // centring again then would move a window the user has placed.
    if (event->spontaneous()) {
        return;
    }
    CenterOnScreen(*this);
    // A dialog shown again keeps its last focus, which may be WebSite, so it is set at each
    // showing.
    okButton_->setFocus();
}

} // namespace velmora
