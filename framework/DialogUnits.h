// Dialog layouts are given in dialog units, which scale with the dialog's font: a
// horizontal unit is a quarter of the font's average letter width, a vertical unit an
// eighth of its height. This converts them to pixels the way the dialog templates were
// always laid out, so a dialog keeps its proportions whatever font it resolves to.
#pragma once

#include <QRect>
#include <QSize>

class QFont;
class QWidget;

class DialogUnits {
public:
    // The base units of the font, measured as the dialog manager always measured them.
    explicit DialogUnits(const QFont& font);
    DialogUnits(int baseX, int baseY) : m_baseX(baseX), m_baseY(baseY) {}

    // Pixels per four horizontal units and per eight vertical units.
    int baseX() const { return m_baseX; }
    int baseY() const { return m_baseY; }

    int toPixelsX(int x) const;
    int toPixelsY(int y) const;
    // Position and size are converted each on its own, as the templates were.
    QRect toPixels(const QRect& units) const;
    QSize toPixels(const QSize& units) const;

    // Puts a control at the template rectangle (x, y, width, height in dialog units).
    void place(QWidget& control, int x, int y, int width, int height) const;

private:
    int m_baseX = 0;
    int m_baseY = 0;
};
