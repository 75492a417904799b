#include "svg_icon.h"

#include <QDir>
#include <QFileInfo>

// Where Qt has no SVG renderer (the Windows build), the build draws each SVG image into PNG
// files beside it, "<name>-<width>.png" at the sizes the program shows it; the icon holds them
// all and Qt takes the nearest for each size and screen scale.
QIcon svgIcon(const QString& fileName)
{
    const QFileInfo svg(fileName);
    const QDir folder = svg.dir();
    const QString pattern = svg.completeBaseName() + QStringLiteral("-*.png");
    QIcon icon;
    for (const QString& png : folder.entryList({pattern}, QDir::Files))
        icon.addFile(folder.filePath(png));
    return icon;
}
