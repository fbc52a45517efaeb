// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/FontColourDialog.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora {

FontColourDialog::FontColourDialog(const QFont& font, const QColor& colour, QWidget* parent)
    : QDialog(parent), colour_(colour) {
    setObjectName("fontDialog");
    setWindowTitle("Font");

    // Qt's own chooser, a part of this dialog rather than a window of its own.
    fontChooser = new QFontDialog(this);
    fontChooser->setObjectName("fontChooser");
    fontChooser->setWindowFlags(Qt::Widget);
    fontChooser->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    fontChooser->setCurrentFont(font);
    shownFont_ = fontChooser->currentFont();
    // Esc in the chooser would close only the chooser.
    connect(fontChooser, &QDialog::rejected, this, &QDialog::reject);

    colourButton = new QPushButton("&Colour...");
    colourButton->setObjectName("colourButton");
    colourButton->setAutoDefault(false);
    connect(colourButton, &QPushButton::clicked, this, &FontColourDialog::onColourClicked);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    okButton = buttons->button(QDialogButtonBox::Ok);
    okButton->setObjectName("okButton");
    cancelButton = buttons->button(QDialogButtonBox::Cancel);
    cancelButton->setObjectName("cancelButton");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* lower = new QHBoxLayout;
    lower->addWidget(colourButton);
    lower->addStretch();
    lower->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fontChooser);
    layout->addLayout(lower);
    showColour();
}

QFont FontColourDialog::selectedFont() const {
    return fontChooser->currentFont();
}

void FontColourDialog::setColour(const QColor& colour) {
    colour_ = colour;
    colourChosen_ = true;
    showColour();
}

void FontColourDialog::onColourClicked() {
    const QColor chosen = QColorDialog::getColor(colour_, this, "Colour");
    if (chosen.isValid()) {
        setColour(chosen);
    }
}

void FontColourDialog::showColour() {
    QPixmap swatch(16, 16);
    swatch.fill(colour_);
    colourButton->setIcon(swatch);
}

} // namespace velmora
