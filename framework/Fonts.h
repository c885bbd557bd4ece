// The program's fonts are named by their Windows families ("幼圆", "宋体"); this is the one
// place that turns such a name into a font installed here, falling back to a CJK family.
#pragma once

#include <QFont>
#include <QString>

// The family to draw with: the wanted family when it is installed, otherwise the first
// installed family that stands in for it (a CJK family, so Chinese text keeps its glyphs),
// otherwise the wanted family itself and Qt's own substitution.
QString resolveFontFamily(const QString& wantedFamily);

// The wanted family, resolved as above, at a size in points (dialog templates) or in
// pixels (the note font).
QFont cjkFontInPoints(const QString& wantedFamily, int pointSize);
QFont cjkFontInPixels(const QString& wantedFamily, int pixelSize);
