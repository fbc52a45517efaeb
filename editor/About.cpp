// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/About.h"

#include "editor/HomePage.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QScreen>
#include <QShowEvent>
#include <QUrl>
#include <QVBoxLayout>

// Shows a small dialog with the program's name, version and notices, a button that opens the home
// page and one that closes the box. The constructor builds the widgets at fixed places, and
// showEvent centres the box and resets the focus when the program shows it. This pointer starts
// null and the constructor does not set it, so whoever creates the box must assign it.
TAboutBox* AboutBox = nullptr;

TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName("AboutBox");
    setWindowTitle("Version information");
    QFont font("Arial");
    font.setPixelSize(12);
    setFont(font);
    // The panel and buttons are placed by hand within this size, so a change here means moving
    // them too.
    setFixedSize(360, 114);

    Panel1 = new QFrame(this);
    Panel1->setObjectName("Panel1");
    // A lowered outer edge around a raised inner one: an etched groove.
    Panel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Panel1->setGeometry(8, 8, 262, 98);

    ProductName = new QLabel("Velmora", Panel1);
    ProductName->setObjectName("ProductName");
    Version = new QLabel("Version 1.00 (beta14)", Panel1);
    Version->setObjectName("Version");
    Copyright = new QLabel("Made by the Velmora developers.", Panel1);
    Copyright->setObjectName("Copyright");
    Comments = new QLabel("This program may damage your files.", Panel1);
    Comments->setObjectName("Comments");
    Comments2 = new QLabel("Use it at your own risk.", Panel1);
    Comments2->setObjectName("Comments2");

    auto* firstLine = new QHBoxLayout;
    firstLine->addWidget(ProductName);
    firstLine->addSpacing(12);
    firstLine->addWidget(Version);
    firstLine->addStretch();
    auto* lines = new QVBoxLayout(Panel1);
    lines->setContentsMargins(10, 6, 6, 6);
    lines->setSpacing(2);
    lines->addLayout(firstLine);
    lines->addWidget(Copyright);
    lines->addWidget(Comments);
    lines->addWidget(Comments2);

    URLBtn = new QPushButton("&WebSite", this);
    URLBtn->setObjectName("URLBtn");
    URLBtn->setGeometry(278, 47, 75, 25);
    // Otherwise Enter would press this button while it has the focus; now Enter goes to the
    // default button, OK.
    URLBtn->setAutoDefault(false);
    OKButton = new QPushButton("&OK", this);
    OKButton->setObjectName("OKButton");
    OKButton->setGeometry(278, 80, 75, 25);
    OKButton->setDefault(true);

    connect(URLBtn, &QPushButton::clicked, this, &TAboutBox::URLBtnClick);
    connect(OKButton, &QPushButton::clicked, this, [this] { done(1); });
}

void TAboutBox::URLBtnClick() {
    QDesktopServices::openUrl(QUrl(QString::fromUtf8(HomePageUrl)));
}

void TAboutBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The window system sends such events too, as when a minimized window comes back; the box then
    // stays where the user put it.
    if (event->spontaneous())
        return;
    // On a free area of 1920 by 1080 at the origin, the centres are (959, 539) and (179, 56), so
    // the box moves to (780, 483).
    if (const QScreen* where = screen())
        move(where->availableGeometry().center() - rect().center());
    OKButton->setFocus();
}
