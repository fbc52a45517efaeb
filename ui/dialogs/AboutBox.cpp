// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/AboutBox.h"

#include "dialogs/DialogFit.h"
#include "dialogs/DialogFrame.h"
#include "dialogs/HomePage.h"
#include "dialogs/ManualAddress.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QUrl>
#include <QVBoxLayout>

namespace velmora {

namespace {

QLabel* NamedLabel(const char* name, const char* text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

} // namespace

AboutBox::AboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    ApplyDialogFrame(*this, "aboutBox", "Version information", QSize(360, 114));

    // A lowered outer edge around a raised inner one: an etched groove.
    panel = PlaceControl(new QFrame(this), "panel", {8, 8, 262, 98});
    panel->setFrameStyle(QFrame::Box | QFrame::Sunken);

    productName = NamedLabel("productName", "Velmora", panel);
    version = NamedLabel("version", "Version 1.00 (beta14)", panel);
    copyright = NamedLabel("copyright", "Made by the Velmora developers.", panel);
    damageNotice = NamedLabel("damageNotice", "This program may damage your files.", panel);
    riskNotice = NamedLabel("riskNotice", "Use it at your own risk.", panel);

    auto* firstLine = new QHBoxLayout;
    firstLine->addWidget(productName);
    firstLine->addSpacing(12);
    firstLine->addWidget(version);
    firstLine->addStretch();
    auto* lines = new QVBoxLayout(panel);
    lines->setContentsMargins(10, 6, 6, 6);
    lines->setSpacing(2);
    lines->addLayout(firstLine);
    lines->addWidget(copyright);
    lines->addWidget(damageNotice);
    lines->addWidget(riskNotice);

    webSiteButton =
        PlaceControl(new QPushButton("&WebSite", this), "webSiteButton", {278, 47, 75, 25});
    webSiteButton->setAutoDefault(false);
    okButton = PlaceControl(new QPushButton("&OK", this), "okButton", {278, 80, 75, 25});
    okButton->setDefault(true);

    connect(webSiteButton, &QPushButton::clicked, this, &AboutBox::onWebSiteClicked);
    connect(okButton, &QPushButton::clicked, this, [this] { done(1); });
    FitToTexts(*this);
}

void AboutBox::onWebSiteClicked() {
    QDesktopServices::openUrl(
        ManualAddress(QUrl(QString::fromUtf8(kHomePageUrl)), QString::fromUtf8(kSourceManualPath)));
}

void AboutBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) {
        return;
    }
    CenterOnScreen(*this);
    okButton->setFocus();
}

} // namespace velmora
