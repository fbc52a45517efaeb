// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/PaletteIcon.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPixmap>

namespace velmora {

// Puts the palette's colour into the SVG text, then renders that text once per size into one icon.
// The colour is fixed at that point, so a palette change needs a new icon.
QIcon PaletteIcon(const QString& resource, const QPalette& palette) {
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QByteArray svg = file.readAll();
    svg.replace("currentColor", palette.color(QPalette::ButtonText).name().toLatin1());
    QIcon icon;
    for (int size : {16, 24, 32, 48}) {
        // Each size needs a fresh buffer and reader, because a read uses up the data.
        QBuffer buffer(&svg);
        QImageReader reader(&buffer, "svg");
        reader.setScaledSize(QSize(size, size));
        const QImage image = reader.read();
        if (!image.isNull()) {
            icon.addPixmap(QPixmap::fromImage(image));
        }
    }
    return icon;
}

} // namespace velmora
