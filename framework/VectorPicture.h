// Pictures drawn from SVG at the size and pixel ratio they are shown at, so that they stay
// sharp on a scaled screen, and drawn in their dark variant while the palette is dark.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

// The picture at path (an SVG file or resource). Where "<name>-dark.svg" lies beside it,
// that one is drawn while the application's palette is dark. Nothing is read or drawn
// until a size of the icon is asked for; each size drawn is kept in QPixmapCache.
QIcon VectorIcon(const QString& path);

// The picture at path filling size (in logical pixels) for a screen of the pixel ratio.
QPixmap VectorPixmap(const QString& path, const QSize& size, qreal pixelRatio);
