/*
 * Takes a palette as dark when its window colour's lightness, 0 to 255, lies below 128.
 */
#include "PaletteTone.h"

#include <QColor>
#include <QPalette>

bool IsDarkPalette(const QPalette& palette)
{
    return palette.color(QPalette::Window).lightness() < 128;
}
