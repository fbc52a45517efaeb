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

namespace {

// Qt's chooser as a part of the dialog rather than a window of its own. As a
// dialog it takes Enter and Esc in its lists and fields for itself and would
// hide, leaving the rest of the dialog empty: its end is the dialog's end.
class EmbeddedFontChooser : public QFontDialog {
  public:
    explicit EmbeddedFontChooser(QDialog& owner) : QFontDialog(&owner), owner_(owner) {
        setWindowFlags(Qt::Widget);
        setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    }

    void done(int result) override { owner_.done(result); }

  private:
    QDialog& owner_;
};

} // namespace

FontColourDialog::FontColourDialog(const QFont& font, const QColor& colour, QWidget* parent)
    : QDialog(parent), colour_(colour) {
    setObjectName("fontDialog");
    setWindowTitle("Font");

    fontChooser_ = new EmbeddedFontChooser(*this);
    fontChooser_->setObjectName("fontChooser");
    fontChooser_->setCurrentFont(font);
    shownFont_ = fontChooser_->currentFont();

    colourButton_ = new QPushButton("&Colour...");
    colourButton_->setObjectName("colourButton");
    colourButton_->setAutoDefault(false);
    connect(colourButton_, &QPushButton::clicked, this, &FontColourDialog::onColourClicked);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    okButton_ = buttons->button(QDialogButtonBox::Ok);
    okButton_->setObjectName("okButton");
    okButton_->setDefault(true);
    cancelButton_ = buttons->button(QDialogButtonBox::Cancel);
    cancelButton_->setObjectName("cancelButton");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* lower = new QHBoxLayout;
    lower->addWidget(colourButton_);
    lower->addStretch();
    lower->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fontChooser_);
    layout->addLayout(lower);
    showColour();
}

QFont FontColourDialog::selectedFont() const {
    return fontChooser_->currentFont();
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
    colourButton_->setIcon(swatch);
}

} // namespace velmora
