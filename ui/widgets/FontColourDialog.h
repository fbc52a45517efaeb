// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QDialog>
#include <QFont>

class QFontDialog;
class QPushButton;

namespace velmora {

// The Font command's dialog: Qt's font chooser with a colour button beside
// it, as the path field keeps a text colour too. It tells what the user
// changed, so that what was not touched is kept as stored. Enter anywhere in
// it stands for OK and Esc for Cancel.
class FontColourDialog : public QDialog {
    Q_OBJECT

  public:
    FontColourDialog(const QFont& font, const QColor& colour, QWidget* parent = nullptr);

    // The font as the chooser first showed it; where Arial is missing that is
    // the family standing in for it.
    QFont shownFont() const { return shownFont_; }
    QFont selectedFont() const;
    QColor colour() const { return colour_; }
    // Whether the user picked a colour.
    bool colourChosen() const { return colourChosen_; }
    // Takes colour as the user's pick and shows it on the button.
    void setColour(const QColor& colour);

    QFontDialog* fontChooser() const { return fontChooser_; }
    QPushButton* colourButton() const { return colourButton_; }
    QPushButton* okButton() const { return okButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }

  private:
    // Asks for a colour in Qt's colour dialog.
    void onColourClicked();
    void showColour();

    QFontDialog* fontChooser_;
    QPushButton* colourButton_;
    QPushButton* okButton_;
    QPushButton* cancelButton_;
    QFont shownFont_;
    QColor colour_;
    bool colourChosen_ = false;
};

} // namespace velmora
