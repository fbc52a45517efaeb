// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/DefaultOpenFolder.h"

#include "widgets/PathText.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace velmora {

// Asks Qt for the music folder and falls back to the home folder when the answer is empty or names
// no existing directory.
std::string DefaultOpenFolder() {
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    if (!music.isEmpty() && QFileInfo(music).isDir()) {
        return TextToPath(music);
    }
    return TextToPath(QDir::homePath());
}

} // namespace velmora
