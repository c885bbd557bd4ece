/*
 * Scales dialog-unit coordinates by two base sizes measured from a font, and rounds each value on
 * its own before the control gets its geometry.
 */
#include "DialogUnits.h"

#include <QFont>
#include <QFontMetrics>
#include <QString>
#include <QWidget>

namespace {

// value * numerator / denominator, rounded half away from zero.
int MulDiv(int value, int numerator, int denominator)
{
    // The product is taken in 64 bits so it can't overflow before the division. With a base of 7,
    // 50 horizontal units give (350 + 2) / 4 = 88, and -50 give -88.
    const long long product = static_cast<long long>(value) * numerator;
    const long long half = denominator / 2;
    const long long rounded =
        product >= 0 ? (product + half) / denominator : (product - half) / denominator;
    return static_cast<int>(rounded);
}

} // namespace

DialogUnits::DialogUnits(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // 52 letters over 26 is twice the average width, so adding 1 and halving rounds it: 390 pixels
    // give 15, then 8.
    m_baseX = (letters / 26 + 1) / 2;
    m_baseY = metrics.height();
}

int DialogUnits::toPixelsX(int x) const
{
    return MulDiv(x, m_baseX, 4);
}

int DialogUnits::toPixelsY(int y) const
{
    return MulDiv(y, m_baseY, 8);
}

QRect DialogUnits::toPixels(const QRect& units) const
{
    return QRect(toPixelsX(units.x()), toPixelsY(units.y()), toPixelsX(units.width()),
                 toPixelsY(units.height()));
}

QSize DialogUnits::toPixels(const QSize& units) const
{
    return QSize(toPixelsX(units.width()), toPixelsY(units.height()));
}

void DialogUnits::place(QWidget& control, int x, int y, int width, int height) const
{
    control.setGeometry(toPixels(QRect(x, y, width, height)));
}
