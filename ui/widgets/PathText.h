// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <string>

namespace velmora {

// Paths travel as the file system's bytes; they become text only to be shown.
inline QString PathToText(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

inline std::string TextToPath(const QString& text) {
    return QFile::encodeName(text).toStdString();
}

} // namespace velmora
